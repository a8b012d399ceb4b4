// Coin boxes in real physics: shoves, the breaking threshold, one break per box, and the reward it releases.
#include <cmath>

#include "RewardsFixture.h"

namespace {

using Kind = VibrationRequest::Kind;

int Vibrations(const RecordingVibrator& v, int64_t ms) {
  int n = 0;
  for (const VibrationRequest& r : v.record()) n += r.kind == Kind::Duration && r.milliseconds == ms;
  return n;
}

struct ShoveCase {
  float speed;
  bool breaks;
};

class CoinBoxShove : public RewardsTest, public ::testing::WithParamInterface<ShoveCase> {};

// A box shoved toward a wall 5 units away, with the hero standing well aside: a full shove breaks it on
// the wall, once, and its coin rises, then flies to the hero and credits the coin value; a nudge leaves it.
TEST_P(CoinBoxShove, IntoAWall) {
  Floor();
  Solid("Wall", {0, 1.5f, 6.f}, {8, 3, 1}, Tags::Wall);  // face at z = 5.5
  RewardCoinsController* pool = Pool();
  GameObject* hero = SpawnHero({-8, 1.1f, 0});
  CoinBoxController* box = SpawnBox({0, 0.5f, 0});
  w.Advance(0.5f);  // settles on the floor without breaking
  ASSERT_TRUE(box->gameObject().activeSelf());
  ASSERT_TRUE(rec.rewards.empty());
  vibrator().ClearRecord();

  box->ActivateBox({0, 0, GetParam().speed});
  const bool broke = w.AdvanceUntil([&] { return !box->gameObject().activeSelf(); }, 2.f);
  EXPECT_EQ(broke, GetParam().breaks);
  if (!GetParam().breaks) {
    w.Advance(1.f);
    EXPECT_TRUE(box->gameObject().activeSelf());
    EXPECT_TRUE(rec.rewards.empty());
    EXPECT_TRUE(Active(*pool).empty());
    EXPECT_GT(box->transform().position().z, 1.f) << "the shove moved it";
    return;
  }
  const float brokeAt = Time::time;
  const glm::vec3 at = box->transform().position();
  EXPECT_NEAR(at.z, 5.f, 0.2f) << "it broke against the wall";

  // One break: two effects at its place, one reward, one sound, one 20 ms vibration.
  w.Advance(0.2f);
  ASSERT_EQ(rec.particles.size(), 2u);
  EXPECT_EQ(rec.particles[0].second, ParticleType::BoxDestroy);
  EXPECT_EQ(rec.particles[1].second, ParticleType::PickUpDiamond);
  EXPECT_LT(glm::distance(rec.particles[0].first, at), 1e-3f);
  ASSERT_EQ(rec.rewards.size(), 1u);
  EXPECT_LT(glm::distance(std::get<0>(rec.rewards[0]), at), 1e-3f);
  EXPECT_EQ(std::get<1>(rec.rewards[0]), RewardType::Coin);
  EXPECT_EQ(rec.Count("sound " + std::to_string(int(SoundType::CoinBox))), 1);
  EXPECT_EQ(Vibrations(vibrator(), 20), 1);
  EXPECT_EQ(vibrator().record().size(), 1u);

  // The coin rises for a second with its collider off, showing the coin model.
  auto out = Active(*pool);
  ASSERT_EQ(out.size(), 1u);
  RewardCoinObject* coin = out[0];
  EXPECT_EQ(coin, pool->coinsPool[0].Get());
  EXPECT_EQ(coin->concreteRewardType, RewardType::Coin);
  EXPECT_TRUE(coin->coinModel->gameObject().activeSelf());
  EXPECT_FALSE(coin->mutatorModel->gameObject().activeSelf());
  EXPECT_FALSE(coin->isMove);
  EXPECT_FALSE(Enabled(coin->coinCollider));
  EXPECT_NEAR(coin->transform().position().x, at.x, 1e-3f) << "a rise is straight up";
  w.AdvanceUntil([&] { return coin->isMove; }, 1.5f);
  EXPECT_NEAR(Time::time - brokeAt, 1.f, 2.f / 60.f);
  EXPECT_TRUE(Enabled(coin->coinCollider));
  EXPECT_NEAR(coin->transform().position().y, at.y + 3.f, 0.05f);
  EXPECT_EQ(storage.ConcretePlayer().PlayerCoins(), 0);

  // Then it chases the hero and is credited on touching it.
  ASSERT_TRUE(w.AdvanceUntil([&] { return !coin->gameObject().activeSelf(); }, 2.f));
  EXPECT_EQ(storage.ConcretePlayer().PlayerCoins(), 50);
  EXPECT_EQ(rec.coinChanges, 1);
  EXPECT_FALSE(coin->isMove);
  EXPECT_LT(glm::distance(coin->transform().position(), hero->transform().position()), 1.5f);
  w.Advance(1.f);
  EXPECT_EQ(storage.ConcretePlayer().PlayerCoins(), 50) << "one box, one coin";
  EXPECT_EQ(rec.rewards.size(), 1u);
  EXPECT_FALSE(box->gameObject().activeSelf()) << "a broken box stays broken";
}

INSTANTIATE_TEST_SUITE_P(Speeds, CoinBoxShove, ::testing::Values(ShoveCase{10.f, true}, ShoveCase{4.f, false}),
                         [](const auto& info) { return "speed" + std::to_string(int(info.param.speed)); });

// The threshold is on the length of the relative velocity, strictly greater than maxForceToDestroy.
TEST_F(RewardsTest, BreaksOnlyAboveTheThreshold) {
  struct Case {
    glm::vec3 relativeVelocity;
    bool breaks;
  };
  const Case cases[] = {
      {{0, 0, 7.5f}, false}, {{0, 0, -7.6f}, true}, {{0, 0, 0}, false},
      {{5.4f, 0, 5.4f}, true},   // 7.64 along a diagonal, though no axis is above 7.5
      {{0, -7.4f, 0}, false},    // a drop onto the floor
  };
  for (const Case& c : cases) {
    CoinBoxController* box = SpawnBox({0, 0.5f, 0});
    Collision hit;
    hit.relativeVelocity = c.relativeVelocity;
    box->OnCollisionEnter(hit);
    EXPECT_EQ(!box->gameObject().activeSelf(), c.breaks) << glm::length(c.relativeVelocity);
    scene().Destroy(&box->gameObject());
  }
  EXPECT_EQ(rec.rewards.size(), 2u);
}

TEST_F(RewardsTest, ABoxStruckTwiceInOneStepBreaksOnce) {
  RewardCoinsController* pool = Pool();
  CoinBoxController* box = SpawnBox({0, 0.5f, 0});
  vibrator().ClearRecord();
  Collision hit;
  hit.relativeVelocity = {0, 0, 10};
  box->OnCollisionEnter(hit);
  box->OnCollisionEnter(hit);
  EXPECT_EQ(rec.particles.size(), 2u);
  EXPECT_EQ(rec.rewards.size(), 1u);
  EXPECT_EQ(rec.soundsOnce.size(), 1u);
  EXPECT_EQ(vibrator().record().size(), 1u);
  EXPECT_EQ(Active(*pool).size(), 1u);
}

// Vibration follows the player's switch; the break itself does not.
TEST_F(RewardsTest, ABreakWithVibrationSwitchedOffStillReleasesItsReward) {
  Pool();
  CoinBoxController* box = SpawnBox({0, 0.5f, 0});
  vibrator().ClearRecord();
  VibrationController::CanVibration = false;
  box->DestroyBox();
  VibrationController::CanVibration = true;
  EXPECT_TRUE(vibrator().record().empty());
  EXPECT_EQ(rec.rewards.size(), 1u);
  EXPECT_FALSE(box->gameObject().activeSelf());
}

// The hero's own shove (move direction times push power) carries the box into the wall, where it breaks;
// running into it and pushing it does not break it on the hero.
TEST_F(RewardsTest, TheHeroWalkingIntoABoxShovesItIntoTheWall) {
  Floor();
  Solid("Wall", {0, 1.5f, 9.f}, {8, 3, 1}, Tags::Wall);  // face at z = 8.5
  Pool();
  GameObject* hero = SpawnHero({0, 1.1f, -3});
  auto* walker = hero->AddComponent<FixtureWalker>();
  CoinBoxController* box = SpawnBox({0, 0.5f, 0});
  w.Advance(0.3f);
  walker->velocity = {0, 0, 6};
  ASSERT_TRUE(w.AdvanceUntil([&] { return rec.rewards.size() == 1; }, 3.f));
  walker->velocity = {};
  EXPECT_GT(std::get<0>(rec.rewards[0]).z, 7.5f) << "it broke at the wall, not on the hero";
  EXPECT_FALSE(box->gameObject().activeSelf());
}

// A box given a mutagen carries a hero drawn once when it is created, never the current one; its pickup
// shows that hero's mutagen and sets the next hero instead of crediting coins.
TEST_F(RewardsTest, AMutagenCoinBoxReleasesAMutagenPickup) {
  Floor();
  RewardCoinsController* pool = Pool();
  SpawnHero({0, 1.1f, 4});
  CoinBoxController* box = SpawnBox({0, 0.5f, 0}, RewardType::Mutagen);
  const HeroType carried = box->nextHero;
  EXPECT_TRUE(carried == HeroType::Thor || carried == HeroType::Vinom) << int(carried);
  w.Advance(0.2f);
  EXPECT_EQ(box->nextHero, carried) << "drawn once";

  box->DestroyBox();
  ASSERT_EQ(rec.rewards.size(), 1u);
  EXPECT_EQ(std::get<1>(rec.rewards[0]), RewardType::Mutagen);
  EXPECT_EQ(std::get<2>(rec.rewards[0]), carried);
  auto out = Active(*pool);
  ASSERT_EQ(out.size(), 1u);
  RewardCoinObject* coin = out[0];
  EXPECT_FALSE(coin->coinModel->gameObject().activeSelf());
  EXPECT_TRUE(coin->mutatorModel->gameObject().activeSelf());
  ASSERT_EQ(coin->mutatorModel->childCount(), 1u);
  EXPECT_EQ(coin->mutatorModel->GetChild(0)->gameObject().name, "Mutagen" + std::to_string(int(carried)));

  ASSERT_TRUE(w.AdvanceUntil([&] { return !coin->gameObject().activeSelf(); }, 4.f));
  EXPECT_EQ(storage.ConcretePlayer().GetNextHero(), carried);
  EXPECT_NE(storage.ConcretePlayer().FindHero(carried), nullptr);
  EXPECT_EQ(storage.ConcretePlayer().PlayerCoins(), 0);
  EXPECT_EQ(rec.coinChanges, 0);
}

}  // namespace
