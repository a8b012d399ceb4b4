// The room triggers as bodies meet them in the physics world: who sets them off, that each fires once,
// and the icon that bounces while an area is shown.
#include <gtest/gtest.h>

#include <string>

#include "game/GameManager.h"
#include "platform/app/World.h"
#include "platform/core/Event.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"
#include "rooms/RoomFixture.h"

namespace {
struct Counts {
  int battle = 0, left = 0, victory = 0, defeat = 0;
  void Battle() { ++battle; }
  void Left() { ++left; }
  void Finish(LevelResult r) { (r == LevelResult::Victory ? victory : defeat)++; }
  Counts() {
    PlatformController::StartBattleAction.Add(this, &Counts::Battle);
    PlatformController::ComplitePlatformAction.Add(this, &Counts::Left);
    GameManager::LevelFinishAction.Add(this, &Counts::Finish);
  }
  ~Counts() {
    PlatformController::StartBattleAction.Remove(this, &Counts::Battle);
    PlatformController::ComplitePlatformAction.Remove(this, &Counts::Left);
    GameManager::LevelFinishAction.Remove(this, &Counts::Finish);
  }
};

class TriggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world->AddService(std::make_unique<TweenRunner>());
    world->AddService(std::make_unique<PhysicsWorld>());
    // Ground around the room, so bodies can walk up to it from outside.
    GameObject* ground = world->scene().CreateGameObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {200.f, 1.f, 200.f};
  }
  void TearDown() override {
    world.reset();
    EXPECT_TRUE(EventRegistry::NonEmpty().empty()) << "a torn-down scene left handlers behind";
  }
  PlatformController* Spawn(const RoomSpec& roomShape) {
    templates.push_back(MakeRoom(roomShape));
    return world->scene().Instantiate(*templates.back()->root(), {}, glm::quat(1, 0, 0, 0))->GetComponent<PlatformController>();
  }
  CharacterController* Body(const char* tag, glm::vec3 at) {
    GameObject* g = world->scene().CreateGameObject(tag);
    g->tag = tag;
    g->transform().SetPosition(at + glm::vec3(0, 1.1f, 0));
    return g->AddComponent<CharacterController>();
  }
  // Walks the body in a straight line on the floor, 6 units a second.
  void Walk(CharacterController* body, glm::vec3 to) {
    world->AdvanceUntil(
        [&] {
          glm::vec3 d = to - body->transform().position();
          d.y = 0.f;
          if (glm::length(d) < 0.05f) return true;
          const float step = 0.1f;
          body->Move(glm::length(d) > step ? glm::normalize(d) * step : d);
          return false;
        },
        10.f);
    world->Advance(0.1f);  // let the last step's contacts arrive
  }
  static bool Shown(const Ref<Transform>& t) { return t && t->gameObject().activeSelf(); }

  std::unique_ptr<World> world = std::make_unique<World>();
  std::vector<std::unique_ptr<RoomTemplate>> templates;
};
}  // namespace

// A 30-room at the origin: activation area at z = -18, entrance door at -15, lock point at -11.

TEST_F(TriggerTest, ThePlayerWalkingIntoTheActivationAreaOpensTheRoomInOneStep) {
  PlatformController* pc = Spawn({});
  pc->SetActivePlatform();
  CharacterController* player = Body("Player", {0, 0, -24});
  bool sawHalfway = false;
  world->AdvanceUntil(
      [&] {
        // Never a frame with the area gone but the room still shut, or the other way round.
        const bool areaGone = !Shown(pc->activatorArea);
        sawHalfway = sawHalfway || areaGone != Shown(pc->platformCloser) || areaGone == Shown(pc->dorIn);
        if (areaGone) return true;
        player->Move({0, 0, 0.1f});
        return false;
      },
      5.f);
  EXPECT_FALSE(sawHalfway);
  EXPECT_FALSE(Shown(pc->activatorArea));
  EXPECT_FALSE(Shown(pc->dorIn));
  EXPECT_TRUE(Shown(pc->platformCloser));
  EXPECT_EQ(pc->GetNearTarget()->GetTargetTransform(), pc->platformCloser.Get());
}

TEST_F(TriggerTest, OnlyTheBodyTaggedPlayerSetsOffATrigger) {
  const char* tags[] = {"Enemy", "CoinBox", "Untagged", "player", "Player "};
  for (const char* tag : tags) {
    SCOPED_TRACE(tag);
    PlatformController* pc = Spawn({});
    pc->SetActivePlatform();
    CharacterController* body = Body(tag, {0, 0, -24});
    Walk(body, {0, 0, -16});
    EXPECT_TRUE(Shown(pc->activatorArea));
    EXPECT_TRUE(Shown(pc->dorIn));
    Destroy(&pc->gameObject());
    Destroy(&body->gameObject());
    world->Step(1.f / 60.f);
  }
}

