// A coroutine the RoutineRunner drives on the main thread: `Routine Blink() { co_await Delay(250); ... }`.
#pragma once
#include "platform/routine/Coroutine.h"
#include <cstddef>
#include <exception>
#include <utility>

// A Routine owns its coroutine frame until it is started (RoutineRunner::Start takes the frame over) or
// awaited by another routine (`co_await Child();` runs the child at once, in the caller's binding, and
// continues the caller when the child ends). A Routine that is neither is destroyed unrun.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    std::coroutine_handle<> continuation;  // the routine awaiting this one; empty for a started routine
    std::exception_ptr error;

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    // Lazy: the runner (or the awaiting routine) decides when the body first runs.
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept {
        std::coroutine_handle<> c = h.promise().continuation;
        return c ? c : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    // Frames come from size-class free lists that never shrink, so starting routines in steady state
    // does not reach the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  // Gives up the frame to a new owner (the runner), which must destroy it.
  Handle Release() { return std::exchange(h_, {}); }

  // `co_await Child();` inside a routine: the child runs now; an exception it let out surfaces here.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
      child.promise().continuation = parent;
      return child;
    }
    void await_resume() const {
      if (child && child.promise().error) std::rethrow_exception(child.promise().error);
    }
  };
  ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{h_}; }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};
