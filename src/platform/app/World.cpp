// The headless-or-windowed world.
#include "platform/app/World.h"

#include "platform/core/Time.h"

World::World() {
  Time::Reset();
  scene_ = std::make_unique<Scene>();
  loop_ = std::make_unique<FrameLoop>(*scene_);
}

World::~World() {
  loop_.reset();
  scene_.reset();
  // Services die in reverse order of creation: later ones may use earlier ones.
  while (!services_.empty()) services_.pop_back();
}

void World::Step(float dt) { loop_->Tick(dt, dt); }

void World::Advance(float seconds, float frameDt) {
  float left = seconds;
  while (left > 1e-6f) {
    const float dt = left < frameDt ? left : frameDt;
    Step(dt);
    left -= dt;
  }
}
