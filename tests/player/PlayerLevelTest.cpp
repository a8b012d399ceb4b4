// The player's reactions to the mutation room, the mutation, level preparation, start and finish, and
// the loading of hero models, thrown objects and the super-attack effect.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PlayerRig.h"
#include "rewards/MutatorController.h"

namespace {
// One frame at 60 frames a second. Half of it is the tolerance that pins an event to a single
// frame, and also the margin added to a wait that would otherwise end right on a frame boundary.
constexpr float kFrame = 1.f / 60.f;

// Times of the game-flow events the player takes part in.
struct FlowLog {
  // Engine time of each raise in the order heard, so the size of a list is also the number of
  // raises.
  std::vector<float> finished, prepared;
  FlowLog() {
    GameManager::FinishMutationAction.Add(this, &FlowLog::Finished);
    GameManager::LevelPrepareAction.Add(this, &FlowLog::Prepared);
  }
  // The subscriptions hold `this`, so they must be removed before the log goes out of scope; the
  // events outlive a single test.
  ~FlowLog() {
    GameManager::FinishMutationAction.Remove(this, &FlowLog::Finished);
    GameManager::LevelPrepareAction.Remove(this, &FlowLog::Prepared);
  }
  void Finished() { finished.push_back(Time::time); }
  void Prepared() { prepared.push_back(Time::time); }
};

// Live children of a transform once the frame's destructions have run.
std::vector<GameObject*> Children(Transform* t) {
  // A destroyed child can still be listed until the frame has run, so tests that swap a model or a
  // thrown object step the world before they compare this list.
  std::vector<GameObject*> out;
  for (Transform* c : t->children()) out.push_back(&c->gameObject());
  return out;
}

// The mutation room with its machine; the hero stands at `spot`.
MutatorController* MakeMutator(PlayerRig& rig, glm::vec3 spot) {
  Scene& s = rig.w.scene();
  GameObject* g = s.CreateGameObject("Mutator");
  // Built inactive and switched on last, so the machine becomes active only when its storages,
  // player spot and rotator are all set.
  g->SetActive(false);
  Transform* place = &s.CreateGameObject("PlayerSpot", &g->transform())->transform();
  place->SetPosition(spot);
  Transform* rotator = &s.CreateGameObject("Rotator", &g->transform())->transform();
  auto* m = g->AddComponent<MutatorController>();
  m->dependencyContainerSO.Set(&rig.container);
  m->skinsStorageSO.Set(&rig.skins);
  m->playerStorageSO.Set(&rig.storage);
  m->playerPosition.Set(place);
  m->mutaRotator.Set(rotator);
  g->SetActive(true);
  return m;
}
}  // namespace

