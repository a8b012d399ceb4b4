// The attack cycle and its timing, the strike volumes' flights and hits, health, damage and death.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PlayerRig.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "presentation/SoundManager.h"

namespace {
constexpr float kFrame = 1.f / 60.f;

// Sound requests in the order made, with the engine time of each.
struct SoundLog {
  struct Entry {
    float time;
    SoundType sound;
  };
  std::vector<Entry> entries;
  SoundLog() { SoundManager::PlaySomeSoundOnce.Add(this, &SoundLog::Heard); }
  ~SoundLog() { SoundManager::PlaySomeSoundOnce.Remove(this, &SoundLog::Heard); }
  void Heard(SoundType s) { entries.push_back({Time::time, s}); }
  std::vector<float> Times(SoundType s, float origin) const {
    std::vector<float> out;
    for (const Entry& e : entries)
      if (e.sound == s) out.push_back(e.time - origin);
    return out;
  }
};

struct DeathLog {
  int deaths = 0;
  DeathLog() { GameManager::PlayerDieAction.Add(this, &DeathLog::Died); }
  ~DeathLog() { GameManager::PlayerDieAction.Remove(this, &DeathLog::Died); }
  void Died() { ++deaths; }
};

// Records every trigger volume that enters it, by tag.
class HitProbe : public Component {
  GAME_COMPONENT(HitProbe)

 public:
  std::vector<std::string> tags;
  void OnTriggerEnter(Collider& other) override { tags.push_back(other.gameObject().tag); }
  int Count(const char* tag) const { return int(std::count(tags.begin(), tags.end(), std::string(tag))); }
};

// An enemy stand-in that a hand strike pushes as an enemy does: away from the hero by the hero's push
// distance, over 0.2 s with the default ease (fast first), from the moment the volume enters it.
class PushedProbe : public Component {
  GAME_COMPONENT(PushedProbe)

 public:
  float push = 0.f;
  glm::vec3 away{0.f, 0.f, 1.f};
  int hits = 0;
  void OnTriggerEnter(Collider& other) override {
    if (!other.gameObject().CompareTag(Tags::RightAttack) && !other.gameObject().CompareTag(Tags::LeftAttack)) return;
    ++hits;
    const glm::vec3 from = transform().position();
    Transform* t = &transform();
    Tween::Float(0.f, 1.f, 0.2f, [t, from, this](float k) { t->SetPosition(from + away * push * k); }, this);
  }
};

// An enemy's body as the strikes meet it: a capsule moved by its transform.
GameObject* StandIn(PlayerRig& rig, const std::string& name, glm::vec3 at, float radius = 0.5f) {
  GameObject* e = rig.MakeMark(name, at, Tags::Enemy);
  auto* capsule = e->AddComponent<CapsuleCollider>();
  capsule->radius = radius;
  capsule->height = 2.f;
  capsule->center = {0.f, 1.f, 0.f};
  e->AddComponent<Rigidbody>()->isKinematic = true;
  return e;
}

// The hand-strike values of the shipped heroes: distance, flight time, push.
struct StrikeValues {
  const char* hero;
  float distance, flight, push;
};
constexpr StrikeValues kShippedStrikes[] = {{"Brawn", 7.f, 0.35f, 2.f},       {"Stormcaller", 14.f, 0.45f, 2.f},
                                            {"Vanguard", 11.f, 0.4f, 2.5f},   {"Ironclad", 6.f, 0.3f, 2.5f},
                                            {"Bulwark", 12.f, 0.35f, 1.5f},   {"Titan", 9.f, 0.4f, 2.f},
                                            {"Venomite", 5.f, 0.2f, 1.f},     {"Stalker", 18.f, 0.35f, 1.5f}};

}  // namespace

