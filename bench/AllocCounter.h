// Counts heap allocations for benchmarks by replacing the global operator new / delete.
//
// Include it in exactly one .cpp of an executable (each bench/<name>.cpp is its own executable): the
// replacements are ordinary definitions and a second copy would not link. Counting is a relaxed atomic
// add, cheap enough to leave on while timing. Typical use, per benchmark:
//
//   const uint64_t before = AllocCounter::Allocations();
//   for (auto _ : state) world.Step(dt);
//   state.counters["allocs/frame"] = AllocCounter::PerIteration(state, before);
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace AllocCounter {
inline std::atomic<uint64_t> allocations{0};
inline std::atomic<uint64_t> frees{0};

inline uint64_t Allocations() { return allocations.load(std::memory_order_relaxed); }
inline uint64_t Frees() { return frees.load(std::memory_order_relaxed); }

// Allocations since `before`, divided by the iterations run; for a state.counters entry.
template <class State>
double PerIteration(const State& state, uint64_t before) {
  const double n = static_cast<double>(state.iterations());
  return n > 0 ? static_cast<double>(Allocations() - before) / n : 0.0;
}

namespace detail {
inline void* Allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
inline void* AllocateAligned(std::size_t size, std::align_val_t al) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t a = static_cast<std::size_t>(al);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = ((size ? size : 1) + a - 1) / a * a;
  return std::aligned_alloc(a, rounded);
}
inline void Free(void* p) {
  if (!p) return;
  frees.fetch_add(1, std::memory_order_relaxed);
  std::free(p);
}
}  // namespace detail
}  // namespace AllocCounter

void* operator new(std::size_t size) {
  if (void* p = AllocCounter::detail::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = AllocCounter::detail::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocCounter::detail::Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocCounter::detail::Allocate(size); }
void* operator new(std::size_t size, std::align_val_t al) {
  if (void* p = AllocCounter::detail::AllocateAligned(size, al)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t al) {
  if (void* p = AllocCounter::detail::AllocateAligned(size, al)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return AllocCounter::detail::AllocateAligned(size, al);
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return AllocCounter::detail::AllocateAligned(size, al);
}

void operator delete(void* p) noexcept { AllocCounter::detail::Free(p); }
void operator delete[](void* p) noexcept { AllocCounter::detail::Free(p); }
void operator delete(void* p, std::size_t) noexcept { AllocCounter::detail::Free(p); }
void operator delete[](void* p, std::size_t) noexcept { AllocCounter::detail::Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { AllocCounter::detail::Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { AllocCounter::detail::Free(p); }
void operator delete(void* p, std::align_val_t) noexcept { AllocCounter::detail::Free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { AllocCounter::detail::Free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { AllocCounter::detail::Free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { AllocCounter::detail::Free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { AllocCounter::detail::Free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { AllocCounter::detail::Free(p); }
