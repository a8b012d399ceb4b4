// The enemy in a headless world with real physics and tweens: sleeping and waking, the chase, the close
// and distance attacks on their timelines, strikes, push-back, death, the player's death and box shoves.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/EnemyFixture.h"
#include "platform/core/Log.h"
#include "platform/physics/ControllerHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "rooms/PlatformController.h"

namespace {
constexpr float kFrame = EnemyFixture::kFrame;
const glm::quat kIdentity(1.f, 0.f, 0.f, 0.f);

// Reads the object's own flag, not its parents': a part under a hidden parent still counts as
// shown. An unset reference counts as hidden. Tests that care about the whole chain use
// activeInHierarchy instead.
bool Shown(const Ref<Transform>& t) { return t && t->gameObject().activeSelf(); }
// Facing is taken from the body, not the root: the root's position moves in the chase and the
// push, while turns are read off the body.
glm::vec3 Forward(const EnemyController* e) { return e->enemyBody->forward(); }
Animator& Anim(const EnemyController* e) { return *e->EnemyAnimatorController(); }
float SliderValue(const EnemyController* e) { return e->enemyHPSlider->value(); }
}  // namespace

// Lets the enemy sleep long enough for its attack timer to pass zero, then wakes it. With the
// player 2.5 away and the machine started in the attack state, nothing is left to wait for, so a
// single step must produce the attack.
TEST(EnemyController, SleepsHiddenThenActsInItsFirstAwakeFrame) {
  EnemyFixture f;
  f.PlacePlayer({0.f, 0.f, 2.5f});
  EnemyController* e = f.Spawn(false, {0.f, 0.f, 0.f}, &f.machine.attack);
  ASSERT_NE(e->ConcreteEnemy(), nullptr);
  EXPECT_EQ(e->enemyHP, 100);
  EXPECT_EQ(e->playerTransform.Get(), &f.player->transform());
  EXPECT_EQ(e->EnemyAnimatorController(), e->enemyBody->gameObject().GetComponent<Animator>());

  f.w.Advance(0.5f);
  // Asleep: nothing shown, nothing done, but the timer ran below zero and the bar filled.
  EXPECT_FALSE(e->IsActive());
  EXPECT_FALSE(Shown(e->enemyBody));
  EXPECT_FALSE(Shown(e->enemyUI));
  EXPECT_FALSE(Shown(e->closeTrigger));
  EXPECT_FALSE(Shown(e->distanceTriggerContainer));
  EXPECT_EQ(e->attackCounter, 0);
  // The timer starts at zero and falls while asleep, so half a second leaves about -0.5. Two
  // frames of tolerance cover the start-up steps.
  EXPECT_NEAR(e->attackTimer, -0.5f, 2 * kFrame);
  EXPECT_FLOAT_EQ(SliderValue(e), 1.f);
  EXPECT_TRUE(f.events.particles.empty());

  e->ActivateEnemy();
  EXPECT_TRUE(e->IsActive());
  EXPECT_TRUE(Shown(e->enemyBody));
  EXPECT_TRUE(Shown(e->enemyUI));
  ASSERT_EQ(f.events.particles.size(), 1u);
  EXPECT_EQ(f.events.particles[0].second, ParticleType::EnemySpown);
  // The spawn effect is expected one unit below the enemy's root.
  const glm::vec3 spawnAt = e->transform().position() - glm::vec3(0.f, 1.f, 0.f);
  EXPECT_LT(glm::length(f.events.particles[0].first - spawnAt), 1e-4f);

  f.w.Step(kFrame);
  EXPECT_EQ(e->attackCounter, 1) << "the first awake frame attacks";
  // An exact match with the full duration means the frame that starts the attack takes nothing off
  // the new timer.
  EXPECT_FLOAT_EQ(e->attackTimer, e->ConcreteEnemy()->attackDuration);
  EXPECT_TRUE(Anim(e).GetBool(e->firstCloseAttackKey));
  EXPECT_FALSE(Anim(e).GetBool(e->moveKey));
}

