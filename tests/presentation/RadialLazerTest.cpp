// The turn on every showing: to -180 about the vertical the first time, to -360 each time after, through
// the whole difference.
#include <gtest/gtest.h>

#include "support/EngineWorld.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "presentation/RadialLazer.h"

namespace {

TEST(RadialLazerTest, ThreeShowingsTurnToMinus180ThenMinus360Twice) {
  EngineWorld w;
  GameObject* g = w.scene().CreateGameObject("Lazer");
  g->SetActive(false);
  auto* lazer = g->AddComponent<RadialLazer>();
  EXPECT_FLOAT_EQ(lazer->rotateDuration, 0.533f);
  const float targets[] = {-180.f, -360.f, -360.f};
  for (int shown = 0; shown < 3; ++shown) {
    SCOPED_TRACE(shown);
    g->SetActive(true);
    EXPECT_EQ(lazer->number, shown + 1);
    // Halfway through the first turn the object faces about -90 (the turn went the long way round
    // from 0, not the short way to +180).
    if (shown == 0) {
      w.Advance(0.2f);
      const float yaw = Math::SignedAngle(Math::kForward, g->transform().forward(), Math::kUp);
      EXPECT_LT(yaw, -30.f);
      EXPECT_GT(yaw, -179.f);
    }
    w.Advance(0.6f);
    EXPECT_LT(Math::Angle(g->transform().localRotation(), Math::AngleAxis(targets[shown], Math::kUp)), 0.05f);
    g->SetActive(false);
  }
}

// Shown again mid-turn, the turn is replaced, not doubled.
TEST(RadialLazerTest, ShowingMidTurnReplacesTheTurn) {
  EngineWorld w;
  GameObject* g = w.scene().CreateGameObject("Lazer");
  auto* lazer = g->AddComponent<RadialLazer>();
  w.Advance(0.1f);
  g->SetActive(false);
  g->SetActive(true);
  EXPECT_EQ(lazer->number, 2);
  w.Advance(0.7f);
  EXPECT_LT(Math::Angle(g->transform().localRotation(), Math::AngleAxis(-360.f, Math::kUp)), 0.05f);
}

}  // namespace