// The worked timeline with the default hero values and an enemy targeted throughout: right-hand
// strikes start at 0, 0.5, 1.0, 1.5 and release 0.1 s later, the super attack starts at 2.0 and
// releases at 2.2, the hero stands from 2.2 to 2.7 with its timer frozen at 0.3, the next strike
// starts at 3.0. A start waits for the first frame whose check finds the timer at or below zero, so
// each interval is the duration plus at most one frame; at 1000 frames a second the drift over the
// six starts and the stand-still stays within about ten milliseconds.
TEST(AttackCycle, WorkedTimeline) {
  constexpr float kFine = 0.001f;
  constexpr float kSlack = 12.f * kFine;  // up to a frame per start and per stand-still edge
  PlayerRig rig;
  rig.hero(0).heroAttackSound = SoundType::NulkAttack;
  rig.hero(0).heroSuperAttackSound = SoundType::NulkSuperAttack;
  rig.PlayHero(0);
  SoundLog sounds;
  const glm::vec3 p = rig.root->transform().position();
  GameObject* enemy = rig.MakeMark("Enemy", p + glm::vec3(0.f, 0.f, 40.f), Tags::Enemy);
  rig.Offer(enemy, TargetType::Enemy);
  rig.pc->attackTimer = 0.f;

  std::vector<float> starts, barsBefore, stillFrom, stillTo, frozenTimers;
  std::vector<int> counters;
  float origin = -1.f, lastTimer = rig.pc->attackTimer, lastBar = 0.f;
  bool lastMove = rig.pc->canMove;
  while (origin < 0.f || Time::time - origin < 3.2f) {
    rig.w.Step(kFine);
    if (rig.pc->attackTimer > lastTimer) {
      if (origin < 0.f) origin = Time::time;
      starts.push_back(Time::time - origin);
      counters.push_back(rig.pc->attackCounter);
      barsBefore.push_back(lastBar);
    }
    if (lastMove && !rig.pc->canMove) stillFrom.push_back(Time::time - origin);
    if (!lastMove && rig.pc->canMove) stillTo.push_back(Time::time - origin);
    if (!rig.pc->canMove) frozenTimers.push_back(rig.pc->attackTimer);
    lastTimer = rig.pc->attackTimer;
    lastMove = rig.pc->canMove;
    lastBar = rig.specialSlider->value();
  }
  auto expectTimes = [&](const std::vector<float>& got, const std::vector<float>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_GE(got[i], want[i] - kFine * 0.5f) << what << " #" << i;
      EXPECT_LE(got[i], want[i] + kSlack) << what << " #" << i;
    }
  };
  expectTimes(starts, {0.f, 0.5f, 1.0f, 1.5f, 2.0f, 3.0f}, "attack starts");
  EXPECT_EQ(counters, (std::vector<int>{1, 2, 3, 4, 0, 1}));
  expectTimes(sounds.Times(SoundType::NulkAttack, origin), {0.1f, 0.6f, 1.1f, 1.6f, 3.1f}, "strike releases");
  expectTimes(sounds.Times(SoundType::NulkSuperAttack, origin), {2.2f}, "super release");
  // Each bar tween (0.3 s) has ended before the next start: one share per strike, empty at the super.
  const std::vector<float> bars{0.25f, 0.5f, 0.75f, 1.f, 0.f};
  ASSERT_EQ(barsBefore.size(), 6u);
  for (size_t i = 0; i < bars.size(); ++i) EXPECT_NEAR(barsBefore[i + 1], bars[i], 1e-4f) << i;
  expectTimes(stillFrom, {2.2f}, "stand-still begins");
  expectTimes(stillTo, {2.7f}, "stand-still ends");
  ASSERT_FALSE(frozenTimers.empty());
  for (float t : frozenTimers) EXPECT_NEAR(t, 0.3f, 2.f * kFine);
  EXPECT_NEAR(frozenTimers.front(), frozenTimers.back(), 1e-6f) << "frozen, not counting";
  EXPECT_TRUE(rig.TakeTrigger(rig.pc->superAttackKey));
}