// Defaults: attackDuration 1, dellayToStartAttack 0.1, attackRadius 7, growth 0.3 s.
TEST(EnemyController, CloseAttackTimeline) {
  EnemyFixture f;
  f.PlacePlayer({0.f, 0.f, 2.5f});
  EnemyController* e = f.Spawn(false, {0.f, 0.f, 0.f}, &f.machine.attack);
  // Sleeping for a moment takes the timer below zero, so the attack begins in the very next awake
  // frame and can serve as frame 0 of the timeline.
  f.w.Advance(0.1f);
  e->ActivateEnemy();
  f.w.Step(kFrame);  // frame 0: the attack starts
  ASSERT_EQ(e->attackCounter, 1);
  // The reference direction: any deviation from it later marks the first turn.
  const glm::vec3 facing = Forward(e);
  Transform& sphere = *e->closeTrigger;

  // Each holds the frame on which its event was first seen, with -1 for not yet. The guards in the
  // loop rely on this to record an event only once.
  int released = -1, grown = -1, firstTurn = -1, hitFrame = -1;
  // Runs until the first turn, or 90 frames (1.5 s) if the enemy never turns, which the bounds on
  // firstTurn then report.
  for (int k = 1; k <= 90 && firstTurn < 0; ++k) {
    // Frame 30 lies after the sphere has vanished (24) and before the attack's second is over
    // (60). The move therefore cannot add a second hit, and it gives the enemy a reason to turn
    // that it must hold back.
    if (k == 30) f.PlacePlayer({0.f, 0.f, -2.5f});  // behind it, still within attack range
    f.w.Step(kFrame);
    if (released < 0 && sphere.gameObject().activeSelf()) {
      released = k;
      ASSERT_EQ(f.events.sounds.size(), 1u);
      EXPECT_EQ(f.events.sounds[0].first, SoundType::Enemy_01_attack);
    }
    // Hiding marks the end of the growth. The scale is read in that same frame, because the sphere
    // keeps its full size, 7, when it is switched off.
    if (released > 0 && grown < 0 && !sphere.gameObject().activeSelf()) {
      grown = k;
      EXPECT_FLOAT_EQ(sphere.localScale().x, 7.f);
    }
    if (hitFrame < 0 && !f.events.damage.empty()) hitFrame = k;
    if (Math::Angle(Forward(e), facing) > 0.01f) firstTurn = k;
  }
  // Frames of 1/60 s: release after 0.1 s, full size 0.4 s after the start, nothing else for 1 s.
  EXPECT_EQ(released, 6);
  // 6 frames of delay plus 0.3 s of growth, 18 frames, makes 24.
  EXPECT_EQ(grown, 24);
  // The attack holds the enemy for 1 s, or 60 frames, so the first free frame is 61. One more is
  // allowed because adding up sixty steps of 1/60 may end just short of the full second.
  EXPECT_GE(firstTurn, 61);
  EXPECT_LE(firstTurn, 62);
  EXPECT_EQ(e->attackCounter, 1);
  // The growing sphere reached the player standing in front once, with the unit's attack power.
  ASSERT_EQ(f.events.damage.size(), 1u);
  EXPECT_EQ(f.events.damage[0], 1);
  EXPECT_GT(hitFrame, released);
  EXPECT_LT(hitFrame, grown);

  // It turns round and strikes with the other animation.
  ASSERT_TRUE(f.w.AdvanceUntil([&] { return e->attackCounter == 2; }, 1.f));
  EXPECT_TRUE(Anim(e).GetBool(e->secondCloseAttackKey));
}

// Follows the real machine from its starting state: turn on the spot, walk, switch to the attack.
// The first loop stops at the first horizontal movement so that angle and animator values can be
// checked at that moment.
TEST(EnemyController, ChaseTurnsInPlaceThenWalksIntoRangeAndAttacks) {
  EnemyFixture f;
  f.PlacePlayer({1.f, 0.f, -10.f});  // behind and a little to its right (clockwise from above)
  EnemyController* e = f.Spawn(false, {0.f, 0.f, 0.f});
  e->ActivateEnemy();
  const glm::vec3 start = e->transform().position();
  int firstStep = -1;
  float minSide = 0.f;
  for (int k = 0; k < 30 && firstStep < 0; ++k) {
    f.w.Step(kFrame);
    // Side is damped and goes back toward zero as the turn completes, so the lowest value of the
    // whole turn is kept instead of the last one.
    minSide = std::min(minSide, Anim(e).GetFloat(e->sideKey));
    const glm::vec3 p = e->transform().position();
    // Height is left out, as settling onto the floor would otherwise pass for a step.
    if (glm::length(glm::vec2(p.x - start.x, p.z - start.z)) > 1e-3f) firstStep = k;
  }
  // About 174 degrees at 10 rad/s: some 18 frames of turning on the spot before the first step.
  EXPECT_GE(firstStep, 15);
  EXPECT_LT(minSide, -0.1f) << "a turn to the right drives Side toward -1";
  EXPECT_LE(e->ToPlayerAngle(), e->AdmissibleAngleOfAttack() + 1e-3f);
  EXPECT_TRUE(Anim(e).GetBool(e->moveKey));
  EXPECT_GT(Anim(e).GetFloat(e->speedKey), 0.f);

  ASSERT_TRUE(f.w.AdvanceUntil([&] { return e->attackCounter == 1; }, 2.f));
  EXPECT_LT(e->ToPlayerDistance(), e->SwitchToAttackDistance());
  // Nobody set this state by hand: the spawn used the default start, so the chase's own transition
  // led here.
  EXPECT_EQ(e->currentState.Get(), &f.machine.attack);
  EXPECT_FALSE(Anim(e).GetBool(e->moveKey));
  EXPECT_FLOAT_EQ(Anim(e).GetFloat(e->speedKey), 0.f);
  EXPECT_FLOAT_EQ(Anim(e).GetFloat(e->sideKey), 0.f);
}

