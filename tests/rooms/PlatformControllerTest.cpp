// A room's stages, exits, bridges and nearest-enemy choice, driven through the room's own operations.
#include <gtest/gtest.h>

#include <string>

#include "game/DependencyContainer.h"
#include "platform/app/World.h"
#include "platform/core/Event.h"
#include "rooms/PlatformController.h"
#include "rooms/RoomFixture.h"

#include "enemies/EnemyController.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/ParticleController.h"
#include "presentation/ParticleObject.h"

namespace {
// Has no behaviour of its own; the tests need only the object it sits on, whose transform gives
// the room a player position they can set and move directly.
class FixturePlayer : public Component {
  GAME_COMPONENT(FixturePlayer)
};

// Counts the room events and records, for the exit event, whether the exit door was still closed.
struct RoomEvents {
  int startBattle = 0, compliteBattle = 0, complitePlatform = 0;
  // Not owned, and may stay null: tests that only count events leave it unset, and the door check
  // is then skipped.
  PlatformController* room = nullptr;
  bool doorClosedDuringExitEvent = false;
  void OnStartBattle() { ++startBattle; }
  void OnCompliteBattle() { ++compliteBattle; }
  void OnComplitePlatform() {
    ++complitePlatform;
    if (room && room->dorRight) doorClosedDuringExitEvent = room->dorRight->gameObject().activeSelf();
  }
  // The handlers are bound to this object's address, so it has to stay in place from here until
  // the destructor removes the same three pairs.
  RoomEvents() {
    PlatformController::StartBattleAction.Add(this, &RoomEvents::OnStartBattle);
    PlatformController::CompliteBattleAction.Add(this, &RoomEvents::OnCompliteBattle);
    PlatformController::ComplitePlatformAction.Add(this, &RoomEvents::OnComplitePlatform);
  }
  // A RoomEvents is a local of the test body, so it unsubscribes before TearDown runs. The
  // leftover-handler check there therefore sees only what the scene failed to remove.
  ~RoomEvents() {
    PlatformController::StartBattleAction.Remove(this, &RoomEvents::OnStartBattle);
    PlatformController::CompliteBattleAction.Remove(this, &RoomEvents::OnCompliteBattle);
    PlatformController::ComplitePlatformAction.Remove(this, &RoomEvents::OnComplitePlatform);
  }
};

// An unset reference counts as not shown, so EXPECT_FALSE(Shown(x)) also passes for a part the
// room doesn't have. Only the object's own active flag is read, so a hidden parent makes no
// difference.
bool Shown(const Ref<Transform>& t) { return t && t->gameObject().activeSelf(); }

// GoogleTest builds a new fixture for each test, so world, container and templates start out
// fresh. The scene has to go first at the end, because its rooms point at the container and were
// instantiated from the templates.
class RoomTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Destroys the scene while the container and templates still exist, and before the event
    // check, so handlers removed by component teardown are already gone when it looks. After a
    // test that reset the world itself, this does nothing.
    world.reset();
    EXPECT_TRUE(EventRegistry::NonEmpty().empty()) << "a torn-down scene left handlers behind";
  }
  // Keeps the template in the fixture, copies it into the scene unrotated, then hands the copy the
  // shared container. The container is set only after Instantiate returns, so nothing the room
  // does during instantiation can count on it.
  PlatformController* Spawn(const RoomSpec& roomShape, glm::vec3 at = {}) {
    templates.push_back(MakeRoom(roomShape));
    GameObject* g = world->scene().Instantiate(*templates.back()->root(), at, glm::quat(1, 0, 0, 0));
    PlatformController* pc = g->GetComponent<PlatformController>();
    pc->dependencyContainer.Set(&container);
    return pc;
  }
  Component* SpawnPlayer(glm::vec3 at) {
    GameObject* g = world->scene().CreateGameObject("Player");
    g->tag = "Player";
    g->transform().SetPosition(at);
    Component* p = g->AddComponent<FixturePlayer>();
    // The player character publishes itself here; rooms need only its position.
    container.PlayerController.Base().SetObject(p);
    return p;
  }
  // The cast is unchecked. It holds because MakeRoom and the tests here put no other enemy type
  // than FixtureEnemy into a room; i follows the order in which the room collected its enemies.
  FixtureEnemy* Enemy(PlatformController* pc, size_t i) {
    return static_cast<FixtureEnemy*>(pc->enemies.at(i).controller);
  }

  std::unique_ptr<World> world = std::make_unique<World>();
  DependencyContainer container;
  // Held through unique_ptr, so growth of the vector doesn't move a template that a room was built
  // from.
  std::vector<std::unique_ptr<RoomTemplate>> templates;
};
}  // namespace