// At the game's 60 frames a second the rule is the same: a start comes on the frame after the one
// whose countdown reached zero, so a 0.5 s duration gives 31-frame intervals.
TEST(AttackCycle, AtSixtyFramesAStartComesOnTheFirstFrameThatSeesTheTimerRunOut) {
  PlayerRig rig;
  rig.PlayHero(0);
  GameObject* enemy = rig.MakeMark("Enemy", rig.root->transform().position() + glm::vec3(0.f, 0.f, 40.f), Tags::Enemy);
  rig.Offer(enemy, TargetType::Enemy);
  rig.pc->attackTimer = 0.f;
  std::vector<int> startFrames;
  float lastTimer = 0.f;
  for (int frame = 0; frame < 100; ++frame) {
    const float before = rig.pc->attackTimer;
    rig.w.Step(kFrame);
    if (rig.pc->attackTimer > lastTimer) {
      EXPECT_LE(before, 0.f) << "a start only when the timer had run out";
      startFrames.push_back(frame);
    } else {
      EXPECT_NEAR(rig.pc->attackTimer, before - kFrame, 1e-6f);
    }
    lastTimer = rig.pc->attackTimer;
  }
  ASSERT_GE(startFrames.size(), 3u);
  EXPECT_EQ(startFrames[1] - startFrames[0], 31);
  EXPECT_EQ(startFrames[2] - startFrames[1], 31);
}

// Hand order per hero kind: a two-handed hero with three strikes per cycle goes R, L, R, super, R.
TEST(AttackCycle, HandOrderFollowsTheCounter) {
  struct Case {
    bool twoHands;
    int count;
    const char* order;
  };
  for (const Case& c : {Case{true, 3, "RLRSR"}, Case{false, 3, "RRRSR"}, Case{true, 4, "RLRLSRL"},
                        Case{true, 1, "RSRS"}, Case{false, 0, "SSS"}}) {
    PlayerRig rig;
    rig.hero(0).hasTwoAttack = c.twoHands;
    rig.hero(0).normalAttackCount = c.count;
    rig.PlayHero(0);
    rig.OfferNothing();
    std::string got;
    for (size_t i = 0; i < std::string(c.order).size(); ++i) {
      rig.pc->attackTimer = 0.f;
      Joystick::PointerUpAction.Raise();
      const bool r = rig.TakeTrigger(rig.pc->firstAttackKey), l = rig.TakeTrigger(rig.pc->secondAttackKey),
                 s = rig.TakeTrigger(rig.pc->superAttackKey);
      EXPECT_EQ(int(r) + int(l) + int(s), 1);
      got += r ? 'R' : l ? 'L' : 'S';
      // Each strike's volume: the left hand's container flies for 'L', the right's for 'R'.
      rig.w.Advance(0.12f);
      if (r) {
        EXPECT_TRUE(rig.rightCollider->enabled()) << got;
      }
      if (l) {
        EXPECT_TRUE(rig.leftCollider->enabled()) << got;
      }
      rig.w.Advance(0.7f);  // flights and super stand-stills end before the next step
    }
    EXPECT_EQ(got, c.order) << "twoHands " << c.twoHands << " count " << c.count;
  }
}

