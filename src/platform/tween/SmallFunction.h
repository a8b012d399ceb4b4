// A move-only callable that keeps small captures inline, so making a tween's actions does not allocate.
#pragma once
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

template <class Signature, std::size_t Capacity = 48>
class SmallFunction;

// Captures up to Capacity bytes ([this], [this, index, position] and the like) live in the object;
// larger ones go to the heap once, when the callable is made, never when it is called.
template <class R, class... A, std::size_t Capacity>
class SmallFunction<R(A...), Capacity> {
 public:
  SmallFunction() = default;
  SmallFunction(std::nullptr_t) {}
  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, SmallFunction> && std::is_invocable_r_v<R, D&, A...>>>
  SmallFunction(F&& f) {
    if constexpr (kFitsInline<D>) {
      ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
      invoke_ = [](void* p, A... a) -> R { return (*static_cast<D*>(p))(std::forward<A>(a)...); };
      manage_ = [](Op op, void* self, void* other) {
        D* d = static_cast<D*>(self);
        if (op == Op::MoveTo) ::new (other) D(std::move(*d));
        d->~D();
      };
    } else {
      D* heap = new D(std::forward<F>(f));
      ::new (static_cast<void*>(buf_)) D*(heap);
      invoke_ = [](void* p, A... a) -> R { return (**static_cast<D**>(p))(std::forward<A>(a)...); };
      manage_ = [](Op op, void* self, void* other) {
        D** d = static_cast<D**>(self);
        if (op == Op::MoveTo) ::new (other) D*(*d);
        else delete *d;
      };
    }
  }
  SmallFunction(SmallFunction&& o) noexcept { MoveFrom(o); }
  SmallFunction& operator=(SmallFunction&& o) noexcept {
    if (this != &o) {
      Reset();
      MoveFrom(o);
    }
    return *this;
  }
  SmallFunction(const SmallFunction&) = delete;
  SmallFunction& operator=(const SmallFunction&) = delete;
  ~SmallFunction() { Reset(); }

  explicit operator bool() const { return invoke_ != nullptr; }
  R operator()(A... a) { return invoke_(buf_, std::forward<A>(a)...); }
  void Reset() {
    if (manage_) manage_(Op::Destroy, buf_, nullptr);
    invoke_ = nullptr;
    manage_ = nullptr;
  }

 private:
  enum class Op { MoveTo, Destroy };  // MoveTo leaves the source destroyed
  template <class D>
  static constexpr bool kFitsInline = sizeof(D) <= Capacity && alignof(D) <= alignof(std::max_align_t) &&
                                      std::is_nothrow_move_constructible_v<D>;

  void MoveFrom(SmallFunction& o) {
    if (!o.manage_) return;
    o.manage_(Op::MoveTo, o.buf_, buf_);
    invoke_ = o.invoke_;
    manage_ = o.manage_;
    o.invoke_ = nullptr;
    o.manage_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char buf_[Capacity];
  R (*invoke_)(void*, A...) = nullptr;
  void (*manage_)(Op, void*, void*) = nullptr;
};
