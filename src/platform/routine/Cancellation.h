// Cancellation: a source that is cancelled once and the tokens that observe it.
#pragma once
#include <memory>

struct CancellationState {
  bool cancelled = false;
};

// A read-only view of a source. A default token is never cancelled.
class CancellationToken {
 public:
  CancellationToken() = default;
  bool IsCancellationRequested() const { return state_ && state_->cancelled; }
  bool CanBeCanceled() const { return state_ != nullptr; }
  // The shared flag; the runner keeps it so a token outlives its source.
  const std::shared_ptr<CancellationState>& State() const { return state_; }

 private:
  friend class CancellationSource;
  explicit CancellationToken(std::shared_ptr<CancellationState> s) : state_(std::move(s)) {}
  std::shared_ptr<CancellationState> state_;
};

// Copies share one flag. Destroying a source does not cancel it: owners that want their routines to
// end when they go away call Cancel() first (or bind the routine to themselves instead).
class CancellationSource {
 public:
  CancellationSource() : state_(std::make_shared<CancellationState>()) {}
  void Cancel() { state_->cancelled = true; }
  bool IsCancellationRequested() const { return state_->cancelled; }
  CancellationToken Token() const { return CancellationToken(state_); }

 private:
  std::shared_ptr<CancellationState> state_;
};