// A strike: released after the wind-up from the strike pose, the volume leaves the hero and flies its
// distance along the facing at release, in world space, collider on only during the flight; the thrown
// object shows at the mirrored offset in the right hand and vanishes at the end.
TEST(StrikeVolume, FliesFromTheReleasePoseInWorldSpace) {
  PlayerRig rig;
  rig.hero(0).hasObbjectInHand = true;
  rig.PlayHero(0);
  rig.OfferNothing();
  rig.pc->canMove = false;  // the hero stays put; only the strike runs
  rig.body->SetRotation(Math::Euler(0.f, 90.f, 0.f));  // facing east
  GameObject* rock = rig.pc->currencyAttackObjectRight.Get();
  ASSERT_NE(rock, nullptr);
  GameObject* held = rig.pc->currencyHeroSkin->GetObjectInHand();
  ASSERT_NE(held, nullptr);
  rig.pc->Attack();
  rig.w.Advance(0.1f + kFrame * 0.5f);
  // Released: detached, on the strike pose, collider on, rock shown with the mirrored x.
  EXPECT_EQ(rig.rightContainer->parent(), nullptr);
  const glm::vec3 pose = rig.triggers->position();
  EXPECT_NEAR(glm::length(rig.rightContainer->position() - pose), 0.f, 1e-4f);
  EXPECT_TRUE(rig.rightCollider->enabled());
  EXPECT_TRUE(rock->activeSelf());
  EXPECT_EQ(rock->transform().localScale(), glm::vec3(1.f));
  const glm::vec3 off = rig.hero(0).attackObjectOffset;
  EXPECT_EQ(rock->transform().localPosition(), glm::vec3(-off.x, off.y, off.z));
  EXPECT_EQ(rig.pc->tmpPosition, glm::vec3(-off.x, off.y, off.z));
  // Turning the hero now does not steer the flight.
  rig.body->SetRotation(Math::Euler(0.f, -90.f, 0.f));
  rig.w.Advance(0.25f);
  // InSine: slow at first; half-way through the time it has gone 1 - cos(pi/4) of the way.
  EXPECT_NEAR(rig.rightTrigger->localPosition().z, 10.f * (1.f - std::cos(3.14159265f / 4.f)), 0.3f);
  EXPECT_NEAR(glm::length(held->transform().localScale()), 0.f, 1e-4f) << "held object hidden";
  rig.w.Advance(0.26f);
  EXPECT_NEAR(rig.rightTrigger->localPosition().z, 10.f, 1e-4f);
  const glm::vec3 end = rig.rightTrigger->position();
  EXPECT_NEAR(end.x - pose.x, 10.f, 1e-3f);
  EXPECT_NEAR(end.z - pose.z, 0.f, 1e-3f);
  EXPECT_FALSE(rig.rightCollider->enabled());
  EXPECT_FALSE(rock->activeSelf());
  EXPECT_EQ(rock->transform().localScale(), glm::vec3(0.f));
  rig.w.Advance(0.11f);
  EXPECT_NEAR(glm::length(held->transform().localScale() - glm::vec3(1.f)), 0.f, 1e-4f) << "held object back";
  // The container stays detached until the next strike on that hand re-snaps it.
  EXPECT_EQ(rig.rightContainer->parent(), nullptr);
  rig.body->SetRotation(Math::Euler(0.f, 0.f, 0.f));
  rig.pc->attackTimer = 0.f;
  rig.pc->Attack();
  rig.w.Advance(0.1f + kFrame * 0.5f);
  EXPECT_NEAR(glm::length(rig.rightContainer->position() - rig.triggers->position()), 0.f, 1e-4f);
}

// With the default values the next wind-up of a single-hand hero starts while the previous flight
// runs: both tweens drive the same local z and each completion runs when its own tween ends, so the
// second strike is released and flies.
TEST(StrikeVolume, OverlappingWindUpAndFlightEachComplete) {
  PlayerRig rig;
  rig.hero(0).heroAttackSound = SoundType::NulkAttack;
  rig.PlayHero(0);
  SoundLog sounds;
  rig.OfferNothing();
  rig.pc->canMove = false;
  rig.pc->Attack();
  rig.w.Advance(0.5f);
  rig.pc->attackTimer = 0.f;
  rig.pc->Attack();  // at 0.5 s: the first flight runs until 0.6 s
  rig.w.Advance(0.1f + kFrame * 0.5f);
  EXPECT_EQ(sounds.Times(SoundType::NulkAttack, 0.f).size(), 2u);
  EXPECT_TRUE(rig.rightCollider->enabled()) << "the old flight's end came first, the new release after";
  EXPECT_LT(rig.rightTrigger->localPosition().z, 1.f);
  rig.w.Advance(0.5f);
  EXPECT_NEAR(rig.rightTrigger->localPosition().z, 10.f, 1e-4f);
  EXPECT_FALSE(rig.rightCollider->enabled());
}

