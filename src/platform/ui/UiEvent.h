// Listeners of one control (a button's click, a toggle's change), wired at run time by game code.
#pragma once
#include <functional>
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

  void AddListener(std::function<void(Args...)> f) { listeners_.push_back(std::move(f)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  // Calls the listeners present when it starts, in added order; a listener may rewire the control.
  void Invoke(Args... args) {
    if (listeners_.empty()) return;
    std::vector<std::function<void(Args...)>> snapshot = listeners_;
    for (auto& f : snapshot) f(args...);
  }

 private:
  std::vector<std::function<void(Args...)>> listeners_;
};
