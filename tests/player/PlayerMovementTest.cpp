// Joystick movement, the run parameters, facing the target, the direction marker, shoving boxes, the
// movement switch and the camera anchor.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayerRig.h"
#include "platform/physics/Rigidbody.h"
#include "rewards/CoinBoxController.h"

namespace {
constexpr float kFrame = 1.f / 60.f;

float Yaw(const Transform& t) {
  const glm::vec3 f = t.forward();
  return std::atan2(f.x, f.z) * Math::kRad2Deg;
}

glm::vec3 Dir(float yawDegrees) {
  const float r = yawDegrees * Math::kDeg2Rad;
  return {std::sin(r), 0.f, std::cos(r)};
}

float Sign(float v) { return v > 0.f ? 1.f : (v < 0.f ? -1.f : 0.f); }
}  // namespace

TEST(PlayerSetup, PublishesItselfHidesTheMarkerAndComputesTheAnimatorIds) {
  PlayerRig rig;
  EXPECT_EQ(rig.container.PlayerController.Get(), rig.pc);
  EXPECT_FALSE(rig.targeter->gameObject().activeSelf());
  EXPECT_FALSE(rig.pc->canMove);
  EXPECT_EQ(rig.pc->moveVector, glm::vec3(0.f, 9.f, 0.f));
  EXPECT_EQ(rig.pc->pushPower, 10.f);
  EXPECT_EQ(rig.pc->attackTimer, 0.f);
  EXPECT_EQ(rig.pc->attackCounter, 0);
  EXPECT_EQ(rig.pc->speedKey, Animator::StringToHash("Speed"));
  EXPECT_EQ(rig.pc->sideKey, Animator::StringToHash("Side"));
  EXPECT_EQ(rig.pc->firstAttackKey, Animator::StringToHash("Attack_First"));
  EXPECT_EQ(rig.pc->secondAttackKey, Animator::StringToHash("Attack_Second"));
  EXPECT_EQ(rig.pc->superAttackKey, Animator::StringToHash("Attack_Super"));
  EXPECT_EQ(rig.pc->dieKey, Animator::StringToHash("Die"));
  EXPECT_EQ(rig.pc->restoreKey, Animator::StringToHash("Restore"));
  EXPECT_EQ(rig.pc->CameraPosition(), rig.anchor);
}

// The run parameters from the angle between the move and the facing, in the body's frame: 0 is
// straight ahead, +90 to the hero's right. Only the direction each parameter starts moving in is read
// (they are damped), which is what the boundaries decide.
struct RunCase {
  const char* name;
  float moveYaw;  // degrees clockwise from the facing (+z)
  float speed, side;
};

