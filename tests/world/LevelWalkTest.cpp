// A level prepared from a small catalogue, then walked by a body tagged "Player" through the rooms'
// real trigger volumes, following the generator's target the way the player character does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/DependencyContainer.h"
#include "game/GameManager.h"
#include "platform/app/World.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Event.h"
#include "platform/core/Random.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/routine/RoutineRunner.h"
#include "platform/tween/TweenRunner.h"
#include "profile/PlayerStorage.h"
#include "rooms/PlatformController.h"
#include "rooms/RoomFixture.h"
#include "rooms/Target.h"
#include "world/PlatformsStorage.h"
#include "world/WorldGenerator.h"

namespace {
class WalkingPlayer : public Component {
  GAME_COMPONENT(WalkingPlayer)
};

// Every event of a level, in the order raised.
struct Journal {
  std::vector<std::string> log;
  LevelResult result = LevelResult::Skip;
  void Start() { log.push_back("LevelStart"); }
  void Battle() { log.push_back("StartBattle"); }
  void Won() { log.push_back("CompliteBattle"); }
  void Left() { log.push_back("ComplitePlatform"); }
  void Finish(LevelResult r) {
    log.push_back("LevelFinish");
    result = r;
  }
  Journal() {
    GameManager::LevelStartAction.Add(this, &Journal::Start);
    PlatformController::StartBattleAction.Add(this, &Journal::Battle);
    PlatformController::CompliteBattleAction.Add(this, &Journal::Won);
    PlatformController::ComplitePlatformAction.Add(this, &Journal::Left);
    GameManager::LevelFinishAction.Add(this, &Journal::Finish);
  }
  ~Journal() {
    GameManager::LevelStartAction.Remove(this, &Journal::Start);
    PlatformController::StartBattleAction.Remove(this, &Journal::Battle);
    PlatformController::CompliteBattleAction.Remove(this, &Journal::Won);
    PlatformController::ComplitePlatformAction.Remove(this, &Journal::Left);
    GameManager::LevelFinishAction.Remove(this, &Journal::Finish);
  }
  int Count(const char* what) const { return int(std::count(log.begin(), log.end(), std::string(what))); }
};

// The same level from room templates built in code, or loaded from prefab files through the catalogue.
class LevelWalkTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    world->AddService(std::make_unique<RoutineRunner>());
    world->AddService(std::make_unique<TweenRunner>());
    world->AddService(std::make_unique<PhysicsWorld>());
    if (GetParam()) {
      database = std::make_unique<AssetDatabase>(std::string(GAME_SOURCE_DIR) + "/tests/world/data");
      storage = database->Load<PlatformsStorage>("data/PlatformsStorage.json");
      container = database->Load<DependencyContainer>("data/DependencyContainer.json");
      ASSERT_TRUE(database->result().ok());
      ASSERT_NE(storage, nullptr);
      ASSERT_NE(container, nullptr);
    } else {
      storage = &ownStorage;
      container = &ownContainer;
      Add(PlatformType::Start, 20.f, {});
      // Two enemies beside the walk from the entrance to the lock point.
      Add(PlatformType::Regular, 30.f, {{-8, 0, 6}, {8, 0, 6}});
      Add(PlatformType::Finish, 24.f, {});
      ownStorage.platformsBaseSettings.worldColors.resize(1);
    }
    GameObject* g = world->scene().CreateGameObject("Generator");
    GameObject* builder = world->scene().CreateGameObject("Builder", &g->transform());
    g->SetActive(false);
    generator = g->AddComponent<WorldGenerator>();
    generator->platformsStorageSO.Set(storage);
    generator->playerStorageSO.Set(&profile);
    generator->dependencyContainerSO.Set(container);
    generator->builder.Set(&builder->transform());
    g->SetActive(true);

