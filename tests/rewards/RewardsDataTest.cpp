// The rewards' components built from data files by their serialized field names, as the room templates
// and the scene give them.
#include "RewardsFixture.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/TempAssets.h"
#include "rewards/MutagenBoxController.h"

namespace {

// Writes one set of JSON files that refer to each other by path, so a path used as a field value
// has to match the path some Write call here gives. A renamed file or object must be changed in
// both places, and the spawning test then reports a failed load or a wrong reference. Objects
// inside a prefab are reached by {"object": name}, looked up from the object that carries the
// component.
void WriteAssets(const TempAssets& dir) {
  dir.Write("data/PlayerStorage.json", R"({"type": "PlayerStorage"})");
  // The value 70 differs from the 50 coins that the pool tests get from a default GameStorage, so
  // a credit of 70 can only have come from this file.
  dir.Write("data/GameStorage.json", R"({"type": "GameStorage", "gameBaseParameters": {"coinsFromBox": 70}})");
  dir.Write("data/DependencyContainer.json", R"({"type": "DependencyContainer"})");
  // Just two heroes are listed. With Nulk current in a fresh profile, Thor is the single candidate
  // for the next hero, so the checks on nextHero have one possible answer.
  dir.Write("data/SkinsStorage.json", R"({"type": "SkinsStorage", "playerStorageSO": "data/PlayerStorage.json",
    "heroes": [{"heroType": "Nulk", "mutagenPrefab": "prefabs/MutagenNulk.json"},
               {"heroType": "Thor", "mutagenPrefab": "prefabs/MutagenThor.json"}]})");
  dir.Write("prefabs/MutagenNulk.json", R"({"type": "Prefab", "name": "MutagenNulk"})");
  dir.Write("prefabs/MutagenThor.json", R"({"type": "Prefab", "name": "MutagenThor"})");
  // The numbers 2, 0.5 and 15 are read back from every pickup in the test, so change both
  // together. No coinCollider is given, yet the test expects one: the component has to find the
  // sphere on its own object.
  dir.Write("prefabs/RewardCoin.json", R"({"type": "Prefab", "name": "RewardCoin",
    "components": [
      {"type": "SphereCollider", "isTrigger": true, "radius": 0.6},
      {"type": "RewardCoinObject", "playerStorageSO": "data/PlayerStorage.json",
       "gameStorageSO": "data/GameStorage.json", "dependencyContainerSO": "data/DependencyContainer.json",
       "skinsStorageSO": "data/SkinsStorage.json", "coinDeltaY": 2, "durationCoinUp": 0.5, "coinSpeedMove": 15,
       "coinModel": {"object": "Coin"}, "mutatorModel": {"object": "Mutator"}}],
    "children": [{"name": "Coin"}, {"name": "Mutator", "active": false}]})");
  dir.Write("prefabs/Rewards.json", R"({"type": "Prefab", "name": "Rewards",
    "components": [{"type": "RewardCoinsController", "startCountPool": 5,
                    "rewardCoinPrefab": "prefabs/RewardCoin.json", "coinParent": {"object": "Coins"}}],
    "children": [{"name": "Coins"}]})");
  // Neither nextHero nor boxRigidbody appears among the fields. The test expects both to be filled
  // once the box is spawned, the body from the Rigidbody listed beside the controller.
  dir.Write("prefabs/CoinBox.json", R"({"type": "Prefab", "name": "CoinBox", "tag": "CoinBox",
    "components": [
      {"type": "BoxCollider"}, {"type": "Rigidbody"},
      {"type": "CoinBoxController", "playerStorageSO": "data/PlayerStorage.json",
       "gameStorageSO": "data/GameStorage.json", "skinsStorageSO": "data/SkinsStorage.json",
       "rewardType": "Mutagen", "maxForceToDestroy": 9, "boxBody": {"object": "Body"}}],
    "children": [{"name": "Body"}]})");
  // The name "." means the prefab's own root, so triggerCollider resolves to the BoxCollider next
  // to the controller.
  dir.Write("prefabs/MutagenBox.json", R"({"type": "Prefab", "name": "MutagenBox",
    "components": [
      {"type": "BoxCollider", "isTrigger": true},
      {"type": "MutagenBoxController", "playerStorageSO": "data/PlayerStorage.json",
       "skinsStorageSO": "data/SkinsStorage.json", "boxTransform": {"object": "Model"},
       "triggerCollider": {"object": "."}}],
    "children": [{"name": "Model"}]})");
  // "Model/Rotator" is a path through a child to a grandchild, while the other references name
  // direct children. The effects have playOnAwake off, so they do not start by themselves when the
  // prefab is spawned.
  dir.Write("prefabs/Mutator.json", R"({"type": "Prefab", "name": "Mutator",
    "components": [{"type": "MutatorController", "dependencyContainerSO": "data/DependencyContainer.json",
      "skinsStorageSO": "data/SkinsStorage.json", "playerStorageSO": "data/PlayerStorage.json",
      "newObject": {"object": "New"}, "elementContainer": {"object": "Element"},
      "playerPosition": {"object": "PlayerSpot"}, "cameraPosition": {"object": "CameraSpot"},
      "mutatorModel": {"object": "Model"}, "mutaRotator": {"object": "Model/Rotator"},
      "workParticleFirst": {"object": "Work1"}, "workParticleSecond": {"object": "Work2"},
      "endWorkParticleFirst": {"object": "End"}}],
    "children": [{"name": "New", "active": false}, {"name": "Element"},
      {"name": "PlayerSpot", "transform": {"position": [0, 0, -3]}},
      {"name": "CameraSpot", "transform": {"position": [0, 8, -12], "rotation": [30, 0, 0]}},
      {"name": "Model", "children": [{"name": "Rotator"}]},
      {"name": "Work1", "components": [{"type": "ParticleSystem", "playOnAwake": false}]},
      {"name": "Work2", "components": [{"type": "ParticleSystem", "playOnAwake": false}]},
      {"name": "End", "components": [{"type": "ParticleSystem", "playOnAwake": false, "looping": false}]}]})");
}