TEST(MutationRoom, TheHeroStandsAtTheMachineAsTheZeroHero) {
  PlayerRig rig;
  rig.PlayHero(0);
  MakeMutator(rig, {5.f, 0.5f, -3.f});
  // The turned body and the switched-on container and targeter are states the room must undo;
  // without them the checks below could pass on values that were never touched.
  rig.body->SetLocalRotation(Math::Euler(0.f, 70.f, 0.f));
  rig.leftContainer->gameObject().SetActive(true);
  rig.targeter->gameObject().SetActive(true);
  GameObject* oldModel = Children(rig.model).at(0);
  GameManager::LevelFinishAction.Raise(LevelResult::Victory);
  GameManager::GoToMutationRoomAction.Raise();
  // Position, facing, hero and hidden parts are checked before any step, so the event's handlers
  // must have set them by the time Raise returns.
  EXPECT_EQ(rig.root->transform().position(), glm::vec3(5.f, 0.5f, -3.f));
  EXPECT_NEAR(rig.root->transform().forward().z, -1.f, 1e-5f) << "faces -z";
  EXPECT_EQ(rig.body->localRotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
  EXPECT_EQ(rig.pc->ConcreteHero(), &rig.skins.GetZeroHero());
  for (Transform* t : {rig.ui, rig.leftContainer, rig.rightContainer, rig.superTrigger, rig.targeter})
    EXPECT_FALSE(t->gameObject().activeSelf()) << t->gameObject().name;
  // Lets the old model's destruction run; the single child left must then be the zero hero's
  // model.
  rig.w.Step();
  const auto models = Children(rig.model);
  ASSERT_EQ(models.size(), 1u);
  EXPECT_NE(models[0], oldModel);
  EXPECT_EQ(models[0]->name, "ZeroModel");
  EXPECT_EQ(rig.pc->AnimatorController(), models[0]->GetComponent<Animator>());
  EXPECT_EQ(rig.pc->currencyHeroSkin.Get(), models[0]->GetComponent<HeroSkinObject>());
  EXPECT_FALSE(rig.pc->canMove);
}

// While the machine works the body turns once every 0.3 s, easing in (InQuad) and starting each turn
// afresh: a quarter of the way through a turn it has covered 1/16 of it, half-way a quarter.
TEST(Mutation, TheBodyTurnsOnceEveryThreeTenthsOfASecondEasingIn) {
  PlayerRig rig;
  MakeMutator(rig, {0.f, 0.f, -10.f});
  GameManager::GoToMutationRoomAction.Raise();
  GameManager::StartMutationAction.Raise();
  const float start = Time::time;
  int frames = 0;
  while (Time::time - start < 0.9f - 1e-4f) {  // three turns
    rig.w.Step();
    ++frames;
    const double elapsed = static_cast<double>(Time::time) - start;
    const double u = std::fmod(elapsed, 0.3) / 0.3;
    const double expected = 360.0 * u * u;
    const glm::quat q = rig.body->localRotation();
    ASSERT_LT(std::abs(q.x) + std::abs(q.z), 1e-4f) << "about the vertical axis only";
    const double yaw = glm::degrees(2.0 * std::atan2(static_cast<double>(q.y), static_cast<double>(q.w)));
    EXPECT_NEAR(std::remainder(yaw - expected, 360.0), 0.0, 2.0) << "at " << elapsed << " s";
  }
  EXPECT_EQ(frames, 54);
}

// The whole sequence through the real machine: the body spins while it works, then the next hero's
// model appears, a burst plays, and the level is asked for dellayToStartSuper + 3.3 s later.
TEST(Mutation, TheNextHeroTakesShapeAndTheLevelFollows) {
  // Two wind-ups show that the level request moves with the hero's own value: 0.2 s gives 3.5 s
  // after the finish, 0.7 s gives 4.0 s.
  for (float windUp : {0.2f, 0.7f}) {
    SCOPED_TRACE(windUp);
    PlayerRig rig;
    rig.hero(1).dellayToStartSuper = windUp;
    rig.hero(1).superRadius = 4.f;
    MakeMutator(rig, {0.f, 0.f, -10.f});
    GameManager::GoToMutationRoomAction.Raise();
    // A reference into the storage, so the reads after the mutation see the changed profile and
    // not a copy taken before it.
    Player& profile = rig.storage.ConcretePlayer();
    profile.SetNextHero(HeroType::Thor);
    const int missions = profile.PlayerAllMission();
    FlowLog log;
    GameManager::StartMutationAction.Raise();
    rig.w.Advance(0.15f);
    EXPECT_GT(Math::Angle(rig.body->localRotation(), glm::quat(1.f, 0.f, 0.f, 0.f)), 1.f) << "spinning";
    rig.w.Advance(1.f);
    EXPECT_GT(Math::Angle(rig.body->localRotation(), glm::quat(1.f, 0.f, 0.f, 0.f)), 0.f) << "still spinning";
    // About 1.15 s of the machine's 3 s have passed, so the finish is due in roughly 1.85 s,
    // inside the 3 s limit. The wait ends on the frame that heard it, which lets the checks below
    // see the state right at the finish.
    ASSERT_TRUE(rig.w.AdvanceUntil([&] { return !log.finished.empty(); }, 3.f));
    // The machine's 3 s, counted from the start.
    EXPECT_EQ(rig.body->localRotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
    // Finishing the mutation makes the next hero the current one and counts one mission; the next
    // hero itself stays as it was set.
    EXPECT_EQ(profile.GetCurrentHero(), HeroType::Thor);
    EXPECT_EQ(profile.GetNextHero(), HeroType::Thor);
    EXPECT_EQ(profile.PlayerAllMission(), missions + 1);
    EXPECT_EQ(rig.pc->ConcreteHero(), &rig.hero(1));
    EXPECT_TRUE(rig.TakeTrigger(rig.pc->superAttackKey));
    rig.w.Step();
    const auto models = Children(rig.model);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0]->name, "ThorModel");
    ParticleSystem* burst = rig.pc->currencySuperAttackParticle.Get();
    ASSERT_NE(burst, nullptr);
    // The burst has no parent, so it doesn't move, turn or scale with the hero.
    EXPECT_EQ(burst->transform().parent(), nullptr);
    // The sphere shrinks during the wind-up, then shows and grows; the hero never gets to move.
    const float finish = log.finished[0];
    ASSERT_TRUE(rig.w.AdvanceUntil([&] { return rig.superTrigger->gameObject().activeSelf(); }, 2.f));
    // Both wind-ups are whole numbers of frames (12 and 42), so a tolerance of half a frame
    // accepts one frame only.
    EXPECT_NEAR(Time::time - finish, windUp, kFrame * 0.5f);
    EXPECT_TRUE(burst->gameObject().activeSelf());
    EXPECT_TRUE(burst->isPlaying());
    // The sphere grows for 0.3 s and is then switched off with its final scale kept, which is why
    // the radius of 4 can still be read from the inactive object.
    rig.w.Advance(0.3f);
    EXPECT_FALSE(rig.superTrigger->gameObject().activeSelf());
    EXPECT_NEAR(rig.superTrigger->localScale().x, 4.f, 1e-4f);
    ASSERT_TRUE(rig.w.AdvanceUntil([&] { return !log.prepared.empty(); }, 5.f));
    EXPECT_NEAR(log.prepared[0] - finish, windUp + 3.3f, kFrame * 0.5f);
    EXPECT_EQ(log.prepared.size(), 1u);
    EXPECT_FALSE(rig.pc->canMove);
    // The effect was left to end by itself: the movement switch stayed alone.
    EXPECT_FALSE(burst->gameObject().activeSelf());
    // Another second shows that the request and the mission count each happened once.
    rig.w.Advance(1.f);
    EXPECT_EQ(log.prepared.size(), 1u);
    EXPECT_EQ(profile.PlayerAllMission(), missions + 1);
  }
}

