// Bullet's allocator: small blocks recycled through free lists by size, the rest straight to the heap.
#include "platform/physics/BulletHeap.h"

#include <cstdint>
#include <mutex>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define BULLET_HEAP_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define BULLET_HEAP_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define BULLET_HEAP_POISON(p, n) ((void)(p), (void)(n))
#define BULLET_HEAP_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {
// Every block starts with a header naming its size class (0: not recycled); the header's size keeps the
// block as aligned as operator new made it, so Bullet's own alignment inside the block still holds.
constexpr size_t kHeader = 16;
constexpr size_t kGrain = 16;
constexpr size_t kClasses = BulletHeap::kLargestRecycled / kGrain;

struct FreeBlock {
  FreeBlock* next;
};

// Plain data with constant initialisation: usable before any constructor runs and after every destructor.
struct Lists {
  std::mutex lock;  // Bullet is stepped on one thread; the lock only keeps a stray second user safe
  FreeBlock* head[kClasses + 1] = {};
  size_t blocks = 0, bytes = 0;
};
constinit Lists gLists;

size_t ClassOf(size_t size) { return size <= BulletHeap::kLargestRecycled ? (size + kGrain - 1) / kGrain : 0; }

void* Allocate(size_t size) {
  const size_t cls = ClassOf(size ? size : 1);
  if (cls != 0) {
    std::lock_guard<std::mutex> g(gLists.lock);
    if (FreeBlock* b = gLists.head[cls]) {
      BULLET_HEAP_UNPOISON(b, cls * kGrain);
      gLists.head[cls] = b->next;
      --gLists.blocks;
      gLists.bytes -= cls * kGrain;
      return b;
    }
  }
  const size_t payload = cls != 0 ? cls * kGrain : size;
  auto* raw = static_cast<unsigned char*>(::operator new(kHeader + payload));
  *reinterpret_cast<uint32_t*>(raw) = static_cast<uint32_t>(cls);
  return raw + kHeader;
}

void Free(void* p) {
  if (!p) return;
  auto* raw = static_cast<unsigned char*>(p) - kHeader;
  const size_t cls = *reinterpret_cast<const uint32_t*>(raw);
  if (cls == 0) {
    ::operator delete(raw);
    return;
  }
  std::lock_guard<std::mutex> g(gLists.lock);
  auto* b = static_cast<FreeBlock*>(p);
  b->next = gLists.head[cls];
  gLists.head[cls] = b;
  ++gLists.blocks;
  gLists.bytes += cls * kGrain;
  // A use after free inside Bullet still shows under the address sanitizer; the link stays readable.
  BULLET_HEAP_POISON(static_cast<unsigned char*>(p) + sizeof(FreeBlock), cls * kGrain - sizeof(FreeBlock));
}
}  // namespace

namespace BulletHeap {
void Install() { btAlignedAllocSetCustom(Allocate, Free); }

size_t FreeBlocks() {
  std::lock_guard<std::mutex> g(gLists.lock);
  return gLists.blocks;
}

size_t FreeBytes() {
  std::lock_guard<std::mutex> g(gLists.lock);
  return gLists.bytes;
}
}  // namespace BulletHeap