// Walks one room through waiting, active, open, battle, won and left, checking after each call
// what is shown, where the target points and which events were raised. The calls build on each
// other, so their order matters.
TEST_F(RoomTest, ARegularRoomWalksThroughItsStagesOnce) {
  RoomEvents events;
  PlatformController* pc = Spawn({PlatformType::Regular, 30.f, {{0, 0, 5}, {3, 0, 5}}});
  events.room = pc;
  SpawnPlayer({0, 0, -20});

  // Waiting: both areas hidden, doors closed, exits hidden, the empty target.
  EXPECT_FALSE(Shown(pc->activatorArea));
  EXPECT_FALSE(Shown(pc->platformCloser));
  EXPECT_TRUE(Shown(pc->dorIn));
  EXPECT_FALSE(Shown(pc->forwardExit) || Shown(pc->leftExit) || Shown(pc->rightExit));
  // A waiting room returns a target object with no transform and type None. That differs from a
  // battle with no awake enemy, where the pointer itself is null.
  ASSERT_NE(pc->GetNearTarget(), nullptr);
  EXPECT_EQ(pc->GetNearTarget()->GetTargetTransform(), nullptr);
  EXPECT_EQ(pc->GetNearTarget()->GetTargetType(), TargetType::None);
  EXPECT_FALSE(pc->isActive || pc->isClosed);

  // The direction chosen here has its effect only after the battle: it decides that rightExit is
  // the one shown.
  pc->ConfigPlatform(Direction::Right);
  pc->SetActivePlatform();
  EXPECT_TRUE(pc->isActive);
  EXPECT_TRUE(Shown(pc->activatorArea));
  EXPECT_EQ(pc->GetNearTarget()->GetTargetTransform(), pc->activatorArea.Get());
  EXPECT_EQ(pc->GetNearTarget()->GetTargetType(), TargetType::Point);

  pc->OpenPlatform();
  EXPECT_FALSE(Shown(pc->dorIn));
  EXPECT_TRUE(Shown(pc->platformCloser));
  // Opening only moves the target on to the lock point; the battle starts with ClosePlatform, so
  // the start count is still 0.
  EXPECT_EQ(pc->GetNearTarget()->GetTargetTransform(), pc->platformCloser.Get());
  EXPECT_EQ(events.startBattle, 0);

  pc->ClosePlatform();
  EXPECT_EQ(events.startBattle, 1);
  EXPECT_TRUE(pc->isClosed);
  EXPECT_TRUE(Shown(pc->dorIn));
  EXPECT_EQ(Enemy(pc, 0)->activations, 1);
  EXPECT_EQ(Enemy(pc, 1)->activations, 1);
  ASSERT_NE(pc->GetNearTarget(), nullptr);
  EXPECT_EQ(pc->GetNearTarget()->GetTargetType(), TargetType::Enemy);
  // The player is at z = -20 and the enemies stand 1.1 above the floor at z = 5, so the distances
  // are about 25.02 for the first and 25.20 for the second, which is 3 units to the side.
  EXPECT_EQ(pc->GetNearTarget()->GetTargetTransform(), &Enemy(pc, 0)->transform());

  // The second-to-last death raises nothing; the last one ends the battle and shows one exit.
  Enemy(pc, 0)->awake = false;
  // ComplitPlatform looks at which enemies are still awake, so the test clears the flag before
  // each call, as a death would. With one of two still awake the call changes nothing.
  pc->ComplitPlatform();
  EXPECT_EQ(events.compliteBattle, 0);
  EXPECT_TRUE(pc->isClosed);
  EXPECT_EQ(pc->GetNearTarget()->GetTargetTransform(), &Enemy(pc, 1)->transform());
  Enemy(pc, 1)->awake = false;
  pc->ComplitPlatform();
  EXPECT_EQ(events.compliteBattle, 1);
  EXPECT_FALSE(pc->isActive || pc->isClosed);
  EXPECT_TRUE(Shown(pc->rightExit));
  EXPECT_FALSE(Shown(pc->forwardExit) || Shown(pc->leftExit));
  EXPECT_EQ(pc->GetNearTarget()->GetTargetTransform(), pc->rightExit.Get());
  EXPECT_EQ(pc->GetNearTarget()->GetTargetType(), TargetType::Point);
  pc->ComplitPlatform();  // a later death elsewhere: this room is done
  EXPECT_EQ(events.compliteBattle, 1);

  // Leaving: the next room hears of it while this exit door is still closed, then the door opens.
  pc->ExitPlatform();
  EXPECT_EQ(events.complitePlatform, 1);
  EXPECT_TRUE(events.doorClosedDuringExitEvent);
  EXPECT_FALSE(Shown(pc->dorRight));
  // Leaving doesn't move the target: it still points at the exit, even though the door is now
  // open.
  EXPECT_EQ(pc->GetNearTarget()->GetTargetTransform(), pc->rightExit.Get());
  pc->CloseDoor();
  EXPECT_TRUE(Shown(pc->dorRight));
}

