// Push-back against walls: a struck enemy slides away from the player through the physics, so a wall on
// its way stops it (alive, through its controller; just killed, through a sweep), and on open floor it
// still slides the hero's full push distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "enemies/EnemyFixture.h"
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/BoxCollider.h"

namespace {
constexpr float kFrame = EnemyFixture::kFrame;
constexpr float kRadius = 0.5f;  // the fixture enemy's capsule

// A wall across the push's way (+z), its near face `gap` units beyond the front of the enemy's capsule.
void AddWallAhead(EnemyFixture& f, float gap) {
  GameObject* wall = f.w.scene().CreateGameObject("Wall");
  wall->tag = "Wall";
  wall->transform().SetPosition({0.f, 2.f, kRadius + gap + 0.5f});
  wall->AddComponent<BoxCollider>()->size = {12.f, 4.f, 1.f};
}
}  // namespace

TEST(EnemyPush, AWallStopsTheSlideAndOpenFloorGivesTheFullDistance) {
  struct Case {
    const char* what;
    const char* tag;
    std::optional<float> wallGap;
    bool killing;   // the strike kills: the controller is off by the time the push starts
    float travel;   // expected slide along +z
    float tolerance;
  } cases[] = {
      {"open floor, strike", "LeftAttack", std::nullopt, false, 3.f, 1e-3f},
      {"open floor, super", "SuperAttack", std::nullopt, false, 5.f, 1e-3f},
      {"open floor, killing strike", "LeftAttack", std::nullopt, true, 3.f, 1e-3f},
      // The controller keeps its skin width (0.08) to the wall.
      {"wall 0.5 away, strike", "LeftAttack", 0.5f, false, 0.5f - 0.08f, 0.03f},
      {"wall 0.5 away, super", "SuperAttack", 0.5f, false, 0.5f - 0.08f, 0.03f},
      {"wall 2 away, strike", "LeftAttack", 2.f, false, 2.f - 0.08f, 0.03f},
      {"wall 0.5 away, killing strike", "LeftAttack", 0.5f, true, 0.5f - 0.08f, 0.03f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyFixture f;
    if (c.killing) f.hero.attackPower = 100;
    if (c.wallGap) AddWallAhead(f, *c.wallGap);
    f.PlacePlayer({0.f, 0.f, -4.f});  // the push goes along +z
    EnemyController* e = f.Spawn(false, {0.f, 0.f, 0.f}, &f.counting);
    e->ActivateEnemy();
    f.w.Step(kFrame);
    const float startZ = e->transform().position().z;
    f.Strike(e, c.tag);
    ASSERT_EQ(e->enemyHP == 0, c.killing);
    ASSERT_TRUE(e->iPushed);
    float farthest = e->transform().position().z;
    for (int i = 0; i < 30; ++i) {
      f.w.Step(kFrame);
      farthest = std::max(farthest, e->transform().position().z);
    }
    EXPECT_FALSE(e->iPushed) << "the slide lasts 0.2 s";
    const glm::vec3 end = e->transform().position();
    EXPECT_NEAR(end.z - startZ, c.travel, c.tolerance);
    EXPECT_NEAR(end.x, 0.f, 1e-3f) << "straight away from the player";
    if (c.wallGap) EXPECT_LE(farthest - startZ, *c.wallGap + 1e-3f) << "the body entered the wall";
  }
}

// Pushed along a wall that runs at an angle, the enemy slides along it instead of stopping dead or
// passing through: it ends on the near side, farther along the wall than it started.
TEST(EnemyPush, APushIntoASlantedWallSlidesAlongIt) {
  EnemyFixture f;
  GameObject* wall = f.w.scene().CreateGameObject("Wall");
  wall->transform().SetPosition({0.f, 2.f, 2.f});
  wall->transform().SetRotation(glm::angleAxis(glm::radians(45.f), glm::vec3(0.f, 1.f, 0.f)));
  wall->AddComponent<BoxCollider>()->size = {12.f, 4.f, 1.f};
  f.PlacePlayer({0.f, 0.f, -4.f});
  EnemyController* e = f.Spawn(false, {0.f, 0.f, 0.f}, &f.counting);
  e->ActivateEnemy();
  f.w.Step(kFrame);
  f.Strike(e, "SuperAttack");
  f.w.Advance(0.5f);
  const glm::vec3 end = e->transform().position();
  // The wall's near face: its centre plane through (0, *, 2) less half its thickness, along its normal.
  const glm::vec3 normal = glm::normalize(glm::vec3(-1.f, 0.f, -1.f));
  const float signedDistance = glm::dot(end - glm::vec3(0.f, end.y, 2.f), normal) - 0.5f;
  EXPECT_GE(signedDistance, kRadius - 0.02f) << "the capsule overlaps the wall";
  EXPECT_GT(std::abs(end.x), 0.5f) << "it slid along the wall";
}
