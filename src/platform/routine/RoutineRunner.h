// Runs routines on the main thread: resumes each one whose wait is over on the routine pass of the frame.
#pragma once
#include "platform/routine/Coroutine.h"
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/core/Object.h"
#include "platform/routine/Cancellation.h"
#include "platform/routine/Routine.h"
#include "platform/routine/Wait.h"

// A started routine: {index, generation}; zero is none. A handle of a routine that ended reads as not
// running, even after its slot is reused.
struct RoutineHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
};

class RoutineRunner final : public FrameService {
 public:
  RoutineRunner();
  ~RoutineRunner() override;  // ends every routine still running (their frames are destroyed unresumed)
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  // The runner game code reaches; the most recently constructed live one.
  static RoutineRunner* Current();

  // Runs the routine's body now, up to its first wait, then on later passes. With an owner (a component
  // or GameObject), the routine ends when the owner is destroyed and is never resumed into it; with a
  // token, it ends at the first pass after the token is cancelled. Either way its frame is freed
  // without being resumed. An owner already dead or a token already cancelled does not start it.
  RoutineHandle Start(Routine routine, Object* owner = nullptr, CancellationToken token = {});
  // Ends a routine: never resumed again, frame freed (once it has suspended, if it is the one running).
  void Stop(RoutineHandle h);
  // Ends every routine bound to this owner.
  void StopAll(const Object* owner);
  bool IsRunning(RoutineHandle h) const;
  size_t RunningCount() const { return running_; }

  void OnRoutines() override;

  // Used by the awaitables of Wait.h: the routine being run waits for this.
  enum class WaitKind : uint8_t { NextFrame, GameTime, RealTime };
  void Suspend(std::coroutine_handle<> h, WaitKind kind, double seconds);

 private:
  struct Slot {
    Routine::Handle root;              // owned; destroying it destroys awaited children too
    std::coroutine_handle<> resumeAt;  // the innermost routine waiting
    WaitKind wait = WaitKind::NextFrame;
    double until = 0.0;
    int64_t frame = 0;  // frame the wait began in
    std::shared_ptr<LifeToken> owner;  // held strongly: a dead owner's flag stays readable
    const Object* ownerObject = nullptr;  // compared by StopAll, never dereferenced
    std::shared_ptr<CancellationState> cancel;
    uint32_t generation = 1;
    bool inUse = false;
    bool bound = false;
    bool resuming = false;
    bool stopRequested = false;
  };

  double GameNow();
  bool ShouldEnd(const Slot& s) const;
  bool Due(const Slot& s, double gameNow) const;
  void Resume(uint32_t index);
  void Free(uint32_t index);
  uint32_t Allocate();
  void CompactOrder();

  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<RoutineHandle> order_;  // start order: routines due on the same pass resume in it
  size_t running_ = 0;
  int64_t resumingSlot_ = -1;
  double gameClock_ = 0.0;  // scaled seconds, kept in double so long waits do not drift
  int64_t clockFrame_ = 0;
  RoutineRunner* previous_ = nullptr;
};

// On RoutineRunner::Current().
RoutineHandle StartRoutine(Routine routine, Object* owner = nullptr, CancellationToken token = {});
void StopRoutine(RoutineHandle h);