// Direction::None is the odd case: it leaves all three sides in place instead of hiding them all.
TEST_F(RoomTest, ConfigPlatformHidesTheUnusedSides) {
  struct Case {
    Direction direction;
    bool forward, left, right;  // which side keeps its bridge, walls and door
  };
  const Case cases[] = {
      {Direction::Forward, true, false, false},
      {Direction::Left, false, true, false},
      {Direction::Right, false, false, true},
      {Direction::None, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumNames<Direction>::Get()->NameOf(int(c.direction)));
    // ConfigPlatform hides parts of the room it is called on, so each case gets a new one; a
    // reused room would still carry the sides hidden before. The empty spec is a regular room of
    // side 30 without enemies.
    PlatformController* pc = Spawn({});
    pc->ConfigPlatform(c.direction);
    EXPECT_EQ(pc->platformDirection, c.direction);
    EXPECT_EQ(Shown(pc->forwardTransition), c.forward);
    EXPECT_EQ(Shown(pc->forwardWalls), c.forward);
    EXPECT_EQ(Shown(pc->dorForward), c.forward);
    EXPECT_EQ(Shown(pc->leftTransition), c.left);
    EXPECT_EQ(Shown(pc->leftWalls), c.left);
    EXPECT_EQ(Shown(pc->dorLeft), c.left);
    EXPECT_EQ(Shown(pc->rightTransition), c.right);
    EXPECT_EQ(Shown(pc->rightWalls), c.right);
    EXPECT_EQ(Shown(pc->dorRight), c.right);
    // Exits stay hidden until the battle is won.
    EXPECT_FALSE(Shown(pc->forwardExit) || Shown(pc->leftExit) || Shown(pc->rightExit));
  }
}

