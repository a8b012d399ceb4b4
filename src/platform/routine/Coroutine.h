// The C++20 coroutine names the routines use, from <coroutine> where the standard library has it and from
// the Coroutines TS header where it has only that (the web toolchain's libc++), so the code spells them once.
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
// The compiler looks the promise up through std::experimental when only the TS header exists; the
// library's own names are brought into std so both toolchains read the same code.
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
