// Programmer-mistake checks: they abort with a message in every build, bad data never reaches them.
#pragma once
#include <cstdio>
#include <cstdlib>

#define GAME_ASSERT(cond, msg)                                                                 \
  do {                                                                                         \
    if (!(cond)) {                                                                             \
      std::fprintf(stderr, "ASSERT: %s (%s) at %s:%d\n", msg, #cond, __FILE__, __LINE__);   \
      std::abort();                                                                            \
    }                                                                                          \
  } while (0)
