// The game's entry point.
#include <cstdio>

#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"

int main(int argc, char** argv) {
  Scene scene;
  FrameLoop loop(scene);
  for (int i = 0; i < 10; ++i) loop.Tick(1.f / 60.f, 1.f / 60.f);
  std::printf("game: ran 10 frames headless\n");
  return 0;
}