// The volumes hit through triggers: an enemy in the way is entered by the flying right-hand volume
// and by the growing super sphere, each recognised by its tag.
TEST(StrikeVolume, HitsEnemiesThroughTriggersByTag) {
  PlayerRig rig;
  rig.hero(0).normalAttackCount = 1;
  rig.PlayHero(0);
  rig.OfferNothing();
  rig.pc->canMove = false;
  const glm::vec3 p = rig.root->transform().position();
  GameObject* enemy = rig.MakeMark("Enemy", p + glm::vec3(0.f, 0.f, 3.f), Tags::Enemy);
  auto* box = enemy->AddComponent<BoxCollider>();
  box->size = {1.f, 2.f, 1.f};
  enemy->AddComponent<Rigidbody>()->isKinematic = true;
  auto* probe = enemy->AddComponent<HitProbe>();
  rig.pc->Attack();
  rig.w.Advance(0.7f);
  EXPECT_EQ(probe->Count(Tags::RightAttack), 1);
  EXPECT_EQ(probe->Count(Tags::SuperAttack), 0);
  rig.pc->attackTimer = 0.f;
  rig.pc->Attack();  // the super: wind-up 0.2 s, grows to 7 in 0.3 s
  rig.w.Advance(0.2f + kFrame * 0.5f);
  EXPECT_TRUE(rig.superTrigger->gameObject().activeSelf());
  rig.w.Advance(0.35f);
  EXPECT_FALSE(rig.superTrigger->gameObject().activeSelf());
  EXPECT_NEAR(rig.superTrigger->localScale().x, 7.f, 1e-4f);
  EXPECT_EQ(probe->Count(Tags::SuperAttack), 1);
  EXPECT_EQ(probe->Count(Tags::RightAttack), 1);
}

// The volume eases in slowly while the push it causes starts fast, so the enemy slides out ahead of it
// and the volume catches it again. Each strike still damages and pushes an enemy once: for every
// shipped hero's strike and the distances where melee enemies stand to attack. The next strike hits
// again.
TEST(StrikeVolume, OneStrikeHitsAnEnemyOnceHoweverThePushAndTheFlightInterleave) {
  for (const StrikeValues& v : kShippedStrikes) {
    for (float ahead : {2.f, 2.2f, 2.4f}) {
      SCOPED_TRACE(std::string(v.hero) + " at " + std::to_string(ahead));
      PlayerRig rig;
      rig.hero(0).attackDistance = v.distance;
      rig.hero(0).attackSpeed = v.flight;
      rig.hero(0).attackPushPower = v.push;
      rig.hero(0).normalAttackCount = 10;
      rig.PlayHero(0);
      rig.OfferNothing();
      rig.pc->canMove = false;  // the hero stays put, facing +z
      rig.rightCollider->radius = 1.1f;  // the shipped hand volume and the smallest melee enemy
      const glm::vec3 stand = rig.root->transform().position() + glm::vec3(0.f, 0.f, ahead);
      GameObject* enemy = StandIn(rig, "Enemy", stand, 0.55f);
      auto* probe = enemy->AddComponent<PushedProbe>();
      probe->push = v.push;
      rig.pc->Attack();
      rig.w.Advance(0.1f + v.flight + 0.2f);
      EXPECT_EQ(probe->hits, 1);
      // Back in reach of the next strike, which is a new one.
      enemy->transform().SetPosition(stand);
      rig.w.Step();
      rig.pc->attackTimer = 0.f;
      rig.pc->Attack();
      rig.w.Advance(0.1f + v.flight + 0.2f);
      EXPECT_EQ(probe->hits, 2);
    }
  }
}