// The member order matters: w is declared after dir, so it is destroyed first and the engine never
// outlives the folder its assets are read from.
struct DataWorld {
  TempAssets dir;
  std::unique_ptr<EngineWorld> w;
  // The files are written before the engine is created with that folder as its assets root. The
  // world sits behind a pointer because its options are known only once the folder exists.
  DataWorld() {
    WriteAssets(dir);
    EngineOptions o;
    o.assetsRoot = dir.dir();
    w = std::make_unique<EngineWorld>(o);
  }
  // Loads the template and places a copy of it with the identity rotation (glm takes w first). A
  // failed load is recorded without ending the test and gives null, so the caller has to check the
  // result before using it.
  GameObject* Spawn(const char* path, glm::vec3 at = {}) {
    GameObject* t = w->engine().assets->LoadPrefab(path);
    EXPECT_NE(t, nullptr) << path;
    return t ? w->scene().Instantiate(*t, at, glm::quat(1, 0, 0, 0)) : nullptr;
  }
};

// Spawns all four prefabs, then checks the wiring, and last plays the parts against each other.
// The pool is spawned before the boxes, so it already exists when a mutagen box announces its
// hero.
TEST(RewardsData, TheRewardTemplatesLoadByTheirFieldNames) {
  DataWorld d;
  AssetDatabase& db = *d.w->engine().assets;
  GameObject* rewards = d.Spawn("prefabs/Rewards.json");
  GameObject* boxObject = d.Spawn("prefabs/CoinBox.json", {0, 0.5f, 0});
  GameObject* mutagenBoxObject = d.Spawn("prefabs/MutagenBox.json", {5, 1, 0});
  GameObject* mutatorObject = d.Spawn("prefabs/Mutator.json", {0, 0, 20});
  // Load errors are checked before any pointer is used, so a misspelt field shows its message
  // instead of a crash further down. The front() call is evaluated only when the check fails, that
  // is, when there is an error to show.
  ASSERT_TRUE(db.result().ok()) << db.result().errors.front();
  ASSERT_TRUE(rewards && boxObject && mutagenBoxObject && mutatorObject);
  // Loading by the same path has to give the same instance the prefabs refer to: the checks below
  // look in these two objects for what the spawned components wrote.
  auto* container = db.Load<DependencyContainer>("data/DependencyContainer.json");
  auto* storage = db.Load<PlayerStorage>("data/PlayerStorage.json");

  // The pool: startCountPool + 1 pickups under its own parent, each wired to its own models.
  auto* pool = rewards->GetComponent<RewardCoinsController>();
  ASSERT_EQ(pool->coinsPool.size(), 6u);
  EXPECT_EQ(pool->coinParent->gameObject().name, "Coins");
  for (const auto& r : pool->coinsPool) {
    EXPECT_EQ(r->transform().parent(), pool->coinParent.Get());
    EXPECT_FLOAT_EQ(r->coinDeltaY, 2.f);
    EXPECT_FLOAT_EQ(r->durationCoinUp, 0.5f);
    EXPECT_FLOAT_EQ(r->coinSpeedMove, 15.f);
    ASSERT_TRUE(r->coinModel && r->mutatorModel && r->coinCollider);
    EXPECT_EQ(r->coinModel->parent(), &r->transform());
    EXPECT_EQ(r->mutatorModel->parent(), &r->transform());
    EXPECT_TRUE(r->coinCollider->isTrigger);
  }

  // A mutagen coin box carries the one hero that is not current.
  auto* box = boxObject->GetComponent<CoinBoxController>();
  EXPECT_EQ(box->rewardType, RewardType::Mutagen);
  EXPECT_FLOAT_EQ(box->maxForceToDestroy, 9.f);
  EXPECT_EQ(box->nextHero, HeroType::Thor);
  ASSERT_TRUE(box->boxBody && box->boxRigidbody);
  EXPECT_EQ(box->boxBody->gameObject().name, "Body");

  auto* mutagenBox = mutagenBoxObject->GetComponent<MutagenBoxController>();
  EXPECT_EQ(mutagenBox->nextHero, HeroType::Thor);
  EXPECT_EQ(mutagenBox->triggerCollider.Get(), mutagenBoxObject->GetComponent<BoxCollider>());
  EXPECT_EQ(mutagenBox->boxTransform->gameObject().name, "Model");

  auto* mutator = mutatorObject->GetComponent<MutatorController>();
  EXPECT_EQ(container->GetMutatorController.Get(), mutator);
  // The machine stands at z = 20 and its PlayerSpot at local z = -3, which gives 17 in the world.
  EXPECT_LT(glm::distance(mutator->PlayerMutatorPosition()->position(), glm::vec3(0, 0, 17)), 1e-4f);
  EXPECT_EQ(mutator->mutaRotator->gameObject().name, "Rotator");
  ASSERT_TRUE(mutator->workParticleFirst && mutator->workParticleSecond && mutator->endWorkParticleFirst);
  // The mutator reacts to this raise at once, without a world step. It shows the current hero's
  // model, Nulk, not that of the coming Thor, and turns on newObject, which the file left
  // inactive.
  GameManager::GoToMutationRoomAction.Raise();
  ASSERT_EQ(mutator->elementContainer->childCount(), 1u);
  EXPECT_EQ(mutator->elementContainer->GetChild(0)->gameObject().name, "MutagenNulk");
  EXPECT_TRUE(mutator->newObject->activeSelf());

  // The box's mutagen flies with the carried hero's model; the coin value comes from the parameters.
  box->DestroyBox();
  // Pickups are taken in creation order, so the box's reward lands on index 0. It is still flying
  // when the coin is released below, which therefore takes index 1.
  RewardCoinObject* first = pool->coinsPool[0].Get();
  ASSERT_TRUE(first->gameObject().activeSelf());
  ASSERT_EQ(first->mutatorModel->childCount(), 1u);
  EXPECT_EQ(first->mutatorModel->GetChild(0)->gameObject().name, "MutagenThor");
  RewardCoinsController::PlayRewardAction.Raise({0, 1, 0}, RewardType::Coin, HeroType::None);
  RewardCoinObject* second = pool->coinsPool[1].Get();
  GameObject* hero = d.w->scene().CreateGameObject("Hero");
  hero->tag = Tags::Player;
  // The contact is handed over directly and no world step runs, so the test needs neither the rise
  // to end nor the two colliders to meet. The Player tag is what makes this object a collector.
  second->OnTriggerEnter(*hero->AddComponent<SphereCollider>());
  EXPECT_EQ(storage->ConcretePlayer().PlayerCoins(), 70);
  EXPECT_FALSE(second->gameObject().activeSelf());
}

}  // namespace
