// The assembled engine runs frames headless with every service and tears down clean.
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/routine/RoutineRunner.h"
#include "platform/tween/TweenRunner.h"
#include "support/EngineWorld.h"

TEST(Engine, InstallsEveryServiceAndRunsFrames) {
  EngineWorld w;
  // Each Current() has to be the very object this engine holds, not merely some instance.
  EXPECT_EQ(PhysicsWorld::Current(), w.engine().physics);
  EXPECT_EQ(TweenRunner::Current(), w.engine().tweens);
  EXPECT_EQ(RoutineRunner::Current(), w.engine().routines);
  EXPECT_EQ(Renderer::Current(), w.engine().renderer);
  GameObject* o = w.scene().CreateGameObject("probe");
  w.Advance(1.f);
  // One second at 60 frames per second. The count is exact, but time is a float and is compared
  // with a tolerance.
  EXPECT_EQ(Time::frameCount, 60);
  EXPECT_NEAR(Time::time, 1.f, 1e-4f);
  EXPECT_EQ(w.engine().renderer->stats().frames, 60);
  EXPECT_TRUE(o->IsAlive());
}
