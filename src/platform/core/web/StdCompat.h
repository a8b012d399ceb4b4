// Standard library pieces the web toolchain's libc++ lacks, included ahead of every source of the browser
// build; each one comes only where the library has none of its own.
#pragma once
#include <version>

#if !defined(__cpp_lib_bit_cast)
#include <type_traits>
namespace std {
// The compiler's own bit copy, which is what the library's std::bit_cast is built on.
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