// Up lifts a bridge by 1 and tips its forward axis, which faces back into the room, down by 11
// degrees. The bridge is 10.2 long and pivots in the middle, so its ends shift by 5.1 * sin(11°),
// about 0.97: the room end lands near 0.03 above the floor and the far end near 1.97.
TEST_F(RoomTest, ConfigTransitionLiftsAndTiltsEveryBridge) {
  struct Case {
    VerticalDirection vertical;
    float lift;  // world units
    float tilt;  // degrees the bridge's forward axis tips downward
  };
  const Case cases[] = {
      {VerticalDirection::Up, 1.f, 11.f},
      {VerticalDirection::Down, -1.f, -11.f},
      {VerticalDirection::Forward, 0.f, 0.f},
      {VerticalDirection::None, 0.f, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumNames<VerticalDirection>::Get()->NameOf(int(c.vertical)));
    // A room turned a quarter to the left, as after a left exit, at a height: lift is in world height.
    PlatformController* pc = Spawn({}, {7, 4, -3});
    pc->transform().SetRotation(Math::Euler(0, -90, 0));
    pc->ConfigPlatform(Direction::Left);  // hides two bridges; all three still move
    Transform* bridges[] = {pc->forwardTransition.Get(), pc->leftTransition.Get(), pc->rightTransition.Get()};
    // Taken after the room is turned and its sides are hidden, so the differences below come from
    // ConfigTransition alone.
    glm::vec3 before[3], forwardBefore[3];
    for (int i = 0; i < 3; ++i) {
      before[i] = bridges[i]->position();
      forwardBefore[i] = bridges[i]->forward();
    }
    pc->ConfigTransition(c.vertical);
    for (int i = 0; i < 3; ++i) {
      const glm::vec3 moved = bridges[i]->position() - before[i];
      // The room is turned and away from the origin, so a lift applied along a wrong axis or to an
      // absolute position would show up in x, y or z here.
      EXPECT_NEAR(moved.x, 0.f, 1e-4f);
      EXPECT_NEAR(moved.y, c.lift, 1e-4f);
      EXPECT_NEAR(moved.z, 0.f, 1e-4f);
      const glm::vec3 f = bridges[i]->forward();
      // A positive tilt points forward down, hence the minus sign: 11 degrees gives y of about
      // -0.191, and -11 gives +0.191.
      EXPECT_NEAR(f.y, -std::sin(c.tilt * Math::kDeg2Rad), 1e-4f);
      // The tilt is about the bridge's own right axis: its heading seen from above is unchanged.
      EXPECT_NEAR(Math::Angle(glm::vec3(f.x, 0, f.z), forwardBefore[i]), 0.f, 1e-2f);
    }
  }
}

// In the tie case the first and last enemies sleep, and the other two are both about 10.07 from
// the player at (0, 0, 0.5), so the lower index, 1, is expected. In the sleeping case the player
// stands at the second enemy, which is ignored, and the first, about 10 away, wins over the fourth
// at about 15.4.
TEST_F(RoomTest, NearestEnemyIsTheClosestAwakeOneAndTheEarlierOnATie) {
  struct Case {
    const char* name;
    glm::vec3 player;
    std::vector<bool> awake;
    int expected;  // index into the room's enemies, -1 for none
  };
  // Enemies at (0,0,0), (10,0,0), (-10,0,0), (0,5,10).
  const Case cases[] = {
      {"player on the first", {0, 0, 0}, {true, true, true, true}, 0},
      {"east wins", {8, 0, 0}, {true, true, true, true}, 1},
      {"tie east and west: earlier", {0, 0, 0.5f}, {false, true, true, false}, 1},
      {"height counts", {0, 5, 9}, {true, true, true, true}, 3},
      {"sleeping ones are ignored", {10, 0, 0}, {true, false, true, true}, 0},
      {"none awake", {0, 0, 0}, {false, false, false, false}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformController* pc = Spawn({PlatformType::Regular, 30.f, {{0, 0, 0}, {10, 0, 0}, {-10, 0, 0}, {0, 5, 10}}});
    Component* player = SpawnPlayer(c.player);
    pc->SetActivePlatform();
    pc->OpenPlatform();
    pc->ClosePlatform();
    // Has to come after ClosePlatform, which wakes every enemy and would overwrite the pattern.
    for (size_t i = 0; i < c.awake.size(); ++i) Enemy(pc, i)->awake = c.awake[i];
    Target* t = pc->GetNearTarget();
    if (c.expected < 0) {
      EXPECT_EQ(t, nullptr);
    } else {
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->GetTargetType(), TargetType::Enemy);
      EXPECT_EQ(t->GetTargetTransform(), &Enemy(pc, size_t(c.expected))->transform());
    }
    // Clears away this case's player and room and runs one frame before the next case puts its own
    // in the same places.
    Destroy(&player->gameObject());
    Destroy(&pc->gameObject());
    world->Step(1.f / 60.f);
  }
}