TEST(EnemyController, SideFollowsTheTurnBoundaries) {
  // The player's bearing from the enemy's facing, clockwise from above; one frame turns it about 9.5
  // degrees toward the player, and the sign is read after that turn.
  struct Case {
    // Worked through: 90 becomes about 80.5 and 40 about 30.5 after the turn, and both give a
    // sign. 25 becomes 15.5 and 170 becomes 160.5, and both give zero. The limits thus lie between
    // 15.5 and 30.5 and between 80.5 and 160.5 degrees.
    float bearing;
    int sign;  // of the damped "Side" after one frame
  } cases[] = {{90.f, -1}, {-90.f, 1}, {40.f, -1}, {-40.f, 1}, {25.f, 0}, {-25.f, 0}, {170.f, 0}, {-170.f, 0}};
  for (const Case& c : cases) {
    EnemyFixture f;
    EnemyController* e = f.Spawn(false, {0.f, 0.f, 0.f}, &f.counting);
    const glm::vec3 dir = Math::Euler(0.f, c.bearing, 0.f) * Math::kForward;
    f.PlacePlayer(dir * 8.f);
    f.w.Step(kFrame);
    const float before = Math::Angle(Forward(e), dir);
    // Called by hand on an enemy that was never activated, with the angle measured just before and
    // after, so the turn comes from this one call: 10 rad/s over 1/60 s is 9.55 degrees.
    e->RotateToPlayer();
    const float turned = before - Math::Angle(Forward(e), dir);
    EXPECT_NEAR(turned, 10.f * kFrame * Math::kRad2Deg, 0.05f) << c.bearing;
    // After one damped frame the value is still small, so only its sign is compared. The cases
    // without a side must give exactly zero.
    const float side = Anim(e).GetFloat(e->sideKey);
    if (c.sign == 0) EXPECT_FLOAT_EQ(side, 0.f) << c.bearing;
    else EXPECT_GT(side * c.sign, 0.f) << c.bearing;
    EXPECT_TRUE(Anim(e).GetBool(e->moveKey));
  }
}

