// Listeners of one control (a button's click, a toggle's change), wired at run time by game code.
#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class... Args>
class UiEvent {
 public:
  UiEvent() = default;
  // Listeners belong to the control they were added to: a copied control (Instantiate) starts with none,
  // since they capture the original's owner.
  UiEvent(const UiEvent&) {}
  UiEvent& operator=(const UiEvent&) { return *this; }

  void AddListener(std::function<void(Args...)> f) {
    listeners_.push_back(std::make_shared<const std::function<void(Args...)>>(std::move(f)));
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  // Calls the listeners present when it starts, in added order; a listener may rewire the control, so
  // each is held (shared) until the call ends. A control has a few listeners: they are held on the stack,
  // so a click never reaches the heap.
  void Invoke(Args... args) {
    const size_t n = listeners_.size();
    if (n == 0) return;
    constexpr size_t kHeldInline = 8;
    if (n <= kHeldInline) {
      std::shared_ptr<const std::function<void(Args...)>> held[kHeldInline];
      for (size_t i = 0; i < n; ++i) held[i] = listeners_[i];
      for (size_t i = 0; i < n; ++i) (*held[i])(args...);
      return;
    }
    const std::vector<std::shared_ptr<const std::function<void(Args...)>>> held = listeners_;
    for (const auto& f : held) (*f)(args...);
  }

 private:
  std::vector<std::shared_ptr<const std::function<void(Args...)>>> listeners_;
};