// Preparing a level after a defeat: at the origin, controller off, full bars, "Restore", thrown objects
// made afresh; a restart keeps the model and the profile as they were.
TEST(LevelPrepare, AfterADefeatRestoresTheHeroButKeepsItStill) {
  PlayerRig rig;
  rig.PlayHero(0);
  rig.OfferNothing();
  // More than the full 100 health, so it clamps to 0 and, as the hero can move, kills at once.
  PlayerController::DamageToPlayer.Raise(1000);
  ASSERT_FALSE(rig.ui->gameObject().activeSelf());
  rig.TakeTrigger(rig.pc->dieKey);
  // A part-filled charge and a stick that stays held give the preparation something to reset, and
  // make the later stillness mean more than a lack of input.
  rig.pc->attackCounter = 3;
  rig.Stick({1.f, 0.f});
  rig.w.Advance(0.5f);
  const Player& profile = rig.storage.ConcretePlayer();
  const int missions = profile.PlayerAllMission();
  GameObject* model = Children(rig.model).at(0);
  // The old objects are destroyed by the preparation, so these pointers serve for comparing
  // addresses and must not be followed afterwards.
  GameObject* oldLeft = rig.pc->currencyAttackObjectLeft.Get();
  GameObject* oldRight = rig.pc->currencyAttackObjectRight.Get();
  ASSERT_NE(oldLeft, nullptr);
  ASSERT_NE(oldRight, nullptr);

  GameManager::LevelPrepareAction.Raise();
  EXPECT_EQ(rig.root->transform().position(), glm::vec3(0.f));
  EXPECT_EQ(rig.root->transform().rotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
  EXPECT_EQ(rig.body->rotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
  EXPECT_FALSE(rig.pc->canMove);
  EXPECT_FALSE(rig.cc->enabled());
  EXPECT_EQ(rig.pc->moveVector, glm::vec3(0.f));
  EXPECT_EQ(rig.pc->attackCounter, 0);
  EXPECT_EQ(rig.pc->playerHP, 100);
  EXPECT_TRUE(rig.ui->gameObject().activeSelf());
  EXPECT_TRUE(rig.TakeTrigger(rig.pc->restoreKey));
  // The bars are tweened over 0.3 s, so their values are read just after that, while health and
  // the counter change at once.
  rig.w.Advance(0.31f);
  EXPECT_NEAR(rig.hpSlider->value(), 1.f, 1e-4f);
  EXPECT_NEAR(rig.specialSlider->value(), 0.f, 1e-4f);
  // Still until the level starts, joystick or not.
  rig.w.Advance(0.5f);
  EXPECT_EQ(rig.root->transform().position(), glm::vec3(0.f));
  EXPECT_EQ(Children(rig.model), std::vector<GameObject*>{model});
  EXPECT_EQ(profile.PlayerAllMission(), missions);
  EXPECT_EQ(profile.GetCurrentHero(), HeroType::Nulk);
  GameObject* left = rig.pc->currencyAttackObjectLeft.Get();
  GameObject* right = rig.pc->currencyAttackObjectRight.Get();
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_NE(left, oldLeft);
  EXPECT_NE(right, oldRight);
  // One child per hand means the old object is gone and not merely joined by the new one.
  EXPECT_EQ(Children(rig.leftTrigger), std::vector<GameObject*>{left});
  EXPECT_EQ(Children(rig.rightTrigger), std::vector<GameObject*>{right});
  EXPECT_EQ(left->transform().localPosition(), glm::vec3(0.f));
  EXPECT_EQ(right->transform().localPosition(), glm::vec3(0.f));
}

TEST(LevelPrepare, AHeroWithoutAThrownObjectLeavesNoneInTheHands) {
  PlayerRig rig;
  rig.PlayHero(0);
  // Starts from a hero that does have thrown objects, so the nulls below prove a removal.
  ASSERT_NE(rig.pc->currencyAttackObjectLeft.Get(), nullptr);
  rig.storage.ConcretePlayer().SetNextHero(HeroType::Thor);
  // Loading the skin turns the next hero into the current one; the preparation that follows then
  // rebuilds the hands for that hero.
  rig.pc->LoadPlayerSkin();
  GameManager::LevelPrepareAction.Raise();
  rig.w.Step();
  EXPECT_EQ(rig.pc->currencyAttackObjectLeft.Get(), nullptr);
  EXPECT_EQ(rig.pc->currencyAttackObjectRight.Get(), nullptr);
  EXPECT_TRUE(Children(rig.leftTrigger).empty());
  EXPECT_TRUE(Children(rig.rightTrigger).empty());
  // Its strikes still fly.
  GameManager::LevelStartAction.Raise();
  rig.OfferNothing();
  Joystick::PointerUpAction.Raise();
  rig.w.Advance(0.2f);
  EXPECT_TRUE(rig.rightCollider->enabled());
}

TEST(LevelStartAndFinish, StartLetsTheHeroMoveAndFinishStopsIt) {
  for (LevelResult result : {LevelResult::Victory, LevelResult::Defeat}) {
    PlayerRig rig;
    rig.storage.ConcretePlayer().SetNextHero(HeroType::Nulk);
    rig.pc->LoadPlayerSkin();
    GameManager::LevelPrepareAction.Raise();
    // Puts the camera anchor and the body away from their normal poses so that their return can be
    // seen: the body's at once, the anchor's within 1.5 s.
    rig.anchor->SetLocalPosition(PlayerRig::kBattleAnchor);
    rig.body->SetLocalRotation(Math::Euler(0.f, 45.f, 0.f));
    GameManager::LevelStartAction.Raise();
    EXPECT_NEAR(rig.root->transform().position().y, 2.f, 0.05f) << "placed two units above the origin";
    EXPECT_NEAR(rig.root->transform().position().x, 0.f, 1e-5f);
    EXPECT_EQ(rig.body->localRotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
    EXPECT_TRUE(rig.cc->enabled());
    EXPECT_TRUE(rig.pc->canMove);
    EXPECT_EQ(rig.pc->moveVector, glm::vec3(0.f));
    rig.w.Advance(1.5f);
    EXPECT_NEAR(glm::length(rig.anchor->localPosition() - PlayerRig::kNormalAnchor), 0.f, 1e-4f);
    EXPECT_TRUE(rig.cc->isGrounded());
    EXPECT_LT(rig.root->transform().position().y, 1.2f) << "settled on the floor";
    rig.OfferNothing();
    // The enemy is towards +z while the stick pulls towards -z, so the hero backs away from its
    // target and the speed parameter goes negative. That makes the zero after the finish a real
    // reset.
    GameObject* enemy = rig.MakeMark("Enemy", {0.f, 1.f, 30.f}, Tags::Enemy);
    rig.Offer(enemy, TargetType::Enemy);
    rig.room->isClosed = false;
    rig.Stick({0.f, -1.f});
    rig.w.Advance(0.5f);
    ASSERT_LT(rig.Param(rig.pc->speedKey), -0.5f);
    GameManager::LevelFinishAction.Raise(result);
    EXPECT_FALSE(rig.pc->canMove);
    EXPECT_FALSE(rig.cc->enabled());
    EXPECT_EQ(rig.pc->moveVector, glm::vec3(0.f));
    EXPECT_EQ(rig.Param(rig.pc->speedKey), 0.f);
    EXPECT_EQ(rig.Param(rig.pc->sideKey), 0.f);
    // The stick is still held, so an unchanged position over the next half second shows that the
    // finish itself stops the hero.
    const glm::vec3 at = rig.root->transform().position();
    rig.w.Advance(0.5f);
    EXPECT_EQ(rig.root->transform().position(), at);
  }
}

// The super effect: a free-standing instance at the root plus the hero's offset, replaced (never
// duplicated) when the model is loaded again, and placed anew before every super attack.
TEST(SuperEffect, IsPlacedAtTheRootPlusOffsetAndReplaced) {
  PlayerRig rig;
  rig.PlayHero(0);
  // A Ref and not a raw pointer: it turns false when its object is destroyed, which is what the
  // check after the step relies on.
  Ref<ParticleSystem> first = rig.pc->currencySuperAttackParticle;
  ASSERT_TRUE(first);
  rig.root->transform().SetPosition({3.f, 1.f, 4.f});
  rig.root->transform().SetRotation(Math::Euler(0.f, 90.f, 0.f));
  rig.storage.ConcretePlayer().SetNextHero(HeroType::Nulk);
  rig.pc->LoadPlayerSkin();
  ParticleSystem* second = rig.pc->currencySuperAttackParticle.Get();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first.Get());
  rig.w.Step();
  EXPECT_FALSE(first) << "the earlier effect is destroyed";
  // The root is at (3, 1, 4) and the effect is expected one unit higher, at (3, 2, 4), with the
  // root's quarter turn.
  EXPECT_NEAR(glm::length(second->transform().position() - glm::vec3(3.f, 2.f, 4.f)), 0.f, 1e-4f);
  EXPECT_NEAR(Math::Angle(second->transform().rotation(), Math::Euler(0.f, 90.f, 0.f)), 0.f, 1e-3f);
  // A super attack moves it to where the hero is now and plays it.
  GameManager::LevelStartAction.Raise();
  // Gives the hero time to drop from its start height of two units before the effect's place is
  // compared with the root's.
  rig.w.Advance(0.8f);
  rig.OfferNothing();
  // A counter equal to the hero's strike count makes the next attack the super one; with four
  // strikes the counter runs 1, 2, 3, 4 and the fifth attack resets it to 0.
  rig.pc->attackCounter = rig.hero(0).normalAttackCount;
  rig.pc->Attack();
  rig.w.Advance(0.2f + kFrame * 0.5f);
  EXPECT_FALSE(rig.pc->canMove);
  EXPECT_TRUE(second->gameObject().activeSelf());
  EXPECT_NEAR(glm::length(second->transform().position() -
                          (rig.root->transform().position() + rig.hero(0).superAttackParticleOffset)),
              0.f, 1e-4f);
  // The stand-still after the release lasts 0.5 s; when it ends the effect is hidden and the hero
  // can move again.
  rig.w.Advance(0.5f);
  EXPECT_FALSE(second->gameObject().activeSelf());
  EXPECT_TRUE(rig.pc->canMove);
}

// Inactive, the player hears nothing and its bar and burst tweens stop.
TEST(PlayerLifecycle, InactiveItIgnoresEventsAndStopsItsTweens) {
  PlayerRig rig;
  MakeMutator(rig, {0.f, 0.f, -10.f});
  GameManager::GoToMutationRoomAction.Raise();
  rig.storage.ConcretePlayer().SetNextHero(HeroType::Thor);
  FlowLog log;
  // Raised directly, without the machine, so the burst's wait begins here. With a wind-up of 0.2 s
  // the level would be asked for after 3.5 s, and the 0.3 s and 4 s waited here go well past that.
  GameManager::FinishMutationAction.Raise();
  rig.w.Advance(0.3f);
  rig.root->SetActive(false);
  rig.w.Advance(4.f);
  EXPECT_TRUE(log.prepared.empty()) << "the burst's wait was stopped";
  const glm::vec3 at = rig.root->transform().position();
  GameManager::LevelPrepareAction.Raise();
  PlayerController::DamageToPlayer.Raise(10);
  EXPECT_EQ(rig.root->transform().position(), at);
  // Health is still 0 because no level has been prepared for this player. Had it heard the two
  // events, the preparation would have set 100 and the hit taken it to 90.
  EXPECT_EQ(rig.pc->playerHP, 0);
  // Switching the player on again restores its subscriptions, so the same event now fills its
  // health.
  rig.root->SetActive(true);
  GameManager::LevelPrepareAction.Raise();
  EXPECT_EQ(rig.pc->playerHP, 100);
}
