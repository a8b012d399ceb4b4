// Counts every heap allocation of a benchmark or test process: the whole C allocator family and operator new,
// on every thread, the libraries' calls included, each told apart as the game's, the graphics driver's or
// another thread's.
//
// Include it in exactly one .cpp of an executable (each bench/<name>.cpp is its own executable): the
// replacements are ordinary definitions and a second copy would not link. Counting is a relaxed atomic
// add, cheap enough to leave on while timing. Typical use, per benchmark:
//
//   const uint64_t before = AllocCounter::Allocations();
//   for (auto _ : state) world.Step(dt);
//   state.counters["allocs/frame"] = AllocCounter::PerIteration(state, before);
//
// How: without the address sanitizer the process's malloc, calloc, realloc, reallocarray, aligned_alloc,
// posix_memalign, memalign, valloc, pvalloc and free are defined here, which replaces them for every
// library loaded (the C library documents this), and they forward to the C library's own allocator;
// operator new goes through that malloc, so each allocation counts once. The sanitizer owns the allocator,
// so under it the counts come from its allocation hooks instead, which see the same calls.
//
// Sources: an allocation on the main thread is the driver's while that thread is inside a graphics entry
// point (DriverScope, set by bench/DriverCalls.h around every GL ES call), else the game's; any other
// thread's (a software rasteriser's workers, the audio library's mixer) counts apart.
#pragma once
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ALLOC_COUNTER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ALLOC_COUNTER_SANITIZER 1
#endif
#endif

#ifdef ALLOC_COUNTER_SANITIZER
// The sanitizer runtime's hook interface (its header does not ship with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                          void (*free_hook)(const volatile void*));
#endif

namespace AllocCounter {
enum Source { kGame, kDriver, kOtherThread, kSourceCount };

inline std::atomic<uint64_t> counts[kSourceCount]{};
inline std::atomic<uint64_t> frees{0};
// Inside a graphics driver entry point on this thread (nesting: the driver may call back into itself).
inline thread_local int driverDepth = 0;
// Set before any other constructor of the executable; until then every call counts as another thread's.
inline pthread_t mainThread{};
inline bool mainThreadKnown = false;
[[gnu::constructor(101)]] static void RememberMainThread() {
  mainThread = pthread_self();
  mainThreadKnown = true;
}

// Optional: called for each of the game's own allocations (its size), to find where a frame allocates.
// It runs inside the allocator: it must not allocate itself unless it guards against coming back.
inline void (*onGameAllocation)(std::size_t size) = nullptr;

// Every allocation of the process, every thread and source.
inline uint64_t Allocations() {
  return counts[kGame].load(std::memory_order_relaxed) + counts[kDriver].load(std::memory_order_relaxed) +
         counts[kOtherThread].load(std::memory_order_relaxed);
}
inline uint64_t Allocations(Source s) { return counts[s].load(std::memory_order_relaxed); }
inline uint64_t Frees() { return frees.load(std::memory_order_relaxed); }

// Allocations since `before`, divided by the iterations run; for a state.counters entry.
template <class State>
double PerIteration(const State& state, uint64_t before) {
  const double n = static_cast<double>(state.iterations());
  return n > 0 ? static_cast<double>(Allocations() - before) / n : 0.0;
}

// Marks the calling thread as inside the graphics driver for the scope's lifetime.
struct DriverScope {
  DriverScope() { ++driverDepth; }
  ~DriverScope() { --driverDepth; }
  DriverScope(const DriverScope&) = delete;
  DriverScope& operator=(const DriverScope&) = delete;
};

namespace detail {
inline void Count(std::size_t size) {
  if (!mainThreadKnown || !pthread_equal(pthread_self(), mainThread)) {
    counts[kOtherThread].fetch_add(1, std::memory_order_relaxed);
    return;
  }
  if (driverDepth > 0) {
    counts[kDriver].fetch_add(1, std::memory_order_relaxed);
    return;
  }
  counts[kGame].fetch_add(1, std::memory_order_relaxed);
  if (onGameAllocation) onGameAllocation(size);
}
inline void CountFree() { frees.fetch_add(1, std::memory_order_relaxed); }
}  // namespace detail
}  // namespace AllocCounter

#ifdef ALLOC_COUNTER_SANITIZER
namespace AllocCounter::detail {
inline void SanitizerMallocHook(const volatile void*, std::size_t size) { Count(size); }
inline void SanitizerFreeHook(const volatile void* p) {
  if (p) CountFree();
}
[[gnu::constructor(102)]] static void InstallSanitizerHooks() {
  __sanitizer_install_malloc_and_free_hooks(SanitizerMallocHook, SanitizerFreeHook);
}
}  // namespace AllocCounter::detail
#else
// The C library's own allocator, which these replacements forward to.
extern "C" {
void* __libc_malloc(std::size_t) noexcept;
void* __libc_calloc(std::size_t, std::size_t) noexcept;
void* __libc_realloc(void*, std::size_t) noexcept;
void __libc_free(void*) noexcept;
void* __libc_memalign(std::size_t, std::size_t) noexcept;
void* __libc_valloc(std::size_t) noexcept;
void* __libc_pvalloc(std::size_t) noexcept;

void* malloc(std::size_t size) noexcept {
  AllocCounter::detail::Count(size);
  return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
  AllocCounter::detail::Count(n * size);
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) noexcept {
  // realloc(p, 0) frees; anything else may move the block, which is an allocation.
  if (size) AllocCounter::detail::Count(size);
  else if (p) AllocCounter::detail::CountFree();
  return __libc_realloc(p, size);
}
void* reallocarray(void* p, std::size_t n, std::size_t size) noexcept {
  std::size_t bytes = 0;
  if (__builtin_mul_overflow(n, size, &bytes)) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(p, bytes);
}
void free(void* p) noexcept {
  if (!p) return;
  AllocCounter::detail::CountFree();
  __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
  AllocCounter::detail::Count(size);
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  AllocCounter::detail::Count(size);
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  AllocCounter::detail::Count(size);
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(std::size_t size) noexcept {
  AllocCounter::detail::Count(size);
  return __libc_valloc(size);
}
void* pvalloc(std::size_t size) noexcept {
  AllocCounter::detail::Count(size);
  return __libc_pvalloc(size);
}
}  // extern "C"

namespace AllocCounter::detail {
inline void* New(std::size_t size) { return std::malloc(size ? size : 1); }
inline void* NewAligned(std::size_t size, std::align_val_t al) {
  const std::size_t a = static_cast<std::size_t>(al);
  // aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(a, ((size ? size : 1) + a - 1) / a * a);
}
}  // namespace AllocCounter::detail

void* operator new(std::size_t size) {
  if (void* p = AllocCounter::detail::New(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = AllocCounter::detail::New(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocCounter::detail::New(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocCounter::detail::New(size); }
void* operator new(std::size_t size, std::align_val_t al) {
  if (void* p = AllocCounter::detail::NewAligned(size, al)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t al) {
  if (void* p = AllocCounter::detail::NewAligned(size, al)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return AllocCounter::detail::NewAligned(size, al);
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return AllocCounter::detail::NewAligned(size, al);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
#endif