TEST_F(TriggerTest, ADisabledTriggerOrAHiddenAreaIgnoresThePlayer) {
  PlatformController* pc = Spawn({});
  CharacterController* player = Body("Player", {0, 0, -24});
  // Hidden: the room is not active yet, so its area is switched off.
  Walk(player, {0, 0, -18});
  Walk(player, {0, 0, -24});
  EXPECT_TRUE(Shown(pc->dorIn));
  pc->SetActivePlatform();
  auto* activator = pc->activatorArea->gameObject().GetComponent<PlatformActivator>();
  activator->SetEnabled(false);
  Walk(player, {0, 0, -18});
  Walk(player, {0, 0, -24});
  EXPECT_TRUE(Shown(pc->dorIn));
  EXPECT_TRUE(Shown(pc->activatorArea));
  // The component keeps to its own switch even when a contact reaches it some other way.
  activator->OnTriggerEnter(*player);
  EXPECT_TRUE(Shown(pc->dorIn));
  activator->SetEnabled(true);
  Walk(player, {0, 0, -18});
  EXPECT_FALSE(Shown(pc->dorIn));
}

TEST_F(TriggerTest, EachRoomTriggerFiresOnceHoweverOftenThePlayerCrossesIt) {
  Counts counts;
  PlatformController* pc = Spawn({PlatformType::Regular, 30.f, {{-8, 0, 8}}});
  pc->ConfigPlatform(Direction::Forward);
  pc->SetActivePlatform();
  CharacterController* player = Body("Player", {0, 0, -24});
  auto* enemy = static_cast<FixtureEnemy*>(pc->enemies.at(0).controller);
  // Through the entrance and over the lock point, back and forth.
  Walk(player, {0, 0, -8});
  Walk(player, {0, 0, -13});
  Walk(player, {0, 0, -8});
  EXPECT_EQ(counts.battle, 1);
  EXPECT_EQ(enemy->activations, 1);
  EXPECT_TRUE(Shown(pc->dorIn));  // shut behind the player
  enemy->awake = false;
  pc->ComplitPlatform();
  ASSERT_TRUE(Shown(pc->forwardExit));
  // Over the exit and back: one hand-over, and the exit door opens.
  Walk(player, {0, 0, 13.5f});
  Walk(player, {0, 0, 8});
  Walk(player, {0, 0, 13.5f});
  EXPECT_EQ(counts.left, 1);
  EXPECT_FALSE(Shown(pc->forwardExit));
  EXPECT_FALSE(Shown(pc->dorForward));
  // Out over the door trigger on the bridge: the door shuts behind; back over it changes nothing.
  Walk(player, {0, 0, 19});
  EXPECT_TRUE(Shown(pc->dorForward));
  pc->ExitPlatform();  // reopen by hand: the door trigger is gone, so walking back leaves it open
  Walk(player, {0, 0, 17});
  Walk(player, {0, 0, 19});
  EXPECT_FALSE(Shown(pc->dorForward));
}

TEST_F(TriggerTest, TheVictoryAreaEndsTheLevelAndStaysOn) {
  Counts counts;
  PlatformController* pc = Spawn({PlatformType::Finish, 24.f, {}});
  GameObject& victory = pc->transform().Find("VictoryArea")->gameObject();
  CharacterController* enemy = Body("Enemy", {-2, 0, -8});
  Walk(enemy, {-2, 0, 0});
  EXPECT_EQ(counts.victory, 0);
  CharacterController* player = Body("Player", {2, 0, -8});
  Walk(player, {2, 0, 0});
  EXPECT_EQ(counts.victory, 1);
  EXPECT_EQ(counts.defeat, 0);
  EXPECT_TRUE(victory.activeSelf());
  // It does not switch itself off: a second entry would end the level again.
  Walk(player, {2, 0, -8});
  Walk(player, {2, 0, 0});
  EXPECT_EQ(counts.victory, 2);
}

TEST_F(TriggerTest, TheIconBouncesAndSpinsWhileItsAreaIsShownAndStopsWhereItIs) {
  PlatformController* pc = Spawn({});
  Transform* icon = pc->activatorArea->gameObject().GetComponent<PlatformActivator>()->activatorIcon.Get();
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(Tween::IsTweening(*icon));  // hidden with its area
  pc->SetActivePlatform();
  world->Advance(0.75f);
  // Half a cycle: up in the air above its rest point, and turned.
  EXPECT_GT(icon->localPosition().y, 0.3f);
  EXPECT_NEAR(icon->localPosition().x, 0.f, 1e-4f);
  EXPECT_GT(Math::Angle(icon->localRotation(), glm::quat(1, 0, 0, 0)), 30.f);
  // Endless: still going after several cycles, back near its rest point at each cycle's end.
  world->Advance(1.5f * 3.f);
  EXPECT_TRUE(Tween::IsTweening(*icon));
  // Hidden (the player came through): the tweens stop where they are.
  pc->activatorArea->gameObject().SetActive(false);
  EXPECT_FALSE(Tween::IsTweening(*icon));
  const glm::vec3 at = icon->localPosition();
  world->Advance(0.5f);
  EXPECT_EQ(icon->localPosition(), at);
}