// No frame is stepped between the checks, so the target has to be worked out anew on each request.
// At x = -5 the enemies are 1 and 11 units away along x; at x = 5 it is the other way round.
TEST_F(RoomTest, TheChoiceFollowsThePlayerFromFrameToFrame) {
  PlatformController* pc = Spawn({PlatformType::Regular, 30.f, {{-6, 0, 0}, {6, 0, 0}}});
  Component* player = SpawnPlayer({-5, 0, 0});
  pc->SetActivePlatform();
  pc->OpenPlatform();
  pc->ClosePlatform();
  EXPECT_EQ(pc->GetNearTarget()->GetTargetTransform(), &Enemy(pc, 0)->transform());
  player->transform().SetPosition({5, 0, 0});
  EXPECT_EQ(pc->GetNearTarget()->GetTargetTransform(), &Enemy(pc, 1)->transform());
  // The player's death stops every enemy without a death event: the battle stays, with nothing to attack.
  Enemy(pc, 0)->awake = Enemy(pc, 1)->awake = false;
  EXPECT_EQ(pc->GetNearTarget(), nullptr);
  // Sleeping enemies alone don't end a battle; that takes a ComplitPlatform call or a death event,
  // and neither happens here.
  EXPECT_TRUE(pc->isClosed);
}

// The enemy list is already filled when Instantiate returns, so the hierarchy is changed on the
// template before it is copied.
TEST_F(RoomTest, EnemiesAreCollectedFromActiveObjectsUnderTheContainerInHierarchyOrder) {
  RoomSpec roomShape{PlatformType::Regular, 30.f, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}};
  auto t = MakeRoom(roomShape);
  PlatformController* tpc = t->root()->GetComponent<PlatformController>();
  GameObject& container = tpc->enemiesContainer->gameObject();
  // A sleeping object is skipped with its children; an enemy on the container itself and one nested
  // under another enemy both count.
  GameObject* hidden = &container.transform().GetChild(1)->gameObject();
  hidden->SetActive(false);
  t->Add("Nested", hidden, {})->AddComponent<FixtureEnemy>();
  // Shares its name with the one under the sleeping object, so a single "Nested" in the result
  // shows that just one of them was collected.
  t->Add("Nested", &container.transform().GetChild(2)->gameObject(), {5, 0, 0})->AddComponent<FixtureEnemy>();
  container.AddComponent<FixtureEnemy>();
  GameObject* g = world->scene().Instantiate(*t->root(), {}, glm::quat(1, 0, 0, 0));
  PlatformController* pc = g->GetComponent<PlatformController>();
  std::vector<std::string> names;
  for (auto& e : pc->enemies) names.push_back(e.enemy->gameObject().name);
  // Each parent comes before its children, starting with the container itself; Enemy1 is missing
  // because it sleeps.
  EXPECT_EQ(names, (std::vector<std::string>{"Enemies", "Enemy0", "Enemy2", "Nested"}));

  // Start and finish rooms keep no enemies, even with an enemy under their container.
  for (PlatformType type : {PlatformType::Start, PlatformType::Finish}) {
    // With no enemies in the spec, MakeRoom gives these room types no container, so the test adds
    // one with an enemy and wires it up before instantiating.
    auto other = MakeRoom({type, 20.f, {}});
    GameObject* c = other->Add("Enemies", other->root());
    other->Add("E", c)->AddComponent<FixtureEnemy>();
    other->root()->GetComponent<PlatformController>()->enemiesContainer.Set(&c->transform());
    PlatformController* opc =
        world->scene().Instantiate(*other->root(), {}, glm::quat(1, 0, 0, 0))->GetComponent<PlatformController>();
    EXPECT_TRUE(opc->enemies.empty());
    templates.push_back(std::move(other));
  }
  // These templates were instantiated without Spawn, so they are handed to the fixture here to
  // outlive the scene.
  templates.push_back(std::move(t));
}

