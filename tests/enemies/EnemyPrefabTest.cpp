// Enemies written as data: a room template nesting two enemy prefabs, every reference resolved by name,
// and the loaded enemies fighting as the ones built in code do.
#include <gtest/gtest.h>

#include "enemies/EnemyFixture.h"
#include "platform/assets/AssetDatabase.h"

namespace {
EngineOptions DataOptions() {
  EngineOptions o;
  o.assetsRoot = std::string(GAME_SOURCE_DIR) + "/tests/enemies/data";
  return o;
}
}  // namespace

TEST(EnemyPrefab, EveryFileOfTheFolderIsValid) {
  AssetDatabase db(std::string(GAME_SOURCE_DIR) + "/tests/enemies/data");
  const LoadResult r = db.CheckAll();
  EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
}

TEST(EnemyPrefab, LoadsWithEveryReferenceAndFights) {
  EnemyFixture f(DataOptions());
  AssetDatabase& db = *f.w.engine().assets;
  GameObject* roomTemplate = db.LoadPrefab("prefabs/Room.json");
  ASSERT_NE(roomTemplate, nullptr);
  ASSERT_TRUE(db.result().ok()) << db.result().errors.front();
  auto* container = db.Load<DependencyContainer>("data/DependencyContainer.json");
  ASSERT_NE(container, nullptr);
  container->PlayerController.Set(f.playerController);  // as the player publishes itself

  GameObject* room = f.w.scene().Instantiate(*roomTemplate, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
  Transform* close = room->transform().Find("Enemies/Enemy");
  Transform* ranged = room->transform().Find("Enemies/RangedEnemy");
  ASSERT_TRUE(close && ranged);
  auto* e = close->gameObject().GetComponent<EnemyController>();
  auto* r = ranged->gameObject().GetComponent<EnemyController>();
  ASSERT_TRUE(e && r);
  EXPECT_TRUE(close->gameObject().CompareTag("Enemy"));

  // References point into each copy, the catalogue record is this kind's, the player was found.
  EXPECT_EQ(e->enemyBody.Get(), close->Find("Body"));
  EXPECT_EQ(e->closeTrigger.Get(), close->Find("Body/Triggers/CloseTrigger"));
  EXPECT_EQ(e->distanceTrigger.Get(), close->Find("Body/Triggers/DistanceContainer/DistanceTrigger"));
  EXPECT_EQ(e->enemyHPSlider.Get(), close->Find("UI/HPBar")->gameObject().GetComponent<Slider>());
  EXPECT_EQ(e->characterController.Get(), close->gameObject().GetComponent<CharacterController>());
  EXPECT_EQ(r->distanceTriggerContainer.Get(), ranged->Find("Body/Triggers/DistanceContainer"));
  EXPECT_EQ(e->playerTransform.Get(), &f.player->transform());
  ASSERT_NE(e->ConcreteEnemy(), nullptr);
  ASSERT_NE(r->ConcreteEnemy(), nullptr);
  EXPECT_EQ(e->ConcreteEnemy()->enemyType, EnemyType::CloseCombatOne);
  EXPECT_EQ(e->enemyHP, 120);
  EXPECT_EQ(r->ConcreteEnemy()->enemyType, EnemyType::DistanceCombatOne);
  EXPECT_TRUE(r->isDistanceAttacker);
  EXPECT_FALSE(e->isDistanceAttacker);
  EXPECT_EQ(e->currentState.Get(), db.Find<EnemyState>("data/enemy/Idle.json"));
  for (EnemyController* x : {e, r})
    for (Transform* v : {x->closeTrigger.Get(), x->distanceTrigger.Get()})
      EXPECT_EQ(v->gameObject().GetComponent<EnemyAttackTrigger>()->enemyController.Get(), x);

  // The close one sees the player six units ahead, closes in and strikes with its record's power.
  f.PlacePlayer({0.f, 0.f, 6.f});
  e->ActivateEnemy();
  ASSERT_TRUE(f.w.AdvanceUntil([&] { return !f.events.damage.empty(); }, 3.f));
  EXPECT_EQ(f.events.damage[0], 7);
  EXPECT_EQ(e->currentState.Get(), db.Find<EnemyState>("data/enemy/Attack.json"));
  EXPECT_GT(e->attackTimer, 0.f);
  container->ResetRuntime();
}