// Fires one shot per case at a player 8 units ahead and records where and when it ends. An
// obstacle must end it early and without damage, while the player takes damage and does not stop
// it.
TEST(EnemyController, ProjectileVanishesAtAWallAndFliesOnThroughThePlayer) {
  struct Case {
    const char* name;
    const char* obstacleTag;  // a solid box halfway, or none
  } cases[] = {{"player in the path", nullptr}, {"wall before the player", "Wall"}, {"door before the player", "Door"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyFixture f;
    f.PlacePlayer({0.f, 0.f, 8.f});
    if (c.obstacleTag) {
      GameObject* wall = f.w.scene().CreateGameObject("Obstacle");
      wall->tag = c.obstacleTag;
      wall->transform().SetPosition({0.f, 1.5f, 4.f});
      // Two units deep around z = 4, the box fills z 3 to 5, which is where the limit of 5 for a
      // stopped shot comes from.
      wall->AddComponent<BoxCollider>()->size = {6.f, 3.f, 2.f};
    }
    EnemyController* e = f.Spawn(true, {0.f, 0.f, 0.f}, &f.machine.attack);
    e->ActivateEnemy();
    f.w.Step(kFrame);
    ASSERT_TRUE(Anim(e).GetBool(e->distanceAttackKey));
    Transform& container = *e->distanceTriggerContainer;
    Transform& shot = *e->distanceTrigger;

    int released = -1, ended = -1;
    float farthest = 0.f, drift = 0.f;
    for (int k = 1; k <= 60 && ended < 0; ++k) {
      f.w.Step(kFrame);
      // Checked through the whole hierarchy, since the shot hangs under a container that can
      // itself be hidden.
      if (released < 0 && shot.gameObject().activeInHierarchy()) {
        released = k;
        // Being without a parent is what keeps the flight straight when the enemy's body is turned
        // below; the drift along x would show otherwise.
        EXPECT_EQ(container.parent(), nullptr) << "the shot leaves the enemy";
        ASSERT_EQ(f.events.sounds.size(), 1u);
        EXPECT_EQ(f.events.sounds[0].first, SoundType::Enemy_03_attack);
        // Turning the enemy now does not bend the flight.
        e->enemyBody->SetRotation(Math::Euler(0.f, 90.f, 0.f));
      }
      if (shot.gameObject().activeInHierarchy()) {
        farthest = std::max(farthest, shot.position().z);
        drift = std::max(drift, std::fabs(shot.position().x));
      } else if (released > 0) {
        ended = k;
        // Where the shot stopped: the flight's end value, or the point where the obstacle took it.
        farthest = std::max(farthest, shot.position().z);
      }
    }
    EXPECT_EQ(released, 6);
    ASSERT_GT(ended, 0);
    EXPECT_EQ(container.parent(), e->triggersContainer.Get()) << "back on the launch pose's parent";
    // A shot that was stopped early must not leave its flight tween running, or it would go on
    // moving after its return to the enemy.
    EXPECT_FALSE(Tween::IsTweening(shot));
    EXPECT_LT(drift, 1e-3f);
    if (c.obstacleTag) {
      EXPECT_TRUE(f.events.damage.empty());
      EXPECT_LT(farthest, 5.f) << "stopped inside the obstacle, short of the player";
      // A full flight takes 0.5 s, 30 frames from the release on frame 6, so an obstacle halfway
      // must end it before frame 36.
      EXPECT_LT(ended, 6 + 30);
    } else {
      ASSERT_EQ(f.events.damage.size(), 1u);
      EXPECT_EQ(f.events.damage[0], 5);
      // Launched from 0.6 ahead, it flew the whole 10 units in 0.5 s despite the hit.
      EXPECT_NEAR(farthest, 10.6f, 1e-3f);
      EXPECT_EQ(ended, 6 + 30);
    }
  }
}

// Each row strikes a fresh enemy once and checks health, effect and slide together. A normal
// strike takes 30 and the super 50. An unknown tag must do nothing at all.
TEST(EnemyController, StrikesDamageAndPushStraightAway) {
  struct Case {
    const char* tag;
    // A zero attackPushPower switches off the super's push too, although superPushPower stays at
    // 5: the normal power decides whether there is a push, the super power how far it goes.
    float attackPushPower, superPushPower;
    int hp;      // left of 100
    float push;  // distance slid away from the player
  } cases[] = {
      {"LeftAttack", 3.f, 5.f, 70, 3.f},  {"RightAttack", 3.f, 5.f, 70, 3.f}, {"SuperAttack", 3.f, 5.f, 50, 5.f},
      {"LeftAttack", 0.f, 5.f, 70, 0.f},  {"SuperAttack", 0.f, 5.f, 50, 0.f},  // no push, not even the super
      {"Untagged", 3.f, 5.f, 100, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " push " + std::to_string(c.attackPushPower));
    EnemyFixture f;
    f.hero.attackPushPower = c.attackPushPower;
    f.hero.superPushPower = c.superPushPower;
    f.PlacePlayer({-3.f, 0.f, -4.f});
    EnemyController* e = f.Spawn(false, {0.f, 0.f, 0.f}, &f.counting);
    e->ActivateEnemy();
    f.w.Step(kFrame);
    const glm::vec3 start = e->transform().position();
    // The player stands 5 units off, so the direction is (0.6, 0, 0.8), and a push of 3 must end
    // at (1.8, 2.4) on the ground plane.
    const glm::vec3 away = -Math::Normalized(glm::vec3(-3.f, 0.f, -4.f));
    f.Strike(e, c.tag);
    EXPECT_EQ(e->enemyHP, c.hp);
    EXPECT_EQ(f.events.Count(ParticleType::Hit), c.hp < 100 ? 1 : 0);
    EXPECT_EQ(e->iPushed, c.push > 0.f);
    // Longer than the 0.2 s slide, so the flag has dropped and the position is final when they are
    // read.
    f.w.Advance(0.3f);
    EXPECT_FALSE(e->iPushed);
    // The slide goes through the enemy's controller, which also settles the capsule onto the floor.
    const glm::vec3 moved = e->transform().position() - start;
    EXPECT_LT(glm::length(glm::vec2(moved.x, moved.z) - glm::vec2(away.x, away.z) * c.push), 1e-3f);
    EXPECT_NEAR(moved.y, 0.f, 0.03f);
    EXPECT_NEAR(SliderValue(e), c.hp / 100.f, 1e-5f);
  }
}

// Uses a state whose action counts its runs: the count must stand still for as long as iPushed
// holds and grow by one in the next frame, while attackTimer falls by every frame's time
// throughout.
TEST(EnemyController, PushRestsTheMachineWhileTheTimerKeepsCounting) {
  EnemyFixture f;
  f.PlacePlayer({0.f, 0.f, -4.f});
  EnemyController* e = f.Spawn(false, {0.f, 0.f, 0.f}, &f.counting);
  e->ActivateEnemy();
  f.w.Advance(0.1f);
  const int ranBefore = f.countAct.count;
  // Guards against an empty success: without a running action, the unchanged count during the
  // slide would prove nothing.
  EXPECT_GT(ranBefore, 0);
  f.Strike(e, "LeftAttack");
  ASSERT_TRUE(e->iPushed);
  const int ranAtHit = f.countAct.count;
  const float timerAtHit = e->attackTimer;
  int pushedFrames = 0;
  // The limit of 30 frames keeps a push that never ends from hanging the test; the upper bound
  // below then fails.
  while (e->iPushed && pushedFrames < 30) {
    f.w.Step(kFrame);
    ++pushedFrames;
  }
  EXPECT_EQ(f.countAct.count, ranAtHit) << "no action runs during the slide";
  // The full slide is 12 frames, but the strike itself steps the world, so some of them have
  // already passed when the counting starts.
  EXPECT_GE(pushedFrames, 9);  // the rest of the 0.2 s slide after the frames of the hit
  EXPECT_LE(pushedFrames, 12);
  EXPECT_NEAR(e->attackTimer, timerAtHit - pushedFrames * kFrame, 1e-4f);
  f.w.Step(kFrame);
  EXPECT_EQ(f.countAct.count, ranAtHit + 1) << "the machine resumes once the slide is over";
}

// The push rests the machine but not the sphere's growth. The strike lands once the sphere is out,
// which must then still reach its full size of 7 and hide.
TEST(EnemyController, AReleasedAttackOutlivesAPush) {
  EnemyFixture f;
  f.PlacePlayer({0.f, 0.f, 2.5f});
  EnemyController* e = f.Spawn(false, {0.f, 0.f, 0.f}, &f.machine.attack);
  e->ActivateEnemy();
  f.w.Step(kFrame);
  ASSERT_TRUE(f.w.AdvanceUntil([&] { return Shown(e->closeTrigger); }, 0.5f));
  f.Strike(e, "LeftAttack");
  ASSERT_TRUE(e->iPushed);
  EXPECT_TRUE(Shown(e->closeTrigger));
  ASSERT_TRUE(f.w.AdvanceUntil([&] { return !Shown(e->closeTrigger); }, 0.5f));
  EXPECT_FLOAT_EQ(e->closeTrigger->localScale().x, 7.f);
}

// Raises the player's death while one enemy has a sphere growing and another merely runs its
// counting state, then gives both two seconds in which they must do nothing.
TEST(EnemyController, PlayerDeathFreezesEveryEnemyWithItsBodyShown) {
  EnemyFixture f;
  f.PlacePlayer({0.f, 0.f, 2.5f});
  EnemyController* fighter = f.Spawn(false, {0.f, 0.f, 0.f}, &f.machine.attack);
  EnemyController* waiter = f.Spawn(false, {6.f, 0.f, 0.f}, &f.counting);
  fighter->ActivateEnemy();
  waiter->ActivateEnemy();
  f.w.Step(kFrame);
  ASSERT_TRUE(f.w.AdvanceUntil([&] { return Shown(fighter->closeTrigger); }, 0.5f));

  GameManager::PlayerDieAction.Raise();
  // Taken right after the event, so any later run of the waiting enemy's action shows as a
  // difference.
  const int waiterRuns = f.countAct.count;
  for (EnemyController* e : {fighter, waiter}) {
    EXPECT_FALSE(e->IsActive());
    // Unlike a sleeping enemy, which is inactive and hidden, a stopped one is inactive with body
    // and health bar still visible.
    EXPECT_TRUE(Shown(e->enemyBody));
    EXPECT_TRUE(Shown(e->enemyUI));
  }
  // The sphere already growing still finishes.
  ASSERT_TRUE(f.w.AdvanceUntil([&] { return !Shown(fighter->closeTrigger); }, 0.5f));
  EXPECT_FLOAT_EQ(fighter->closeTrigger->localScale().x, 7.f);

  f.PlacePlayer({0.f, 0.f, -2.5f});
  f.w.Advance(2.f);
  EXPECT_EQ(f.countAct.count, waiterRuns);
  EXPECT_EQ(fighter->attackCounter, 1);
  // The timer has run out and the player is in range, so it is the stop, not the cooldown, that
  // kept the counter at 1.
  EXPECT_LT(fighter->attackTimer, 0.f);
  // Strikes and a late wake-up are ignored.
  f.Strike(fighter, "SuperAttack");
  EXPECT_EQ(fighter->enemyHP, 100);
  fighter->ActivateEnemy();
  EXPECT_FALSE(fighter->IsActive());
}

TEST(EnemyController, DeathRunsItsSequenceInOrderAndIsAnnouncedOnce) {
  EnemyFixture f;
  // Without a push no slide mixes with the death sequence.
  f.hero.attackPushPower = 0.f;
  f.PlacePlayer({0.f, 0.f, -4.f});
  EnemyController* e = f.Spawn(false, {0.f, 0.f, 0.f}, &f.counting);
  e->ActivateEnemy();
  f.w.Step(kFrame);
  f.vibrator().ClearRecord();

  // The state of the world in the middle of the death call. Only taken has a default, so the
  // others may be read only after it is known that the callback ran. The values are filled by
  // position and must follow the order of these fields.
  struct Snapshot {
    bool taken = false, uiShown, active, bodyTweening, controllerOn, volumesShown;
    int dieParticles, sounds, vibrations;
  } at;
  f.events.onDeath = [&] {
    at = {true,
          Shown(e->enemyUI),
          e->IsActive(),
          Tween::IsTweening(*e->enemyBody),
          e->characterController->enabled(),
          Shown(e->triggersContainer),
          f.events.Count(ParticleType::EnemyDie),
          static_cast<int>(f.events.sounds.size()),
          static_cast<int>(f.vibrator().record().size())};
  };
  // Three strikes of 30 leave 10 of 100; the fourth overshoots and must stop at 0.
  for (int hit = 0; hit < 3; ++hit) f.Strike(e, "RightAttack");
  EXPECT_EQ(e->enemyHP, 10);
  EXPECT_EQ(f.events.deaths, 0);
  EXPECT_TRUE(e->IsActive());

  // Counted after the three harmless strikes, so the indices below point at the effects of the
  // killing one alone.
  const size_t before = f.events.particles.size();
  f.Strike(e, "RightAttack");
  EXPECT_EQ(e->enemyHP, 0);
  ASSERT_EQ(f.events.deaths, 1);
  ASSERT_TRUE(at.taken);
  // Inside the announcement: health bar hidden and no longer active; nothing after that has run yet.
  EXPECT_FALSE(at.uiShown);
  EXPECT_FALSE(at.active);
  EXPECT_FALSE(at.bodyTweening);
  EXPECT_TRUE(at.controllerOn);
  EXPECT_TRUE(at.volumesShown);
  EXPECT_EQ(at.dieParticles, 0);
  EXPECT_EQ(at.sounds, 0);
  EXPECT_EQ(at.vibrations, 0);
  // Afterwards: shrink, death effect, then the strike's own hit effect; 30 ms vibration; collider and
  // volumes off; the death sound at the root.
  ASSERT_EQ(f.events.particles.size(), before + 2);
  EXPECT_EQ(f.events.particles[before].second, ParticleType::EnemyDie);
  // The hit effect comes last because the whole death runs inside the handling of the damage,
  // before the strike goes on to its own effect.
  EXPECT_EQ(f.events.particles[before + 1].second, ParticleType::Hit);
  ASSERT_EQ(f.vibrator().record().size(), 1u);
  EXPECT_EQ(f.vibrator().record()[0].milliseconds, 30);
  EXPECT_FALSE(e->characterController->enabled());
  EXPECT_FALSE(Shown(e->triggersContainer));
  ASSERT_EQ(f.events.sounds.size(), 1u);
  EXPECT_EQ(f.events.sounds[0].first, SoundType::EnemyDeath);
  EXPECT_LT(glm::length(f.events.sounds[0].second - e->transform().position()), 1e-4f);
  EXPECT_TRUE(Shown(e->enemyBody));

  // Enough for the shrink to end. The object stays alive with its body at scale zero; nothing
  // destroys it here.
  f.w.Advance(0.35f);
  EXPECT_FLOAT_EQ(e->enemyBody->localScale().x, 0.f);
  EXPECT_FLOAT_EQ(SliderValue(e), 0.f);
  EXPECT_TRUE(e->gameObject().IsAlive());
  // A dead enemy ignores strikes: no second death, no effect.
  const size_t after = f.events.particles.size();
  f.Strike(e, "SuperAttack");
  EXPECT_EQ(f.events.deaths, 1);
  EXPECT_EQ(f.events.particles.size(), after);
  EXPECT_EQ(e->enemyHP, 0);
}

TEST(EnemyController, DamageBeyondHealthStopsAtZero) {
  EnemyFixture f;
  f.hero.superPower = 1000;
  EnemyController* e = f.Spawn(false, {0.f, 0.f, 0.f}, &f.counting);
  e->ActivateEnemy();
  f.w.Step(kFrame);
  f.Strike(e, "SuperAttack");
  EXPECT_EQ(e->enemyHP, 0);
  EXPECT_EQ(f.events.deaths, 1);
}

TEST(EnemyController, StrikesWhileAsleepDeadOrStoppedAreIgnored) {
  enum class When { Asleep, Dead, Stopped };
  for (When when : {When::Asleep, When::Dead, When::Stopped}) {
    SCOPED_TRACE(static_cast<int>(when));
    EnemyFixture f;
    f.PlacePlayer({0.f, 0.f, -4.f});
    EnemyController* e = f.Spawn(false, {0.f, 0.f, 0.f}, &f.counting);
    // Gives every case one frame asleep before it is woken, or left sleeping.
    f.w.Step(kFrame);
    if (when != When::Asleep) e->ActivateEnemy();
    if (when == When::Dead) {
      f.hero.attackPower = 100;
      f.Strike(e, "LeftAttack");
      ASSERT_EQ(e->enemyHP, 0);
      EXPECT_TRUE(e->iPushed) << "the killing strike still pushes";
      // Waits out the slide of the killing strike; otherwise the position taken below would still
      // be changing and the check for no movement would fail.
      f.w.Advance(0.3f);
    }
    if (when == When::Stopped) GameManager::PlayerDieAction.Raise();
    const glm::vec3 pos = e->transform().position();
    const int hp = e->enemyHP;
    const size_t particles = f.events.particles.size();
    f.Strike(e, "LeftAttack");
    f.Strike(e, "SuperAttack");
    EXPECT_EQ(e->enemyHP, hp);
    EXPECT_EQ(f.events.particles.size(), particles);
    EXPECT_FALSE(e->iPushed);
    EXPECT_LT(glm::length(e->transform().position() - pos), 1e-4f);
    EXPECT_EQ(f.events.deaths, when == When::Dead ? 1 : 0);
  }
}

TEST(EnemyController, CoinBoxShoveRule) {
  struct Case {
    // The box gets the horizontal part of the move direction times 10 and never a vertical speed:
    // (0.6, -0.29, 0.8) gives (6, 0, 8). A downward part of -0.3 already refuses the shove while
    // -0.29 passes, and boxes are told apart by tag alone.
    const char* tag;
    glm::vec3 moveDirection;
    glm::vec3 velocity;
  } cases[] = {
      {"CoinBox", {1.f, 0.f, 0.f}, {10.f, 0.f, 0.f}},
      {"CoinBox", {0.6f, -0.29f, 0.8f}, {6.f, 0.f, 8.f}},
      {"CoinBox", {0.f, -0.3f, 1.f}, {0.f, 0.f, 0.f}},  // coming down onto it
      {"CoinBox", {0.f, -1.f, 0.f}, {0.f, 0.f, 0.f}},
      {"Wall", {1.f, 0.f, 0.f}, {0.f, 0.f, 0.f}},
  };
  EnemyFixture f;
  EnemyController* e = f.Spawn(false, {0.f, 0.f, 0.f}, &f.counting);
  for (const Case& c : cases) {
    GameObject* box = f.w.scene().CreateGameObject("Box");
    box->tag = c.tag;
    // Placed well away from the enemy, so that the hit built by hand below is the only thing that
    // can move it.
    box->transform().SetPosition({10.f, 0.5f, 10.f});
    auto* collider = box->AddComponent<BoxCollider>();
    auto* body = box->AddComponent<Rigidbody>();
    ControllerHit hit;
    hit.collider = collider;
    hit.gameObject = box;
    hit.moveDirection = c.moveDirection;
    // The enemy was never activated: the shove rule does not depend on its being awake.
    e->OnControllerColliderHit(hit);
    EXPECT_LT(glm::length(body->velocity() - c.velocity), 1e-4f) << c.tag << " " << c.moveDirection.y;
    f.w.scene().Destroy(box);
    f.w.Step(kFrame);
  }
}

// The counterpart with a real collision: the enemy chases a player at z = 15 and the box stands in
// its way at z = 2. The box must pass z = 4 within a second and stay ahead of the walker.
TEST(EnemyController, WalkingIntoACoinBoxSendsItAhead) {
  EnemyFixture g;
  g.PlacePlayer({0.f, 0.f, 15.f});
  GameObject* box = g.w.scene().CreateGameObject("CoinBox");
  box->tag = "CoinBox";
  box->transform().SetPosition({0.f, 0.5f, 2.f});
  box->AddComponent<BoxCollider>();
  box->AddComponent<Rigidbody>();
  EnemyController* walker = g.Spawn(false, {0.f, 0.f, 0.f}, &g.machine.chase);
  walker->ActivateEnemy();
  ASSERT_TRUE(g.w.AdvanceUntil([&] { return box->transform().position().z > 4.f; }, 1.f));
  EXPECT_LT(walker->transform().position().z, box->transform().position().z);
}

// Builds a room by hand with one melee and one shooting enemy, each killed by a single strike, and
// counts the battle-end event. It must come with the second death and not with the first.
TEST(EnemyController, TheRoomsBattleEndsWithItsLastEnemy) {
  EnemyFixture f;
  f.hero.attackPower = 100;
  f.hero.attackPushPower = 0.f;
  Scene& s = f.w.scene();
  GameObject* room = s.CreateGameObject("Room");
  // Kept inactive until its container and both enemies are in place, because the room collects its
  // enemies when it is switched on.
  room->SetActive(false);
  auto* pc = room->AddComponent<PlatformController>();
  pc->platformType = PlatformType::Regular;
  GameObject* enemies = s.CreateGameObject("Enemies", &room->transform());
  pc->enemiesContainer.Set(&enemies->transform());
  GameObject* a = s.Instantiate(*f.closeTemplate, {-3.f, EnemyFixture::kFloorY, 5.f}, kIdentity, &enemies->transform());
  GameObject* b = s.Instantiate(*f.distanceTemplate, {3.f, EnemyFixture::kFloorY, 5.f}, kIdentity, &enemies->transform());
  room->SetActive(true);
  ASSERT_EQ(pc->enemies.size(), 2u);

  struct Battle {
    int ended = 0;
    void OnEnd() { ++ended; }
  } battle;
  // The event is static and outlives this test, while battle is a local. It must be removed before
  // the end, so the checks in between are EXPECTs: a failing ASSERT would return early and leave a
  // handler to a dead object.
  PlatformController::CompliteBattleAction.Add(&battle, &Battle::OnEnd);
  pc->SetActivePlatform();
  pc->ClosePlatform();
  auto* ea = a->GetComponent<EnemyController>();
  auto* eb = b->GetComponent<EnemyController>();
  EXPECT_TRUE(ea->IsActive());
  EXPECT_TRUE(eb->IsActive());
  f.w.Step(kFrame);
  f.Strike(ea, "LeftAttack");
  EXPECT_EQ(battle.ended, 0);
  f.Strike(eb, "LeftAttack");
  EXPECT_EQ(battle.ended, 1);
  EXPECT_EQ(f.events.deaths, 2);
  PlatformController::CompliteBattleAction.Remove(&battle, &Battle::OnEnd);
}

TEST(EnemyController, WithoutItsCatalogueRecordItNeverWakes) {
  EnemyFixture f;
  std::vector<std::string> lines;
  const int sink = Log::AddSink([&](std::string_view l) { lines.emplace_back(l); });
  Log::SetQuiet(true);
  // Changed on the template, before spawning, so the copy already starts with a type for which the
  // catalogue has no record.
  f.closeTemplate->GetComponent<EnemyController>()->enemyType = EnemyType::Brander;
  EnemyController* e = f.Spawn(false, {0.f, 0.f, 0.f});
  Log::SetQuiet(false);
  // The sink holds a reference to the local lines, so it has to go before they do.
  Log::RemoveSink(sink);
  EXPECT_EQ(e->ConcreteEnemy(), nullptr);
  int ours = 0;
  for (const std::string& l : lines)
    if (l.find("ENEMIES:") != std::string::npos) {
      ++ours;
      EXPECT_NE(l.find("Brander"), std::string::npos) << l;
    }
  // One message per enemy, naming its type; repeating it would count as a failure too.
  EXPECT_EQ(ours, 1);
  e->ActivateEnemy();
  EXPECT_FALSE(e->IsActive()) << "a room must not wait for an enemy that cannot fight";
  f.w.Advance(0.2f);
}

TEST(EnemyController, AProjectileInFlightGoesWithItsEnemy) {
  EnemyFixture f;
  f.PlacePlayer({0.f, 0.f, 8.f});
  EnemyController* e = f.Spawn(true, {0.f, 0.f, 0.f}, &f.machine.attack);
  e->ActivateEnemy();
  f.w.Step(kFrame);
  // Once detached, the container is no longer below the enemy, so destroying the enemy's object
  // alone would not take it along. The enemy has to remove it itself.
  ASSERT_TRUE(f.w.AdvanceUntil([&] { return e->distanceTriggerContainer->parent() == nullptr; }, 0.5f));
  // A separate reference, since the enemy's own field cannot be read after the enemy is gone. It
  // turns false when the object it names is destroyed.
  Ref<Transform> container(e->distanceTriggerContainer.Get());
  f.w.scene().Destroy(&e->gameObject());
  f.w.Advance(0.6f);  // past the flight's end: its completion must not reach the destroyed enemy
  EXPECT_FALSE(container);
}

TEST(EnemyController, ADeadEnemyReleasesNoAttackAndItsShotInFlightGoesOff) {
  // Killed on the given frame after its attack started: the wind-up ends on frame 6 (0.1 s).
  struct Case {
    const char* name;
    bool distance;
    int killFrame;
  } cases[] = {{"close attacker killed in its wind-up", false, 2},
               {"shooter killed in its wind-up", true, 2},
               {"shooter killed with its shot in flight", true, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyFixture f;
    f.hero.attackPower = 100;
    f.hero.attackPushPower = 0.f;
    f.PlacePlayer({0.f, 0.f, c.distance ? 8.f : 2.5f});
    EnemyController* e = f.Spawn(c.distance, {0.f, 0.f, 0.f}, &f.machine.attack);
    e->ActivateEnemy();
    f.w.Step(kFrame);  // frame 0: the attack starts
    // attackCounter counts close attacks only, so a shooter that has just begun its attack still
    // shows 0.
    ASSERT_EQ(c.distance ? 0 : 1, e->attackCounter);
    for (int k = 1; k < c.killFrame; ++k) f.w.Step(kFrame);
    // Taken before the strike, so the sound of a shot already released is left out and only
    // releases after the death are counted.
    const size_t attackSounds = f.events.sounds.size();
    f.Strike(e, "RightAttack");  // two frames
    ASSERT_EQ(e->enemyHP, 0);
    f.w.Advance(1.5f);  // past the release and the whole flight
    EXPECT_TRUE(f.events.damage.empty()) << "nothing reached the player";
    int releases = 0;
    for (size_t i = attackSounds; i < f.events.sounds.size(); ++i)
      releases += f.events.sounds[i].first != SoundType::EnemyDeath;
    EXPECT_EQ(releases, 0);
    EXPECT_FALSE(e->closeTrigger->gameObject().activeInHierarchy());
    EXPECT_FALSE(e->distanceTrigger->gameObject().activeInHierarchy());
    // Holds in all three cases: a shot in flight is brought back, and one never released has not
    // left.
    EXPECT_EQ(e->distanceTriggerContainer->parent(), e->triggersContainer.Get());
  }
}

TEST(EnemyController, APlayerAboveOrBelowIsFacedOnTheGroundPlane) {
  // A melee enemy two units from the player, who stands on a step of the given height: it faces the
  // player on the ground plane and so attacks, whatever the height.
  for (float height : {0.f, 0.3f, 0.5f, 1.0f, -1.0f}) {
    SCOPED_TRACE(height);
    EnemyFixture f;
    f.PlacePlayer({0.f, height, 2.f});
    EnemyController* e = f.Spawn(false, {0.f, 0.f, 0.f});
    e->ActivateEnemy();
    // At one attack per second, three seconds leave ample room for the two required. An enemy that
    // included the height in its angle would keep turning and never get there.
    f.w.Advance(3.f);
    EXPECT_NEAR(e->ToPlayerAngle(), 0.f, 1e-3f);
    EXPECT_GE(e->attackCounter, 2) << "turning in place instead of attacking";
  }
}

namespace {
// Answers the same whatever the enemy's situation, so each row of the table alone determines which
// side of a transition is taken.
struct FixedDecision final : EnemyDecision {
  bool answer;
  explicit FixedDecision(bool a) : answer(a) {}
  const char* AssetTypeName() const override { return "FixedDecision"; }
  bool Decide(const IEnemyBrain&) const override { return answer; }
};
}  // namespace

TEST(EnemyController, TransitionsThroughTheRealControllerKeepTheRemainRule) {
  // The state machine's own tests drive a scripted enemy; here the same table runs through the
  // controller's transition, which is what the game uses.
  EnemyFixture f;
  EnemyController* e = f.Spawn(false, {0.f, 0.f, 0.f}, &f.counting);
  EnemyState start, a, b;
  // Only the two target states get a path, because the check that the path follows is made only
  // when the state has changed.
  a.assetPath = "states/A.json";
  b.assetPath = "states/B.json";
  // A marker meaning no change: a transition that yields it leaves currentState as it is, and it
  // must never become the current state itself.
  EnemyState* remain = e->remainState.Get();
  ASSERT_NE(remain, nullptr);
  FixedDecision yes(true), no(false);
  auto make = [](const EnemyDecision* d, EnemyState* t, EnemyState* fs) {
    EnemyTransition tr;
    tr.decision.Set(const_cast<EnemyDecision*>(d));
    tr.trueState.Set(t);
    tr.falseState.Set(fs);
    return tr;
  };
  struct Case {
    const char* name;
    // All transitions are evaluated in order without stopping at the first that fires. In the
    // first row currentState goes from start to a and then to b, so the later one wins; in the
    // second, the later remain does not undo the change to a.
    std::vector<EnemyTransition> transitions;
    EnemyState* expected;
  };
  const Case cases[] = {
      {"two fire toward different states: the later wins", {make(&yes, &a, remain), make(&yes, &b, remain)}, &b},
      {"a later remain leaves the earlier change", {make(&yes, &a, remain), make(&no, &b, remain)}, &a},
      {"false side is taken when the answer is no", {make(&no, remain, &b)}, &b},
      {"only remain: no change", {make(&yes, remain, remain)}, &start},
      {"a transition to no state is a data fault: no change", {make(&yes, nullptr, nullptr)}, &start},
      {"no transitions: stays for good", {}, &start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start.transitions = c.transitions;
    // Set anew for each row, since the row before may have left the enemy in another state.
    e->currentState.Set(&start);
    // Runs the table once directly, without a world frame, so exactly one pass over the
    // transitions is judged.
    start.UpdateState(*e);
    EXPECT_EQ(e->currentState.Get(), c.expected);
    if (c.expected != &start) EXPECT_EQ(e->currentState.Base().path, c.expected->assetPath) << "the path follows";
  }
}