TEST_F(RoomTest, EnemiesUnderAnInactiveAncestorOfTheContainerAreNotCollected) {
  // The container and its enemies are active themselves; the group above them is not, so none of them
  // is in the scene. The group sits above the container, where a walk down from it cannot see it.
  RoomSpec roomShape{PlatformType::Regular, 30.f, {{1, 0, 0}, {2, 0, 0}}, {}};
  auto t = MakeRoom(roomShape);
  PlatformController* tpc = t->root()->GetComponent<PlatformController>();
  Transform& container = *tpc->enemiesContainer.Get();
  GameObject* group = t->Add("SleepingGroup", t->root());
  group->SetActive(false);
  container.SetParent(&group->transform(), false);
  GameObject* g = world->scene().Instantiate(*t->root(), {}, glm::quat(1, 0, 0, 0));
  PlatformController* pc = g->GetComponent<PlatformController>();
  ASSERT_TRUE(pc->enemiesContainer->gameObject().activeSelf());
  EXPECT_TRUE(pc->enemies.empty()) << pc->enemies.size() << " enemies collected from under an inactive group";
  templates.push_back(std::move(t));
}

TEST_F(RoomTest, ABuiltRoomHasTheEffectPoolHoldOneWakeAndOneDeathEffectPerEnemy) {
  // A room wakes all its enemies in one frame: effects made then would be made in play.
  std::vector<std::unique_ptr<GameObject>> effects;
  GameObject* pool = world->scene().CreateGameObject("Particles");
  // Kept inactive while its prefab list is filled, so the pool first becomes active with all three
  // effect types in place.
  pool->SetActive(false);
  auto* particles = pool->AddComponent<ParticleController>();
  for (ParticleType type : {ParticleType::Hit, ParticleType::EnemySpown, ParticleType::EnemyDie}) {
    effects.push_back(GameObject::CreateDetached("Effect"));
    auto* po = effects.back()->AddComponent<ParticleObject>();
    po->particleType = type;
    po->particleEffect.Set(effects.back()->AddComponent<ParticleSystem>());
    particles->particles.push_back(PrefabRef{effects.back().get(), "prefabs/Effect.json"});
  }
  pool->SetActive(true);
  auto count = [&](ParticleType t) {
    int n = 0;
    for (auto& r : particles->particleObjects) n += r->Type() == t ? 1 : 0;
    return n;
  };
  struct Case {
    PlatformType type;
    int enemies;
    int poolAfter;  // of each of the two types
  };
  // All cases share one pool, so the expected counts carry over: a room tops the pool up to its
  // own enemy count and never adds on top. After 3, a room of 2 leaves 3, and a room of 5 raises
  // it to 5, not 8.
  const Case cases[] = {{PlatformType::Regular, 3, 3}, {PlatformType::Regular, 2, 3}, {PlatformType::Start, 0, 3},
                        {PlatformType::Regular, 5, 5}};
  for (const Case& c : cases) {
    RoomSpec shape{c.type, 30.f, {}};
    for (int i = 0; i < c.enemies; ++i) shape.enemies.push_back({float(i), 0, 0});
    Spawn(shape);
    EXPECT_EQ(count(ParticleType::EnemySpown), c.poolAfter) << c.enemies << " enemies";
    EXPECT_EQ(count(ParticleType::EnemyDie), c.poolAfter) << c.enemies << " enemies";
    // Hit effects don't depend on the number of enemies, so their count is the same after every
    // room.
    EXPECT_EQ(count(ParticleType::Hit), ParticleController::kPreparedHits);
  }
  // The effect templates are locals of this test and would be gone before TearDown resets the
  // world.
  world.reset();  // the pool's copies go with the scene, before their templates
}

