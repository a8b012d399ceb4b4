// Routine frames from free lists by size class, filled by slabs: allocated once, reused for every later routine.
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
std::size_t madeBlocks[kClasses] = {};

// A class's list is refilled by a slab of as many blocks as it has made so far (at least kMinSlab): the
// count of heap calls grows with the log of the most frames ever live at once, so a new peak in a later
// level (one more effect playing than ever before) almost never reaches the heap. Slabs stay for the
// run, chained from here so they are never mistaken for leaks.
constexpr std::size_t kMinSlab = 16;
struct Slab {
  Slab* next;
};
Slab* slabs = nullptr;

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

void Refill(std::size_t c) {
  const std::size_t blockBytes = (c + 1) * kGranule;
  const std::size_t n = madeBlocks[c] < kMinSlab ? kMinSlab : madeBlocks[c];
  // The header takes one granule, so every block stays aligned as a lone allocation would be.
  auto* raw = static_cast<unsigned char*>(::operator new(kGranule + n * blockBytes));
  auto* slab = reinterpret_cast<Slab*>(raw);
  slab->next = slabs;
  slabs = slab;
  for (std::size_t i = n; i-- > 0;) {
    auto* b = reinterpret_cast<FreeBlock*>(raw + kGranule + i * blockBytes);
    b->next = freeLists[c];
    freeLists[c] = b;
  }
  madeBlocks[c] += n;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  if (!kPoolFrames || size == 0 || ClassOf(size) >= kClasses) return ::operator new(size);
  const std::size_t c = ClassOf(size);
  if (!freeLists[c]) Refill(c);
  FreeBlock* b = freeLists[c];
  freeLists[c] = b->next;
  return b;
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
