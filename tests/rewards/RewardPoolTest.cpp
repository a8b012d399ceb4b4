// The fixed pool of reward pickups and one pickup's rise, pursuit and collection.
#include "RewardsFixture.h"

namespace {

void Release(glm::vec3 at, RewardType type = RewardType::Coin, HeroType hero = HeroType::None) {
  RewardCoinsController::PlayRewardAction.Raise(at, type, hero);
}

TEST_F(RewardsTest, ThePoolHoldsOneMorePickupThanItsParameterAllResting) {
  struct Case {
    int startCountPool;
    size_t pickups;
  };
  for (const Case c : {Case{20, 21}, Case{0, 1}, Case{3, 4}}) {
    RewardCoinsController* pool = Pool(c.startCountPool);
    ASSERT_EQ(pool->coinsPool.size(), c.pickups);
    for (const auto& r : pool->coinsPool) {
      ASSERT_TRUE(r);
      EXPECT_FALSE(r->gameObject().activeSelf());
      EXPECT_EQ(r->transform().parent(), pool->coinParent.Get());
    }
    scene().Destroy(&pool->gameObject());
    w.Step();  // the next pool is the only one listening
  }
}

// All 21 can fly at once; the 22nd release finds none resting and is lost; a collected pickup serves again.
TEST_F(RewardsTest, TheTwentySecondReleaseIsDroppedUntilAPickupReturns) {
  RewardCoinsController* pool = Pool();
  for (int i = 0; i < 21; ++i) Release({float(i), 1, 0});
  ASSERT_EQ(Active(*pool).size(), 21u);
  for (int i = 0; i < 21; ++i)
    EXPECT_NEAR(pool->coinsPool[size_t(i)]->transform().position().x, float(i), 1e-4f) << "creation order";

  Release({100, 1, 0});
  EXPECT_EQ(Active(*pool).size(), 21u);
  EXPECT_EQ(pool->coinsPool.size(), 21u) << "the pool never grows";
  for (const auto& r : pool->coinsPool) EXPECT_LT(r->transform().position().x, 50.f) << "none was taken over";

  // A release while one is still in flight never takes it; once one is back in the pool it is taken.
  w.Advance(1.2f);
  pool->coinsPool[7]->gameObject().SetActive(false);
  Release({100, 1, 0});
  EXPECT_TRUE(pool->coinsPool[7]->gameObject().activeSelf());
  EXPECT_NEAR(pool->coinsPool[7]->transform().position().x, 100.f, 1e-4f);
  EXPECT_FALSE(pool->coinsPool[7]->isMove) << "a new release starts with its rise";
}

TEST_F(RewardsTest, AReleaseWhileThePoolIsInactiveIsLost) {
  RewardCoinsController* pool = Pool();
  pool->gameObject().SetActive(false);
  Release({0, 1, 0});
  pool->gameObject().SetActive(true);
  EXPECT_TRUE(Active(*pool).empty());
  Release({0, 1, 0});
  EXPECT_EQ(Active(*pool).size(), 1u);
}

// The hero standing right where the coin appears cannot collect it while it rises; the first contact
// after the rise does.
TEST_F(RewardsTest, ACoinIsCollectedOnlyAfterItsRise) {
  Floor();
  RewardCoinsController* pool = Pool();
  SpawnHero({0, 1.1f, 0});
  w.Advance(0.2f);
  Release({0, 1, 0});
  RewardCoinObject* coin = Active(*pool).at(0);
  w.Advance(0.95f);
  EXPECT_TRUE(coin->gameObject().activeSelf());
  EXPECT_FALSE(coin->isMove);
  EXPECT_EQ(storage.ConcretePlayer().PlayerCoins(), 0);
  ASSERT_TRUE(w.AdvanceUntil([&] { return coin->isMove; }, 0.2f));
  ASSERT_TRUE(w.AdvanceUntil([&] { return !coin->gameObject().activeSelf(); }, 0.5f));
  EXPECT_EQ(storage.ConcretePlayer().PlayerCoins(), 50);
}

// Each frame of flight closes coinSpeedMove x frame time of what is left (all of it when that is 1 or
// more), toward where the hero is now.
TEST_F(RewardsTest, APickupClosesAFixedShareOfTheDistanceToAMovingHero) {
  RewardCoinsController* pool = Pool();
  GameObject* hero = SpawnHero({10, 0, 0}, /*withController=*/false);  // nothing to touch: it only chases
  Release({0, 0, 0});
  RewardCoinObject* coin = Active(*pool).at(0);
  ASSERT_TRUE(w.AdvanceUntil([&] { return coin->isMove; }, 1.2f));
  struct Case {
    float dt;
    float share;
  };
  const Case cases[] = {{1.f / 60, 20.f / 60}, {1.f / 30, 20.f / 30}, {0.02f, 0.4f}, {0.1f, 1.f}};
  glm::vec3 target{10, 0, 0};
  for (const Case& c : cases) {
    target += glm::vec3(0, 0, 2);  // the hero walks on between frames
    hero->transform().SetPosition(target);
    const glm::vec3 before = coin->transform().position();
    w.Step(c.dt);
    const glm::vec3 expected = before + (target - before) * c.share;
    EXPECT_LT(glm::distance(coin->transform().position(), expected), 1e-3f) << "dt " << c.dt;
  }
  // Without a hero published it waits where it is.
  container.PlayerController.Reset();
  const glm::vec3 still = coin->transform().position();
  w.Advance(0.2f);
  EXPECT_LT(glm::distance(coin->transform().position(), still), 1e-5f);
}

// Only the player collects: an enemy's capsule inside a flying pickup leaves it flying.
TEST_F(RewardsTest, AnEnemyTouchingAPickupDoesNotCollectIt) {
  Floor();
  RewardCoinsController* pool = Pool();
  Release({0, 1, 0});
  RewardCoinObject* coin = Active(*pool).at(0);
  ASSERT_TRUE(w.AdvanceUntil([&] { return coin->isMove; }, 1.2f));  // no hero published: it stays up
  GameObject* enemy = scene().CreateGameObject("Enemy");
  enemy->tag = Tags::Enemy;
  enemy->transform().SetPosition(coin->transform().position());
  enemy->AddComponent<CharacterController>();
  w.Advance(0.3f);
  EXPECT_TRUE(coin->gameObject().activeSelf());
  EXPECT_EQ(storage.ConcretePlayer().PlayerCoins(), 0);

  GameObject* hero = SpawnHero(coin->transform().position() + glm::vec3(3, 0, 0));
  ASSERT_TRUE(w.AdvanceUntil([&] { return !coin->gameObject().activeSelf(); }, 1.f));
  EXPECT_EQ(storage.ConcretePlayer().PlayerCoins(), 50);
  (void)hero;
}

// The kind of a release decides the model and the credit; None shows what was shown and credits nothing.
TEST_F(RewardsTest, EachKindOfReleaseShowsItsModelAndCreditsItsReward) {
  Floor();
  RewardCoinsController* pool = Pool(0);  // one pickup, released again and again
  SpawnHero({0, 1.1f, 3});
  RewardCoinObject* coin = pool->coinsPool[0].Get();
  struct Case {
    RewardType type;
    HeroType hero;
    bool coinShown, mutagenShown;
    int coins;
    HeroType next;
  };
  const Case cases[] = {
      {RewardType::Mutagen, HeroType::Thor, false, true, 0, HeroType::Thor},
      {RewardType::None, HeroType::Vinom, false, true, 0, HeroType::Thor},  // models as they were
      {RewardType::Coin, HeroType::Vinom, true, false, 50, HeroType::Thor},
      {RewardType::Mutagen, HeroType::Vinom, false, true, 50, HeroType::Vinom},
  };
  for (const Case& c : cases) {
    Release({0, 1, 0}, c.type, c.hero);
    ASSERT_TRUE(coin->gameObject().activeSelf());
    EXPECT_EQ(coin->coinModel->gameObject().activeSelf(), c.coinShown) << int(c.type);
    EXPECT_EQ(coin->mutatorModel->gameObject().activeSelf(), c.mutagenShown) << int(c.type);
    ASSERT_TRUE(w.AdvanceUntil([&] { return !coin->gameObject().activeSelf(); }, 4.f));
    EXPECT_EQ(storage.ConcretePlayer().PlayerCoins(), c.coins) << int(c.type);
    EXPECT_EQ(storage.ConcretePlayer().GetNextHero(), c.next) << int(c.type);
    if (c.type == RewardType::Mutagen) {
      // The carried hero's model replaced any earlier one (destruction lands at the frame's end).
      ASSERT_EQ(coin->mutatorModel->childCount(), 1u);
      EXPECT_EQ(coin->mutatorModel->GetChild(0)->gameObject().name, "Mutagen" + std::to_string(int(c.hero)));
    }
  }
}

// A mutagen box announces its hero when it is built: every resting pickup builds that model then, and
// the release later shows it (the same objects, none built in the frame the box opens), even on a pickup
// that flew as a coin in between.
TEST_F(RewardsTest, AMutagenPreparedAheadIsShownWithoutBuildingAnother) {
  Floor();
  RewardCoinsController* pool = Pool(1);  // two pickups
  SpawnHero({0, 1.1f, 3});
  RewardCoinsController::PrepareMutagenAction.Raise(HeroType::Thor);
  std::vector<Transform*> models;
  for (const Ref<RewardCoinObject>& coin : pool->coinsPool) {
    ASSERT_EQ(coin->mutatorModel->childCount(), 1u);
    models.push_back(coin->mutatorModel->GetChild(0));
    EXPECT_EQ(models.back()->gameObject().name, "Mutagen" + std::to_string(int(HeroType::Thor)));
  }
  RewardCoinsController::PrepareMutagenAction.Raise(HeroType::Thor);  // a second box of the same hero
  const size_t objects = scene().objectCount();

  RewardCoinObject* first = pool->coinsPool[0].Get();
  Release({0, 1, 0}, RewardType::Coin, HeroType::None);
  ASSERT_TRUE(first->gameObject().activeSelf());
  ASSERT_TRUE(w.AdvanceUntil([&] { return !first->gameObject().activeSelf(); }, 4.f));
  Release({0, 1, 0}, RewardType::Mutagen, HeroType::Thor);
  ASSERT_TRUE(first->gameObject().activeSelf());
  EXPECT_TRUE(first->mutatorModel->gameObject().activeSelf());
  ASSERT_EQ(first->mutatorModel->childCount(), 1u);
  EXPECT_EQ(first->mutatorModel->GetChild(0), models[0]);
  EXPECT_EQ(scene().objectCount(), objects);
  ASSERT_TRUE(w.AdvanceUntil([&] { return !first->gameObject().activeSelf(); }, 4.f));
  EXPECT_EQ(storage.ConcretePlayer().GetNextHero(), HeroType::Thor);
}

TEST_F(RewardsTest, APoolWithoutATemplateSaysSoAndDropsEveryRelease) {
  std::vector<std::string> lines;
  const int sink = Log::AddSink([&](std::string_view l) { lines.emplace_back(l); });
  GameObject* g = scene().CreateGameObject("Rewards");
  auto* pool = g->AddComponent<RewardCoinsController>();
  EXPECT_TRUE(pool->coinsPool.empty());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("REWARDS: RewardCoinsController on 'Rewards' has no rewardCoinPrefab"), std::string::npos)
      << lines[0];
  // Nothing to take: a release makes no pickup, builds no pool and says nothing more, then or later.
  const size_t objects = scene().objectCount();
  Release({0, 1, 0});
  Release({2, 1, 0}, RewardType::Mutagen, HeroType::Thor);
  w.Advance(1.f);
  Log::RemoveSink(sink);
  EXPECT_TRUE(pool->coinsPool.empty());
  EXPECT_EQ(scene().objectCount(), objects);
  EXPECT_EQ(g->transform().childCount(), 0u);
  EXPECT_EQ(lines.size(), 1u) << lines.back();
}

}  // namespace