// Having no awake enemy isn't enough to win: one room here was never activated and the other is
// open but not yet closed, so ComplitPlatform must leave both alone.
TEST_F(RoomTest, DeathsOutsideARunningBattleAreIgnored) {
  RoomEvents events;
  PlatformController* waiting = Spawn({PlatformType::Regular, 30.f, {{0, 0, 0}}});
  PlatformController* open = Spawn({PlatformType::Regular, 30.f, {{0, 0, 0}}});
  open->ConfigPlatform(Direction::Forward);
  open->SetActivePlatform();
  open->OpenPlatform();
  // No enemy is awake in either room, yet neither is in its battle: nothing ends.
  waiting->ComplitPlatform();
  open->ComplitPlatform();
  EXPECT_EQ(events.compliteBattle, 0);
  EXPECT_FALSE(Shown(open->forwardExit));
  EXPECT_TRUE(open->isActive);
}

// ConfigPlatform is deliberately not called, so there is no exit to show or aim at when the battle
// ends, yet the battle and exit events are still raised.
TEST_F(RoomTest, ARoomWithNoExitDirectionEndsItsBattleWithoutShowingAnExit) {
  RoomEvents events;
  PlatformController* pc = Spawn({PlatformType::Regular, 30.f, {{0, 0, 0}}});
  pc->SetActivePlatform();
  pc->OpenPlatform();
  pc->ClosePlatform();
  Enemy(pc, 0)->awake = false;
  pc->ComplitPlatform();
  EXPECT_EQ(events.compliteBattle, 1);
  EXPECT_FALSE(Shown(pc->forwardExit) || Shown(pc->leftExit) || Shown(pc->rightExit));
  // The target stays where it was: the lock point.
  EXPECT_EQ(pc->GetNearTarget()->GetTargetTransform(), pc->platformCloser.Get());
  pc->ExitPlatform();  // no door to open, nothing breaks
  pc->CloseDoor();
  EXPECT_EQ(events.complitePlatform, 1);
}

// Goes through the shared death event instead of calling ComplitPlatform directly. The event names
// no room, so each room has to judge by its own stage whether it is concerned, and the waiting one
// must not react.
TEST_F(RoomTest, AnEnemyDeathEventEndsTheBattleOfTheRoomThatRunsOne) {
  RoomEvents events;
  PlatformController* fighting = Spawn({PlatformType::Regular, 30.f, {{0, 0, 0}, {2, 0, 0}}});
  PlatformController* waiting = Spawn({PlatformType::Regular, 30.f, {{0, 0, 0}}});
  fighting->ConfigPlatform(Direction::Left);
  fighting->SetActivePlatform();
  fighting->OpenPlatform();
  fighting->ClosePlatform();
  Enemy(fighting, 0)->awake = false;
  EnemyController::EnemyDeathAction.Raise();
  EXPECT_EQ(events.compliteBattle, 0);
  Enemy(fighting, 1)->awake = false;
  EnemyController::EnemyDeathAction.Raise();
  EXPECT_EQ(events.compliteBattle, 1);
  EXPECT_TRUE(Shown(fighting->leftExit));
  EXPECT_FALSE(waiting->isActive);
}