// A phone drops frames: the fastest strike flies several of its own sizes between two frames at 15
// frames a second. It still hits every enemy along its way, the same ones at 15, 30, 60 and 120 frames
// a second, and none beside its way or beyond its reach.
TEST(StrikeVolume, AStrikeHitsTheSameEnemiesAtEveryFrameRate) {
  const StrikeValues& fastest = kShippedStrikes[7];
  for (float fps : {15.f, 30.f, 60.f, 120.f}) {
    SCOPED_TRACE(std::to_string(int(fps)) + " fps");
    PlayerRig rig;
    rig.hero(0).attackDistance = fastest.distance;
    rig.hero(0).attackSpeed = fastest.flight;
    rig.PlayHero(0);
    rig.OfferNothing();
    rig.pc->canMove = false;
    const glm::vec3 from = rig.triggers->position();
    const float y = rig.root->transform().position().y;
    std::vector<std::pair<std::string, HitProbe*>> probes;
    for (float z : {3.f, 6.f, 9.f, 12.f, 15.f, 18.5f, 21.f}) {
      const std::string name = "Ahead" + std::to_string(int(z * 10));
      probes.emplace_back(name, StandIn(rig, name, {from.x, y, from.z + z})->AddComponent<HitProbe>());
    }
    probes.emplace_back("Aside", StandIn(rig, "Aside", {from.x + 3.f, y, from.z + 9.f})->AddComponent<HitProbe>());
    rig.pc->Attack();
    rig.w.Advance(0.1f + fastest.flight + 0.2f, 1.f / fps);
    std::vector<std::string> hit;
    for (auto& [name, probe] : probes) {
      EXPECT_LE(probe->Count(Tags::RightAttack), 1) << name;
      if (probe->Count(Tags::RightAttack) > 0) hit.push_back(name);
    }
    // The volume (radius 0.7) ends 18 ahead of where it starts: the enemy at 18.5 is within its reach,
    // the one at 21 and the one 3 units aside are not.
    EXPECT_EQ(hit, (std::vector<std::string>{"Ahead30", "Ahead60", "Ahead90", "Ahead120", "Ahead150", "Ahead185"}));
  }
}

TEST(StrikeVolume, RestoreCancelsAFlightWithoutItsCompletion) {
  PlayerRig rig;
  rig.hero(0).hasTwoAttack = true;
  rig.PlayHero(0);
  rig.OfferNothing();
  rig.pc->canMove = false;
  for (bool right : {true, false}) {
    SCOPED_TRACE(right ? "right" : "left");
    rig.pc->attackTimer = 0.f;
    rig.pc->Attack();
    rig.w.Advance(0.3f);
    Transform* hand = right ? rig.rightTrigger : rig.leftTrigger;
    Collider* col = right ? static_cast<Collider*>(rig.rightCollider) : rig.leftCollider;
    GameObject* obj = (right ? rig.pc->currencyAttackObjectRight : rig.pc->currencyAttackObjectLeft).Get();
    ASSERT_TRUE(col->enabled());
    (right ? PlayerController::RestoreRightTriggerAction : PlayerController::RestoreLeftTriggerAction).Raise();
    const float z = hand->localPosition().z;
    EXPECT_FALSE(col->enabled());
    rig.w.Step();
    EXPECT_FALSE(obj->activeSelf());
    rig.w.Advance(0.5f);
    EXPECT_EQ(hand->localPosition().z, z) << "the flight stopped where it was";
    EXPECT_FALSE(col->enabled());
  }
}

// Health: damage clamps at zero and re-tweens the bar; the hero dies once, at the first hit that
// finds it at zero while it can move.
TEST(Health, DamageAndDeath) {
  struct Hit {
    int damage;
    int hp;
    int deaths;
  };
  PlayerRig rig;
  rig.PlayHero(0);
  rig.OfferNothing();
  DeathLog log;
  for (const Hit& h : {Hit{30, 70, 0}, Hit{0, 70, 0}, Hit{69, 1, 0}, Hit{500, 0, 1}, Hit{10, 0, 1}}) {
    PlayerController::DamageToPlayer.Raise(h.damage);
    EXPECT_EQ(rig.pc->playerHP, h.hp) << h.damage;
    EXPECT_EQ(log.deaths, h.deaths) << h.damage;
    rig.w.Advance(0.31f);
    EXPECT_NEAR(rig.hpSlider->value(), h.hp / 100.f, 1e-4f) << h.damage;
  }
  EXPECT_FALSE(rig.pc->canMove);
  EXPECT_FALSE(rig.ui->gameObject().activeSelf());
  EXPECT_TRUE(rig.TakeTrigger(rig.pc->dieKey));
  EXPECT_FALSE(rig.TakeTrigger(rig.pc->restoreKey));
}