class RunParameters : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunParameters, FollowTheAngleWithStrictBoundaries) {
  const RunCase& c = GetParam();
  PlayerRig rig;
  rig.PlayHero(0);
  rig.pc->canMove = false;  // only the operation under test runs
  GameObject* enemy = rig.MakeMark("Enemy", {0.f, 1.f, 50.f}, Tags::Enemy);
  rig.Offer(enemy, TargetType::Enemy);
  rig.pc->currentTarget = &rig.room->currentTarget;
  rig.body->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  // Axis-aligned cases are built exactly so the boundary value itself is what is measured.
  glm::vec3 move = Dir(c.moveYaw) * 10.f;
  if (c.moveYaw == 90.f) move = {10.f, 0.f, 0.f};
  if (c.moveYaw == -90.f) move = {-10.f, 0.f, 0.f};
  if (c.moveYaw == 180.f) move = {0.f, 0.f, -10.f};
  rig.pc->moveVector = move;
  rig.anim()->SetFloat(rig.pc->speedKey, 0.f);
  rig.anim()->SetFloat(rig.pc->sideKey, 0.f);
  Time::deltaTime = kFrame;
  rig.pc->SetRunAnimator();
  EXPECT_EQ(Sign(rig.Param(rig.pc->speedKey)), c.speed) << c.name;
  EXPECT_EQ(Sign(rig.Param(rig.pc->sideKey)), c.side) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunParameters,
    ::testing::Values(RunCase{"ahead", 0.f, 1, 0}, RunCase{"just inside ahead", 19.99f, 1, 0},
                      RunCase{"just past 20 right", 20.01f, 1, 1}, RunCase{"just past 20 left", -20.01f, 1, -1},
                      RunCase{"right angle right", 90.f, 1, 1}, RunCase{"right angle left", -90.f, 1, -1},
                      RunCase{"just past 90", 90.01f, -1, 1}, RunCase{"just inside 150", 149.99f, -1, 1},
                      RunCase{"just past 150", 150.01f, -1, 0}, RunCase{"just past 150 left", -150.01f, -1, 0},
                      RunCase{"straight away", 180.f, -1, 0}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(RunParametersRest, ZeroMoveDampsBothToZeroAndNoTargetKeepsThem) {
  PlayerRig rig;
  rig.PlayHero(0);
  rig.pc->canMove = false;
  Time::deltaTime = kFrame;
  rig.anim()->SetFloat(rig.pc->speedKey, 1.f);
  rig.anim()->SetFloat(rig.pc->sideKey, -1.f);
  // No target: nothing is written while moving.
  rig.pc->currentTarget = nullptr;
  rig.pc->moveVector = {10.f, 0.f, 0.f};
  rig.pc->SetRunAnimator();
  EXPECT_EQ(rig.Param(rig.pc->speedKey), 1.f);
  EXPECT_EQ(rig.Param(rig.pc->sideKey), -1.f);
  // Standing still: both move toward 0, damped (not at once).
  rig.pc->moveVector = glm::vec3(0.f);
  rig.pc->SetRunAnimator();
  EXPECT_GT(rig.Param(rig.pc->speedKey), 0.f);
  EXPECT_LT(rig.Param(rig.pc->speedKey), 1.f);
  EXPECT_LT(rig.Param(rig.pc->sideKey), 0.f);
  EXPECT_GT(rig.Param(rig.pc->sideKey), -1.f);
}

TEST(PlayerMovement, JoystickMovesInWorldAxesAtTheHeroSpeed) {
  PlayerRig rig;
  rig.PlayHero(0);
  GameObject* point = rig.MakeMark("Waypoint", {0.f, 1.f, 100.f});
  rig.Offer(point, TargetType::Point);
  const glm::vec3 start = rig.root->transform().position();
  rig.Stick({1.f, 0.f});
  rig.w.Advance(1.f);
  const glm::vec3 moved = rig.root->transform().position() - start;
  // heroMoveSpeed 10 at full deflection, east whatever the body faces.
  EXPECT_NEAR(moved.x, 10.f, 0.4f);
  EXPECT_NEAR(moved.z, 0.f, 0.05f);
  EXPECT_EQ(rig.pc->moveVector.x, 10.f);
  EXPECT_EQ(rig.pc->moveVector.z, 0.f);
  EXPECT_EQ(rig.pc->moveVector.y, 0.f);
  EXPECT_TRUE(rig.cc->isGrounded());
}

TEST(PlayerMovement, AtRestTheHeroTurnsToTheEnemyAndTheRunParametersSettleAtZero) {
  PlayerRig rig;
  rig.PlayHero(0);
  rig.anim()->SetFloat(rig.pc->speedKey, 1.f);
  rig.anim()->SetFloat(rig.pc->sideKey, 1.f);
  const glm::vec3 p = rig.root->transform().position();
  // East of the hero; the body starts facing north.
  GameObject* enemy = rig.MakeMark("Enemy", p + glm::vec3(30.f, 5.f, 0.f), Tags::Enemy);
  rig.Offer(enemy, TargetType::Enemy);
  rig.pc->attackTimer = 100.f;  // no attack in the way
  rig.w.Step();
  const float yaw0 = Yaw(*rig.body);
  // 3 rad/s: a quarter turn takes about 0.52 s; after 0.25 s it is about half-way.
  rig.w.Advance(0.25f);
  EXPECT_NEAR(Yaw(*rig.body) - yaw0, 0.25f * 3.f * Math::kRad2Deg, 2.f);
  rig.w.Advance(1.f);
  EXPECT_NEAR(Yaw(*rig.body), 90.f, 0.5f);
  // The wanted direction has the player's own height: the body stays upright.
  EXPECT_NEAR(rig.body->forward().y, 0.f, 1e-4f);
  EXPECT_NEAR(glm::length(rig.root->transform().position() - p), 0.f, 0.01f);
  EXPECT_NEAR(rig.Param(rig.pc->speedKey), 0.f, 0.01f);
  EXPECT_NEAR(rig.Param(rig.pc->sideKey), 0.f, 0.01f);
}

TEST(PlayerMovement, RunningAwayFromAndBesideTheEnemyDrivesSpeedAndSide) {
  struct Case {
    glm::vec2 stick;
    float speed, side;
  };
  // The enemy stays far north, so the body faces north throughout.
  const float d = std::sqrt(0.5f);
  for (const Case& c : {Case{{0.f, -1.f}, -1.f, 0.f}, Case{{d, d}, 1.f, 1.f}, Case{{-d, d}, 1.f, -1.f},
                        Case{{d, -d}, -1.f, 1.f}, Case{{-d, -d}, -1.f, -1.f}, Case{{0.f, 1.f}, 1.f, 0.f}}) {
    PlayerRig rig;
    rig.PlayHero(0);
    GameObject* enemy = rig.MakeMark("Enemy", {0.f, 1.f, 5000.f}, Tags::Enemy);
    rig.Offer(enemy, TargetType::Enemy);
    rig.pc->attackTimer = 100.f;
    rig.Stick(c.stick);
    rig.w.Advance(1.f);
    EXPECT_NEAR(rig.Param(rig.pc->speedKey), c.speed, 0.02f) << c.stick.x << "," << c.stick.y;
    EXPECT_NEAR(rig.Param(rig.pc->sideKey), c.side, 0.02f) << c.stick.x << "," << c.stick.y;
  }
}

TEST(PlayerMovement, NoTargetNeitherTurnsNorAttacksAndTheTimerKeepsFalling) {
  PlayerRig rig;
  rig.PlayHero(0);
  rig.OfferNothing();
  rig.body->SetRotation(Math::Euler(0.f, 30.f, 0.f));
  rig.pc->attackTimer = 0.2f;
  rig.w.Advance(0.5f);
  EXPECT_NEAR(Yaw(*rig.body), 30.f, 1e-3f);
  EXPECT_EQ(rig.pc->attackCounter, 0);
  EXPECT_NEAR(rig.pc->attackTimer, 0.2f - 0.5f, kFrame * 1.5f);
  EXPECT_FALSE(rig.targeter->gameObject().activeSelf());
}

TEST(PlayerMovement, TheEnemyTagNotTheTargetTypeDecidesAnAttack) {
  PlayerRig rig;
  rig.PlayHero(0);
  // Tagged as an enemy but offered as a point, and an enemy-typed target without the tag.
  GameObject* a = rig.MakeMark("TaggedPoint", {0.f, 1.f, 10.f}, Tags::Enemy);
  rig.Offer(a, TargetType::Point);
  rig.w.Advance(0.2f);
  EXPECT_EQ(rig.pc->attackCounter, 1) << "the tag decides, not the target type";
  GameObject* b = rig.MakeMark("Untagged", {0.f, 1.f, 10.f});
  rig.Offer(b, TargetType::Enemy);
  rig.pc->attackCounter = 0;
  rig.w.Advance(1.f);
  EXPECT_EQ(rig.pc->attackCounter, 0);
}

// The direction marker: shown only for a non-enemy target 2 or more units from the player's root.
TEST(DirectionMarker, ShowsFromTwoUnitsForPointsOnly) {
  struct Case {
    const char* name;
    float distance;
    TargetType type;
    bool offer;
    bool shown;
  };
  PlayerRig rig;
  rig.PlayHero(0);
  rig.pc->canMove = false;  // the operation is called by hand against a known root position
  rig.root->transform().SetPosition(glm::vec3(0.f));
  for (const Case& c : {Case{"point at 1.9", 1.9f, TargetType::Point, true, false},
                        Case{"point at 2.0", 2.0f, TargetType::Point, true, true},
                        Case{"point far", 30.f, TargetType::Point, true, true},
                        Case{"untyped far", 30.f, TargetType::None, true, true},
                        Case{"enemy far", 30.f, TargetType::Enemy, true, false},
                        Case{"nothing", 0.f, TargetType::None, false, false}}) {
    // On an axis, so its distance from the root at the origin is exactly c.distance.
    GameObject* m = rig.MakeMark(c.name, {0.f, 0.f, c.distance});
    rig.Offer(m, c.type);
    rig.pc->currentTarget = c.offer ? &rig.room->currentTarget : nullptr;
    rig.targeter->gameObject().SetActive(!c.shown);  // start from the opposite state
    rig.pc->SetTargeter();
    EXPECT_EQ(rig.targeter->gameObject().activeSelf(), c.shown) << c.name;
  }
  // Aimed along (target - root) with world up.
  GameObject* m = rig.MakeMark("east", {20.f, 0.f, 0.f});
  rig.Offer(m, TargetType::Point);
  rig.pc->currentTarget = &rig.room->currentTarget;
  rig.pc->SetTargeter();
  EXPECT_NEAR(Yaw(*rig.targeter), 90.f, 1e-3f);
}

TEST(DirectionMarker, HidesWithinTwoUnitsOfTheWaypointAndDuringBattle) {
  PlayerRig rig;
  rig.PlayHero(0);
  const glm::vec3 p = rig.root->transform().position();
  GameObject* point = rig.MakeMark("Waypoint", p + glm::vec3(0.f, 0.f, 8.f));
  rig.Offer(point, TargetType::Point);
  rig.w.Step();
  EXPECT_TRUE(rig.targeter->gameObject().activeSelf());
  rig.Stick({0.f, 1.f});
  ASSERT_TRUE(rig.w.AdvanceUntil([&] { return !rig.targeter->gameObject().activeSelf(); }, 2.f));
  const float left = Math::Distance(rig.root->transform().position(), point->transform().position());
  EXPECT_LT(left, 2.f);
  EXPECT_GT(left, 2.f - 10.f * kFrame * 1.01f);
  rig.Stick({0.f, 0.f});
  GameObject* enemy = rig.MakeMark("Enemy", p + glm::vec3(0.f, 0.f, 30.f), Tags::Enemy);
  rig.Offer(enemy, TargetType::Enemy);
  rig.w.Advance(0.1f);
  EXPECT_FALSE(rig.targeter->gameObject().activeSelf());
}

// Shoving a box: walking into it from the side gives it the walking direction times the push power;
// coming down onto it does nothing.
TEST(BoxShove, WalkingIntoABoxPushesItAlongTheWalk) {
  PlayerRig rig;
  rig.PlayHero(0);
  rig.OfferNothing();
  const glm::vec3 p = rig.root->transform().position();
  GameObject* box = rig.MakeMark("Box", {p.x + 3.f, 0.5f, p.z}, Tags::CoinBox);
  box->AddComponent<BoxCollider>()->size = glm::vec3(1.f);
  auto* rb = box->AddComponent<Rigidbody>();
  box->AddComponent<CoinBoxController>()->maxForceToDestroy = 1000.f;  // shoves only, no breaking here
  rig.w.Advance(0.2f);
  rig.Stick({1.f, 0.f});
  ASSERT_TRUE(rig.w.AdvanceUntil([&] { return rb->velocity().x > 1.f; }, 1.f));
  // The move direction of a walk east is (1, 0, 0): the push is (10, 0, 0), damped only by the step.
  EXPECT_GT(rb->velocity().x, 8.f);
  EXPECT_LE(rb->velocity().x, 10.f + 1e-3f);
  EXPECT_NEAR(rb->velocity().z, 0.f, 0.05f);
}

TEST(BoxShove, LandingOnABoxDoesNotPushIt) {
  PlayerRig rig;
  rig.PlayHero(0);
  rig.OfferNothing();
  GameObject* box = rig.MakeMark("Box", {0.f, 0.5f, 0.f}, Tags::CoinBox);
  box->AddComponent<BoxCollider>()->size = glm::vec3(2.f, 1.f, 2.f);
  auto* rb = box->AddComponent<Rigidbody>();
  box->AddComponent<CoinBoxController>()->maxForceToDestroy = 1000.f;
  rig.w.Step();
  rig.root->transform().SetPosition({0.f, 4.f, 0.f});
  rig.cc->SetVerticalSpeed(0.f);
  ASSERT_TRUE(rig.w.AdvanceUntil([&] { return rig.cc->isGrounded(); }, 2.f));
  rig.w.Advance(0.3f);
  EXPECT_GT(rig.root->transform().position().y, 1.f) << "standing on the box";
  EXPECT_NEAR(rb->velocity().x, 0.f, 0.05f);
  EXPECT_NEAR(rb->velocity().z, 0.f, 0.05f);
}

// The movement switch: off freezes movement, turning, the attack timer and the per-frame attacks;
// only a joystick release can still attack. On again, everything resumes where it stopped.
TEST(MovementSwitch, SetPlayerMovingFalseFreezesAndTrueResumes) {
  PlayerRig rig;
  rig.PlayHero(0);
  const glm::vec3 p = rig.root->transform().position();
  GameObject* enemy = rig.MakeMark("Enemy", p + glm::vec3(30.f, 0.f, 0.f), Tags::Enemy);
  rig.Offer(enemy, TargetType::Enemy);
  rig.pc->attackTimer = 0.4f;
  rig.Stick({0.f, 1.f});
  rig.w.Advance(0.1f);
  ASSERT_GT(rig.Param(rig.pc->speedKey), 0.1f);
  PlayerController::SetPlayerMoving.Raise(false);
  EXPECT_FALSE(rig.pc->canMove);
  EXPECT_EQ(rig.Param(rig.pc->speedKey), 0.f) << "Speed drops at once";
  const float side = rig.Param(rig.pc->sideKey);
  const glm::vec3 at = rig.root->transform().position();
  const glm::quat facing = rig.body->rotation();
  const float timer = rig.pc->attackTimer;
  rig.w.Advance(1.f);
  EXPECT_NEAR(glm::length(rig.root->transform().position() - at), 0.f, 0.05f);
  EXPECT_EQ(rig.body->rotation(), facing);
  EXPECT_EQ(rig.pc->attackTimer, timer);
  EXPECT_EQ(rig.pc->attackCounter, 0);
  EXPECT_EQ(rig.Param(rig.pc->sideKey), side) << "Side is left alone";
  // A release with the timer still running does nothing; once run out it strikes, still frozen.
  Joystick::PointerUpAction.Raise();
  EXPECT_EQ(rig.pc->attackCounter, 0);
  rig.pc->attackTimer = 0.f;
  Joystick::PointerUpAction.Raise();
  EXPECT_EQ(rig.pc->attackCounter, 1);
  EXPECT_EQ(rig.pc->attackTimer, rig.hero(0).attackDuration);
  rig.pc->attackTimer = timer;
  PlayerController::SetPlayerMoving.Raise(true);
  rig.w.Advance(0.5f);
  EXPECT_GT(glm::length(rig.root->transform().position() - at), 3.f);
  EXPECT_NE(rig.body->rotation(), facing);
  EXPECT_GE(rig.pc->attackCounter, 2) << "the timer ran out and the enemy was attacked";
}

TEST(PointerUp, AttacksWheneverTheTimerHasRunOutEvenWithoutAnEnemy) {
  struct Case {
    float timer;
    bool attacks;
  };
  for (const Case& c : {Case{0.f, true}, Case{-3.f, true}, Case{0.01f, false}}) {
    PlayerRig rig;
    rig.PlayHero(0);
    rig.OfferNothing();
    rig.pc->attackTimer = c.timer;
    Joystick::PointerUpAction.Raise();
    EXPECT_EQ(rig.pc->attackCounter, c.attacks ? 1 : 0) << c.timer;
  }
}

// The camera anchor: 1.5 s tweens of its local position, to the battle offset when a battle starts and
// back to the normal offset when it is won and when a level starts.
TEST(CameraAnchor, MovesBetweenNormalAndBattleOffsets) {
  struct Step {
    const char* what;
    void (*raise)();
    glm::vec3 end;
  };
  PlayerRig rig;
  rig.PlayHero(0);
  rig.w.Advance(1.5f);
  ASSERT_NEAR(glm::length(rig.anchor->localPosition() - PlayerRig::kNormalAnchor), 0.f, 1e-4f);
  const Step steps[] = {
      {"battle start", [] { PlatformController::StartBattleAction.Raise(); }, PlayerRig::kBattleAnchor},
      {"battle won", [] { PlatformController::CompliteBattleAction.Raise(); }, PlayerRig::kNormalAnchor},
      {"battle start again", [] { PlatformController::StartBattleAction.Raise(); }, PlayerRig::kBattleAnchor},
      {"level start", [] { GameManager::LevelStartAction.Raise(); }, PlayerRig::kNormalAnchor},
  };
  for (const Step& s : steps) {
    const glm::vec3 from = rig.anchor->localPosition();
    s.raise();
    // Default ease OutQuad: three quarters of the way at half time.
    rig.w.Advance(0.75f);
    const glm::vec3 half = from + (s.end - from) * 0.75f;
    EXPECT_NEAR(glm::length(rig.anchor->localPosition() - half), 0.f, 0.1f) << s.what;
    rig.w.Advance(0.76f);
    EXPECT_NEAR(glm::length(rig.anchor->localPosition() - s.end), 0.f, 1e-4f) << s.what;
  }
}
