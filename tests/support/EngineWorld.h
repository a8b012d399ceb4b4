// A whole engine in a headless world for behaviour tests; on teardown it checks that the scene left
// every static event empty, which catches a missing unsubscribe.
#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "platform/app/Engine.h"
#include "platform/app/World.h"
#include "platform/core/Event.h"

class EngineWorld {
 public:
  explicit EngineWorld(const EngineOptions& options = {}) : world_(std::make_unique<World>()) {
    engine_ = InstallEngine(*world_, options);
  }
  ~EngineWorld() { TearDown(); }

  World& world() { return *world_; }
  Scene& scene() { return world_->scene(); }
  Engine& engine() { return engine_; }
  void Advance(float seconds, float frameDt = 1.f / 60.f) { world_->Advance(seconds, frameDt); }
  void Step(float dt = 1.f / 60.f) { world_->Step(dt); }
  template <class P>
  bool AdvanceUntil(P pred, float maxSeconds, float frameDt = 1.f / 60.f) {
    return world_->AdvanceUntil(pred, maxSeconds, frameDt);
  }

  // Destroys the world now and checks the events; safe to call twice.
  void TearDown() {
    if (!world_) return;
    world_.reset();
    const auto left = EventRegistry::NonEmpty();
    EXPECT_TRUE(left.empty()) << "events still subscribed after teardown: " << Join(left);
    EventRegistry::ClearAll();  // one faulty test must not fail the next ones
  }

 private:
  static std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (auto& x : v) s += (s.empty() ? "" : ", ") + x;
    return s;
  }
  std::unique_ptr<World> world_;
  Engine engine_;
};