    player = world->scene().CreateGameObject("Player");
    player->tag = "Player";
    player->transform().SetPosition({0, 1.1f, 0});
    body = player->AddComponent<CharacterController>();
    // The player character publishes itself; rooms measure enemy distances from it.
    container->PlayerController.Base().SetObject(player->AddComponent<WalkingPlayer>());
  }
  void TearDown() override {
    world.reset();
    if (container) container->ResetRuntime();
    EXPECT_TRUE(EventRegistry::NonEmpty().empty()) << "a torn-down scene left handlers behind";
  }
  void Add(PlatformType type, float size, std::vector<glm::vec3> enemies) {
    templates.push_back(MakeRoom({type, size, std::move(enemies)}));
    templates.back()->root()->GetComponent<PlatformController>()->dependencyContainer.Set(&ownContainer);
    Platform p;
    p.platformType = type;
    p.platformSize = size;
    p.platformPrefab.root = templates.back()->root();
    ownStorage.platformsContainer.push_back(p);
  }
  PlatformController* Room(size_t i) { return generator->platforms.at(i).Get(); }
  struct Layout {
    int sideExits = 0, climbs = 0;
  };
  void WalkLevel(Layout& seen);

  // Walks the body toward a point on the level, as the joystick would, until `done` holds; false when
  // it did not within the time.
  template <class Done>
  bool WalkTo(const glm::vec3& point, Done done, float seconds = 20.f) {
    return world->AdvanceUntil(
        [&] {
          if (done()) return true;
          glm::vec3 to = point - player->transform().position();
          to.y = 0.f;
          const float speed = 6.f;
          const float step = speed * (1.f / 60.f);
          if (glm::length(to) > step) to = glm::normalize(to) * step;
          body->Move(to);
          return false;
        },
        seconds);
  }
  template <class Done>
  bool FollowTarget(Done done, float seconds = 20.f) {
    return world->AdvanceUntil(
        [&] {
          if (done()) return true;
          Target* t = generator->GetTarget();
          if (!t || !t->GetTargetTransform()) return false;
          glm::vec3 to = t->GetTargetTransform()->position() - player->transform().position();
          to.y = 0.f;
          const float step = 6.f / 60.f;
          if (glm::length(to) > step) to = glm::normalize(to) * step;
          body->Move(to);
          return false;
        },
        seconds);
  }

  std::unique_ptr<AssetDatabase> database;
  std::unique_ptr<World> world = std::make_unique<World>();
  PlatformsStorage ownStorage;
  DependencyContainer ownContainer;
  PlatformsStorage* storage = nullptr;
  DependencyContainer* container = nullptr;
  PlayerStorage profile;
  std::vector<std::unique_ptr<RoomTemplate>> templates;
  WorldGenerator* generator = nullptr;
  GameObject* player = nullptr;
  CharacterController* body = nullptr;
};

GAME_REGISTER_COMPONENT(FixtureEnemy)

FixtureEnemy* EnemyOf(PlatformController* pc, size_t i) { return static_cast<FixtureEnemy*>(pc->enemies.at(i).controller); }
}  // namespace

