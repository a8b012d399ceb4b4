// The frame order every component relies on.
#include "platform/core/FrameLoop.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"

void FrameLoop::RemoveService(FrameService* s) {
  // Drops every entry equal to s; an unknown pointer changes nothing. Call it between ticks, since
  // erasing invalidates the range loops in Tick.
  services_.erase(std::remove(services_.begin(), services_.end(), s), services_.end());
}

void FrameLoop::Tick(float dt, double realDt) {
  Time::Advance(dt);
  Time::realtimeSinceStartup += realDt;
  ++Time::frameCount;

  for (FrameService* s : services_) s->OnInput(dt);

  // Reads the deltaTime that Time::Advance has just updated, not the dt argument.
  fixedAccumulator_ += Time::deltaTime;
  int steps = 0;
  // A small tolerance keeps 50 Hz steps exact when frames are 1/50 s in float arithmetic.
  while (fixedAccumulator_ >= Time::fixedDeltaTime - 1e-6f && steps < maxFixedStepsPerFrame) {
    scene_.FixedUpdate();
    for (FrameService* s : services_) s->OnFixedStep(Time::fixedDeltaTime);
    fixedAccumulator_ -= Time::fixedDeltaTime;
    ++steps;
  }
  // After hitting the cap, at most one step of backlog survives: with 0.5 s accumulated and 0.02 s
  // steps, eight steps leave 0.34 s, cut to 0.02 s.
  if (steps == maxFixedStepsPerFrame) fixedAccumulator_ = std::min(fixedAccumulator_, Time::fixedDeltaTime);

  scene_.Update();
  for (FrameService* s : services_) s->OnRoutines();
  for (FrameService* s : services_) s->OnTweens(Time::deltaTime, dt);
  scene_.LateUpdate();
  for (FrameService* s : services_) s->OnLateFrame();
  for (FrameService* s : services_) s->OnRender();
  scene_.FlushDestroys();
  for (FrameService* s : services_) s->OnEndOfFrame();
}
