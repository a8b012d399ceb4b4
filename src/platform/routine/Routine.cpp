// Routine frames from free lists by size class: allocated once, reused for every later routine.
#include "platform/routine/Routine.h"

#include <new>
#include <vector>

namespace {
// Address sanitizer builds use the heap directly so a use of a freed frame is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled; larger ones are rare and use the heap

struct FreeBlock {
  FreeBlock* next;
};
FreeBlock* freeLists[kClasses] = {};

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  if (!kPoolFrames || size == 0 || ClassOf(size) >= kClasses) return ::operator new(size);
  const std::size_t c = ClassOf(size);
  if (FreeBlock* b = freeLists[c]) {
    freeLists[c] = b->next;
    return b;
  }
  return ::operator new((c + 1) * kGranule);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (!kPoolFrames || size == 0 || ClassOf(size) >= kClasses) {
    ::operator delete(p);
    return;
  }
  const std::size_t c = ClassOf(size);
  auto* b = static_cast<FreeBlock*>(p);
  b->next = freeLists[c];
  freeLists[c] = b;
}
