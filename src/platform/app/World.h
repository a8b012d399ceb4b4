// A world to run: the scene, the frame loop and the engine services it owns, advanced in fixed frames
// headless (tests, bot, benchmarks) or by the window's clock.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"

class World {
 public:
  World();
  ~World();  // the scene goes first (its components still reach the services), then the services
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Scene& scene() { return *scene_; }
  FrameLoop& loop() { return *loop_; }

  // Takes ownership and adds it to the frame loop, in this order within each phase.
  template <class T>
  T* AddService(std::unique_ptr<T> s) {
    T* raw = s.get();
    loop_->AddService(raw);
    services_.push_back(std::move(s));
    return raw;
  }

  // One frame of dt seconds (real time advances by dt too: headless time is simulated).
  void Step(float dt);
  // Runs whole frames of frameDt until `seconds` have passed; the last frame may be shorter.
  void Advance(float seconds, float frameDt = 1.f / 60.f);
  // Runs frames until pred() is true or maxSeconds pass; returns whether pred() held.
  template <class P>
  bool AdvanceUntil(P pred, float maxSeconds, float frameDt = 1.f / 60.f) {
    float t = 0.f;
    while (!pred()) {
      if (t >= maxSeconds) return false;
      Step(frameDt);
      t += frameDt;
    }
    return true;
  }

  // Keeps an object alive until after the services are gone (asset database, preference store).
  void Keep(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }

  void Pause(bool paused) { scene_->BroadcastApplicationPause(paused); }
  void Quit() { scene_->BroadcastApplicationQuit(); }

 private:
  std::vector<std::shared_ptr<void>> kept_;  // destroyed last
  std::vector<std::unique_ptr<FrameService>> services_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<FrameLoop> loop_;
};
