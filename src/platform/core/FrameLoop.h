// One frame in a fixed order: input, fixed physics steps and their contacts, Update, routines, tweens,
// LateUpdate, render, deferred destroys. Engine services plug in as FrameServices.
#pragma once
#include <vector>

class Scene;

class FrameService {
 public:
  virtual ~FrameService() = default;
  virtual void OnInput(float dt) {}
  virtual void OnFixedStep(float fixedDt) {}  // after the scene's FixedUpdate, once per fixed step
  virtual void OnRoutines() {}                // after Update: routines waiting for a frame or a time resume
  virtual void OnTweens(float dt, float unscaledDt) {}
  virtual void OnLateFrame() {}               // after LateUpdate: audio listener, particles
  virtual void OnRender() {}
  virtual void OnEndOfFrame() {}              // after deferred destroys
};

class FrameLoop {
 public:
  explicit FrameLoop(Scene& scene) : scene_(scene) {}
  // Services run in the order added within each phase; a service must outlive the loop or be removed.
  void AddService(FrameService* s) { services_.push_back(s); }
  void RemoveService(FrameService* s);

  // Advances one frame of dt scaled-independent seconds; realDt is wall-clock time (headless: dt).
  void Tick(float dt, double realDt);
  Scene& scene() { return scene_; }
  // Upper bound of fixed steps per frame, so a long hitch does not spiral.
  int maxFixedStepsPerFrame = 8;

 private:
  Scene& scene_;
  std::vector<FrameService*> services_;
  float fixedAccumulator_ = 0.f;
};