TEST(Health, AHitAtZeroWhileTheHeroCannotMoveDoesNotKill) {
  struct Case {
    const char* why;
    bool super;  // held by a super attack's stand-still, else by the movement switch
  };
  for (const Case& c : {Case{"switch off", false}, Case{"super stand-still", true}}) {
    SCOPED_TRACE(c.why);
    PlayerRig rig;
    rig.hero(0).normalAttackCount = 0;
    rig.PlayHero(0);
    rig.OfferNothing();
    DeathLog log;
    if (c.super) {
      rig.pc->Attack();
      rig.w.Advance(0.2f + kFrame * 0.5f);
    } else {
      PlayerController::SetPlayerMoving.Raise(false);
    }
    ASSERT_FALSE(rig.pc->canMove);
    PlayerController::DamageToPlayer.Raise(1000);
    EXPECT_EQ(rig.pc->playerHP, 0);
    EXPECT_EQ(log.deaths, 0);
    EXPECT_TRUE(rig.ui->gameObject().activeSelf());
    if (c.super) rig.w.Advance(0.5f);
    else PlayerController::SetPlayerMoving.Raise(true);
    ASSERT_TRUE(rig.pc->canMove);
    PlayerController::DamageToPlayer.Raise(1);
    EXPECT_EQ(log.deaths, 1);
    EXPECT_FALSE(rig.pc->canMove);
  }
}