// Prepares one level and walks it to the victory area; counts what the layout held.
void LevelWalkTest::WalkLevel(Layout& seen) {
  Journal journal;
  player->transform().SetPosition({0, 1.1f, 0});
  body->SetVerticalSpeed(0.f);
  world->Step(1.f / 60.f);
  GameManager::LevelPrepareAction.Raise();
  const size_t n = generator->platforms.size();
  ASSERT_TRUE(n >= 4 && n <= 6) << n;
  // The first regular room stands 35 straight ahead of the start room, level with it.
  const glm::vec3 start = Room(0)->transform().position();
  const glm::vec3 first = Room(1)->transform().position();
  EXPECT_NEAR(first.x - start.x, 0.f, 1e-4f);
  EXPECT_NEAR(first.y - start.y, 0.f, 1e-4f);
  EXPECT_NEAR(first.z - start.z, 35.f, 1e-4f);
  // The rooms' hidden volumes (exits, lock points) have their physics bodies before play first shows them.
  size_t hidden = 0;
  for (size_t i = 0; i < n; ++i) {
    std::vector<Collider*> colliders;
    Room(i)->gameObject().GetComponentsInChildren<Collider>(colliders, true);
    for (Collider* c : colliders) hidden += !c->isActiveAndEnabled() && !c->gameObject().GetComponent<Rigidbody>();
  }
  EXPECT_GT(hidden, 0u);
  EXPECT_GE(PhysicsWorld::Current()->keptBodyCount(), hidden);
  EXPECT_TRUE(journal.log.empty());
  world->Step(1.f / 60.f);
  EXPECT_EQ(journal.log, std::vector<std::string>{"LevelStart"});

  for (size_t i = 1; i + 1 < n; ++i) {
    SCOPED_TRACE("room " + std::to_string(i));
    PlatformController* room = Room(i);
    // Active: the activation area is the target.
    Target* t = generator->GetTarget();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetTargetType(), TargetType::Point);
    EXPECT_EQ(t->GetTargetTransform(), room->activatorArea.Get());
    EXPECT_TRUE(room->dorIn->gameObject().activeSelf());
    // Walking in opens the entrance, shows the lock point, and the activation area is gone.
    ASSERT_TRUE(FollowTarget([&] { return !room->activatorArea->gameObject().activeSelf(); }));
    EXPECT_FALSE(room->dorIn->gameObject().activeSelf());
    EXPECT_TRUE(room->platformCloser->gameObject().activeSelf());
    EXPECT_EQ(generator->GetTarget()->GetTargetTransform(), room->platformCloser.Get());
    EXPECT_EQ(journal.Count("StartBattle"), int(i) - 1);
    // The lock point: the battle starts, the entrance shuts behind the player, the enemies wake, and
    // the target is the nearer enemy.
    ASSERT_TRUE(FollowTarget([&] { return room->isClosed; }));
    EXPECT_EQ(journal.Count("StartBattle"), int(i));
    EXPECT_TRUE(room->dorIn->gameObject().activeSelf());
    EXPECT_FALSE(room->platformCloser->gameObject().activeSelf());
    EXPECT_EQ(EnemyOf(room, 0)->activations, 1);
    EXPECT_EQ(EnemyOf(room, 1)->activations, 1);
    t = generator->GetTarget();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetTargetType(), TargetType::Enemy);
    const glm::vec3 p = player->transform().position();
    const size_t nearer = Math::Distance(EnemyOf(room, 1)->transform().position(), p) <
                                  Math::Distance(EnemyOf(room, 0)->transform().position(), p)
                              ? 1
                              : 0;
    EXPECT_EQ(t->GetTargetTransform(), &EnemyOf(room, nearer)->transform());
    // Standing on for a while changes nothing: the lock trigger fired once and is gone.
    world->Advance(0.5f);
    EXPECT_EQ(journal.Count("StartBattle"), int(i));
    EXPECT_EQ(EnemyOf(room, 0)->activations, 1);

    // The enemies die (they report their deaths to the room); the used exit shows and is the target.
    for (size_t e = 0; e < 2; ++e) {
      EnemyOf(room, e)->awake = false;
      room->ComplitPlatform();
    }
    EXPECT_EQ(journal.Count("CompliteBattle"), int(i));
    t = generator->GetTarget();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetTargetType(), TargetType::Point);
    Transform* exit = t->GetTargetTransform();
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(exit->gameObject().activeSelf());
    // Through the exit: the next room becomes active and this room's exit door opens.
    ASSERT_TRUE(FollowTarget([&] { return generator->activePlatformNumber == int(i + 1); }));
    EXPECT_EQ(journal.Count("ComplitePlatform"), int(i));
    EXPECT_FALSE(exit->gameObject().activeSelf());
    Transform* door = room->platformDirection == Direction::Forward ? room->dorForward.Get()
                      : room->platformDirection == Direction::Left  ? room->dorLeft.Get()
                                                                     : room->dorRight.Get();
    EXPECT_FALSE(door->gameObject().activeSelf());
    // On the bridge the door trigger shuts the exit behind the player.
    ASSERT_TRUE(FollowTarget([&] { return door->gameObject().activeSelf(); }));
    EXPECT_TRUE(Room(i + 1)->isActive);
  }

  // The finish room: in through its activation area, then into the victory area.
  PlatformController* finish = Room(n - 1);
  EXPECT_EQ(generator->GetTarget()->GetTargetTransform(), finish->activatorArea.Get());
  ASSERT_TRUE(FollowTarget([&] { return !finish->activatorArea->gameObject().activeSelf(); }));
  EXPECT_FALSE(finish->dorIn->gameObject().activeSelf());
  ASSERT_TRUE(WalkTo(finish->transform().position(), [&] { return journal.Count("LevelFinish") > 0; }));
  EXPECT_EQ(journal.result, LevelResult::Victory);
  EXPECT_EQ(journal.Count("ComplitePlatform"), int(n) - 2);
  EXPECT_EQ(journal.log.front(), "LevelStart");
  for (size_t i = 1; i + 1 < n; ++i) {
    seen.sideExits += Room(i)->platformDirection != Direction::Forward;
    seen.climbs += std::fabs(Room(i + 1)->transform().position().y - Room(i)->transform().position().y) > 1.f;
  }
}

TEST_P(LevelWalkTest, PreparedLevelsAreWalkedRoomByRoomThroughTheirTriggers) {
  // Level 6: two to four regular rooms, so turns and climbs come up within a few layouts.
  while (profile.ConcretePlayer().PlayerCurrentMission() < 6) profile.ConcretePlayer().EndLevel(LevelResult::Victory);
  Layout seen;
  for (uint64_t seed : {3u, 17u, 29u, 41u, 58u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random::Seed(seed);
    WalkLevel(seen);
    if (HasFatalFailure()) return;
  }
  // The walks went over side exits and ramps, not only straight and level bridges.
  EXPECT_GT(seen.sideExits, 0);
  EXPECT_GT(seen.climbs, 0);
}

INSTANTIATE_TEST_SUITE_P(Templates, LevelWalkTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "FromPrefabFiles" : "BuiltInCode"; });