// A stop that comes while a super attack is pending (its wind-up, or its stand-still) wins: the end of
// the stand-still gives no movement back, so a dead hero stays down and its death is raised once, and a
// finished level or the mutagen box's switch keeps the hero where it is. The values are those of the
// heaviest shipped heroes, whose wind-up and stand-still (1.45 s) outlast the 1000 ms death delay.
TEST(Health, AStopWinsOverAPendingSuperAttack) {
  enum class Stop { Death, Victory, Defeat, SwitchOff };
  struct Case {
    const char* name;
    Stop stop;
    float at;  // seconds after the super started: 0.2 is in the wind-up, 0.6 in the stand-still
  };
  const Case cases[] = {{"death in the wind-up", Stop::Death, 0.2f},
                        {"victory in the wind-up", Stop::Victory, 0.2f},
                        {"victory in the stand-still", Stop::Victory, 0.6f},
                        {"defeat in the wind-up", Stop::Defeat, 0.2f},
                        {"defeat in the stand-still", Stop::Defeat, 0.6f},
                        {"switch off in the wind-up", Stop::SwitchOff, 0.2f},
                        {"switch off in the stand-still", Stop::SwitchOff, 0.6f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerRig rig;
    rig.hero(0).normalAttackCount = 0;  // every attack step is a super attack
    rig.hero(0).dellayToStartSuper = 0.45f;
    rig.hero(0).superAttackDuration = 1.f;
    rig.PlayHero(0);
    rig.OfferNothing();
    DeathLog log;
    rig.pc->Attack();
    rig.w.Advance(c.at);
    ASSERT_EQ(rig.pc->canMove, c.at < 0.45f) << "standing still only once the super is released";
    switch (c.stop) {
      case Stop::Death: PlayerController::DamageToPlayer.Raise(1000); break;
      case Stop::Victory: GameManager::LevelFinishAction.Raise(LevelResult::Victory); break;
      case Stop::Defeat: GameManager::LevelFinishAction.Raise(LevelResult::Defeat); break;
      case Stop::SwitchOff: PlayerController::SetPlayerMoving.Raise(false); break;
    }
    const int deaths = log.deaths;
    EXPECT_EQ(deaths, c.stop == Stop::Death ? 1 : 0);
    rig.Stick({0.f, 1.f});
    const glm::vec3 at = rig.root->transform().position();
    rig.w.Advance(2.f);  // past the end of the stand-still
    EXPECT_FALSE(rig.pc->canMove);
    EXPECT_NEAR(glm::length(rig.root->transform().position() - at), 0.f, 0.05f);
    PlayerController::DamageToPlayer.Raise(1000);
    rig.w.Advance(0.1f);
    EXPECT_EQ(log.deaths, deaths) << "no second death";
    EXPECT_EQ(rig.pc->playerHP, 0);
    rig.Stick({0.f, 0.f});
    if (c.stop == Stop::SwitchOff) {
      // The overlay's button still lets a held hero go, and a hit now kills as usual.
      PlayerController::SetPlayerMoving.Raise(true);
      EXPECT_TRUE(rig.pc->canMove);
      PlayerController::DamageToPlayer.Raise(1);
      EXPECT_EQ(log.deaths, 1);
    } else {
      // Only the next level gives the movement back; the button does not revive a dead or finished hero.
      PlayerController::SetPlayerMoving.Raise(true);
      EXPECT_FALSE(rig.pc->canMove);
      GameManager::LevelPrepareAction.Raise();
      GameManager::LevelStartAction.Raise();
      EXPECT_TRUE(rig.pc->canMove);
    }
  }
}

// A stand-still from one level that ends after the next level's own super began does not cut the new
// one short: each stand-still gives back only the movement it took.
TEST(Health, AnOldStandStillDoesNotEndANewOne) {
  PlayerRig rig;
  rig.hero(0).normalAttackCount = 0;
  rig.hero(0).dellayToStartSuper = 0.1f;
  rig.hero(0).superAttackDuration = 1.f;
  rig.PlayHero(0);
  rig.OfferNothing();
  rig.pc->Attack();
  rig.w.Advance(0.2f);  // standing until 1.1 s
  ASSERT_FALSE(rig.pc->canMove);
  GameManager::LevelFinishAction.Raise(LevelResult::Victory);
  GameManager::LevelPrepareAction.Raise();
  GameManager::LevelStartAction.Raise();
  ASSERT_TRUE(rig.pc->canMove);
  rig.w.Advance(0.5f);
  rig.pc->attackTimer = 0.f;
  rig.pc->Attack();  // the new level's super stands from 0.8 to 1.8 s
  rig.w.Advance(0.15f);
  ASSERT_FALSE(rig.pc->canMove);
  rig.w.Advance(0.4f);  // past 1.1 s, when the old stand-still ends
  EXPECT_FALSE(rig.pc->canMove);
  rig.w.Advance(0.7f);
  EXPECT_TRUE(rig.pc->canMove);
}

// A won battle refills health, empties the charge, and the next step is a right-hand strike.
TEST(Health, BattleWonRefillsAndEmptiesTheCharge) {
  PlayerRig rig;
  rig.hero(0).hasTwoAttack = true;
  rig.PlayHero(0);
  rig.OfferNothing();
  for (int i = 0; i < 3; ++i) {
    rig.pc->attackTimer = 0.f;
    Joystick::PointerUpAction.Raise();
  }
  rig.TakeTrigger(rig.pc->firstAttackKey);
  rig.TakeTrigger(rig.pc->secondAttackKey);
  PlayerController::DamageToPlayer.Raise(60);
  rig.w.Advance(0.4f);
  ASSERT_NEAR(rig.specialSlider->value(), 0.75f, 1e-4f);
  PlatformController::CompliteBattleAction.Raise();
  EXPECT_EQ(rig.pc->playerHP, 100);
  EXPECT_EQ(rig.pc->attackCounter, 0);
  rig.w.Advance(0.31f);
  EXPECT_NEAR(rig.specialSlider->value(), 0.f, 1e-4f);
  EXPECT_LT(rig.hpSlider->value(), 1.f) << "the health bar refills over 1.5 s";
  rig.w.Advance(1.2f);
  EXPECT_NEAR(rig.hpSlider->value(), 1.f, 1e-4f);
  rig.pc->attackTimer = 0.f;
  Joystick::PointerUpAction.Raise();
  EXPECT_TRUE(rig.TakeTrigger(rig.pc->firstAttackKey));
}

