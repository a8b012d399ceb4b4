// The rewards with the real player character: the mutation room from StartMutationAction to the level's
// preparation, a coin box the hero runs into, and a mutagen box that stops the hero until released.
#include "RewardsFixture.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"
#include "rewards/MutagenBoxController.h"
#include "support/PlayerLayout.h"

namespace {

struct LevelPrepareClock {
  std::vector<float> times;
  void OnPrepare() { times.push_back(Time::time); }
  LevelPrepareClock() { GameManager::LevelPrepareAction.Add(this, &LevelPrepareClock::OnPrepare); }
  ~LevelPrepareClock() { GameManager::LevelPrepareAction.Remove(this, &LevelPrepareClock::OnPrepare); }
};

class PlayerRewardsTest : public RewardsTest {
 protected:
  PlayerRewardsTest() {
    // Hero models for the player to load; the zero hero is the figure of the mutation room.
    for (::Hero& h : skins.heroes) h.heroPrefab = PrefabRef{Model("HeroModel" + std::to_string(int(h.heroType))), ""};
    skins.zeroHero.heroPrefab = PrefabRef{Model("ZeroModel"), ""};
  }
  ~PlayerRewardsTest() override {
    UiInput::Current()->SetGamepadStick({0, 0});
    container.ResetRuntime();
  }
  GameObject* Model(const std::string& name) {
    GameObject* m = Template(name);
    m->AddComponent<Animator>();
    return m;
  }
  Transform* Child(const std::string& name, Transform* parent, glm::vec3 local = {}) {
    GameObject* g = scene().CreateGameObject(name, parent);
    g->transform().SetLocalPosition(local);
    return &g->transform();
  }

  // The player character as the editor lays it out, with the parts the mutation and walking use.
  PlayerController* SpawnPlayer() {
    GameObject* root = scene().CreateGameObject("Player");
    root->SetActive(false);
    root->tag = Tags::Player;
    Transform* r = &root->transform();
    Transform* body = Child("Body", r);
    Transform* model = Child("Model", body);
    Transform* superTrigger = Child("SuperTrigger", r, {0, 1, 0});
    superTrigger->SetLocalScale(glm::vec3(0.f));
    superTrigger->gameObject().SetActive(false);
    auto* cc = root->AddComponent<CharacterController>();
    auto* pc = root->AddComponent<PlayerController>();
    pc->dependencyContainerSO.Set(&container);
    pc->playerStorageSO.Set(&storage);
    pc->skinsStorageSO.Set(&skins);
    pc->characterController.Set(cc);
    pc->playerBody.Set(body);
    pc->playerModel.Set(model);
    pc->triggersContainer.Set(Child("Triggers", body, {0, 1, 1}));
    pc->rightTriggerContainer.Set(Child("RightContainer", r));
    pc->rightTrigger.Set(Child("RightTrigger", pc->rightTriggerContainer.Get()));
    pc->leftTriggerContainer.Set(Child("LeftContainer", r));
    pc->leftTrigger.Set(Child("LeftTrigger", pc->leftTriggerContainer.Get()));
    pc->superTrigger.Set(superTrigger);
    pc->playerUI.Set(Child("PlayerUI", r, {0, 3, 0}));
    pc->targeter.Set(Child("Targeter", r));
    root->SetActive(true);
    return pc;
  }
  void SpawnJoystick() { MakeScriptedJoystick(scene(), container); }
  void Stick(glm::vec2 v) { UiInput::Current()->SetGamepadStick(v); }

  // A started level with the given hero, as the mutation and the level build leave it.
  void PlayLevel(PlayerController* pc, HeroType hero) {
    StartLevelAs(storage, *pc, hero);
    w.Advance(0.8f);  // falls its two units and settles
  }
  static std::string ModelName(const PlayerController& pc) {
    const Transform& m = *pc.playerModel;
    return m.childCount() == 1 ? m.GetChild(0)->gameObject().name : "(" + std::to_string(m.childCount()) + " models)";
  }
};

// The room, the mutation and the level request: the machine's 3 s, then the player's reaction, which
// makes the next hero current, changes the model and asks for the level dellayToStartSuper + 3.3 s later.
TEST_F(PlayerRewardsTest, TheMutationRoomLeadsToTheNextHerosLevel) {
  Floor();
  skins.heroes[1].dellayToStartSuper = 0.5f;  // Thor: a wind-up other than the default
  MutatorController* m = SpawnMutator();
  PlayerController* pc = SpawnPlayer();
  LevelPrepareClock prepare;
  storage.ConcretePlayer().SetNextHero(HeroType::Thor);  // a mutagen found in the last level
  w.Advance(0.1f);

  GameManager::GoToMutationRoomAction.Raise();
  w.Step();
  EXPECT_LT(glm::distance(pc->transform().position(), m->PlayerMutatorPosition()->position()), 1e-3f);
  EXPECT_EQ(ModelName(*pc), "ZeroModel");
  EXPECT_EQ(Children(*m->elementContainer), std::vector<std::string>{"Mutagen2"});
  const int starts = storage.ConcretePlayer().PlayerAllMission();

  const float started = Time::time;
  GameManager::StartMutationAction.Raise();
  ASSERT_TRUE(w.AdvanceUntil([&] { return !rec.finishTimes.empty(); }, 3.2f));
  const float finished = rec.finishTimes[0];
  EXPECT_NEAR(finished - started, 3.f, 1.5f / 60.f);
  EXPECT_EQ(storage.ConcretePlayer().GetCurrentHero(), HeroType::Thor);
  EXPECT_EQ(storage.ConcretePlayer().PlayerAllMission(), starts + 1);
  ASSERT_NE(pc->ConcreteHero(), nullptr);
  EXPECT_EQ(pc->ConcreteHero()->heroType, HeroType::Thor);
  w.Step();
  EXPECT_EQ(ModelName(*pc), "HeroModel2");
  EXPECT_TRUE(prepare.times.empty());

  ASSERT_TRUE(w.AdvanceUntil([&] { return !prepare.times.empty(); }, 4.5f));
  EXPECT_NEAR(prepare.times[0] - finished, 0.5f + 3.3f, 2.f / 60.f);
  w.Advance(1.f);
  EXPECT_EQ(prepare.times.size(), 1u);
  EXPECT_EQ(rec.finishTimes.size(), 1u);
}

// The hero running into a coin box shoves it into the wall ahead, where it breaks; the coin comes back to
// the hero and is credited.
TEST_F(PlayerRewardsTest, TheHeroShovesACoinBoxAndCollectsItsCoin) {
  Floor();
  Solid("Wall", {0, 1.5f, 16.f}, {8, 3, 1}, Tags::Wall);
  Pool();
  SpawnJoystick();
  PlayerController* pc = SpawnPlayer();
  CoinBoxController* box = SpawnBox({0, 0.5f, 4});
  PlayLevel(pc, HeroType::Nulk);
  ASSERT_TRUE(pc->canMove);

  Stick({0, 1});
  ASSERT_TRUE(w.AdvanceUntil([&] { return !box->gameObject().activeSelf(); }, 3.f));
  Stick({0, 0});
  ASSERT_EQ(rec.rewards.size(), 1u);
  EXPECT_GT(std::get<0>(rec.rewards[0]).z, 13.f) << "it broke on the wall";
  ASSERT_TRUE(w.AdvanceUntil([&] { return storage.ConcretePlayer().PlayerCoins() == 50; }, 3.f));
  w.Advance(0.5f);
  EXPECT_EQ(storage.ConcretePlayer().PlayerCoins(), 50);
}

// Walking into a mutagen box: the carried hero is owned and next at once, and the hero stands still with
// the stick held until the overlay's button lets it go.
TEST_F(PlayerRewardsTest, AMutagenBoxStopsTheHeroUntilReleased) {
  Floor();
  Pool();
  SpawnJoystick();
  PlayerController* pc = SpawnPlayer();
  GameObject* g = scene().CreateGameObject("MutagenBox");
  g->SetActive(false);
  g->transform().SetPosition({4, 1, 0});
  auto* trigger = g->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  auto* box = g->AddComponent<MutagenBoxController>();
  box->playerStorageSO.Set(&storage);
  box->skinsStorageSO.Set(&skins);
  box->boxTransform.Set(Child("BoxModel", &g->transform()));
  box->triggerCollider.Set(trigger);
  PlayLevel(pc, HeroType::Nulk);
  g->SetActive(true);  // created with the level, after the current hero was set
  const HeroType carried = box->nextHero;
  ASSERT_NE(carried, HeroType::Nulk);

  Stick({1, 0});
  ASSERT_TRUE(w.AdvanceUntil([&] { return !rec.moving.empty(); }, 2.f));
  EXPECT_FALSE(pc->canMove);
  EXPECT_NE(storage.ConcretePlayer().FindHero(carried), nullptr);
  EXPECT_EQ(storage.ConcretePlayer().GetNextHero(), carried);
  EXPECT_EQ(rec.along, std::vector<UIPanelType>{UIPanelType::MutatorBox});
  const glm::vec3 stoppedAt = pc->transform().position();
  w.Advance(0.5f);
  EXPECT_LT(glm::distance(pc->transform().position(), stoppedAt), 0.05f) << "stick held, hero still";

  PlayerController::SetPlayerMoving.Raise(true);  // the overlay's button
  w.Advance(0.5f);
  EXPECT_TRUE(pc->canMove);
  EXPECT_GT(pc->transform().position().x, stoppedAt.x + 2.f);
  Stick({0, 0});
  EXPECT_EQ(storage.ConcretePlayer().GetNextHero(), carried);
}

// The level ends with pickups still out, one rising and one flying, and the hero's controller switched
// off so that neither can touch it: both are credited by the level's end, before its result is
// recorded, and none is left to hover in the menu or to arrive in the next level. A box that a late shove
// breaks after the end credits its coin at once.
TEST_F(PlayerRewardsTest, PickupsStillOutWhenTheLevelEndsAreCreditedBeforeTheResult) {
  struct CreditProbe {
    std::vector<LevelResult> resultSeen;  // the profile's last result when each credit came
    Player* player = nullptr;
    void OnCoins() { resultSeen.push_back(player->LastLevelResult); }
  };
  Floor();
  RewardCoinsController* pool = Pool();
  SpawnJoystick();
  PlayerController* pc = SpawnPlayer();
  GameObject* flow = scene().CreateGameObject("GameManager");
  flow->SetActive(false);
  flow->AddComponent<GameManager>()->playerStorageSO.Set(&storage);
  flow->SetActive(true);
  PlayLevel(pc, HeroType::Nulk);
  Player& player = storage.ConcretePlayer();
  player.LastLevelResult = LevelResult::Defeat;  // the level before
  const int coins = player.PlayerCoins();
  const glm::vec3 at = pc->transform().position();

  // A pickup closes a third of the way each frame once it flies: two frames into the flight it is still
  // a few units short.
  RewardCoinsController::PlayRewardAction.Raise(at + glm::vec3(-12, 0, 0), RewardType::Mutagen, HeroType::Vinom);
  w.Advance(0.5f);
  RewardCoinsController::PlayRewardAction.Raise(at + glm::vec3(12, 0, 0), RewardType::Coin, HeroType::None);
  w.Advance(0.5f + 2.f / 60.f);
  ASSERT_EQ(Active(*pool).size(), 2u);
  ASSERT_TRUE(Active(*pool)[0]->isMove) << "the mutagen flies";
  ASSERT_FALSE(Active(*pool)[1]->isMove) << "the coin rises";
  ASSERT_EQ(player.PlayerCoins(), coins);

  CreditProbe probe{{}, &player};
  Player::PlayerChangeCoinAction.Add(&probe, &CreditProbe::OnCoins);
  GameManager::LevelFinishAction.Raise(LevelResult::Victory);
  EXPECT_EQ(player.PlayerCoins(), coins + game.GameBaseParameters().CoinsFromBox());
  EXPECT_EQ(probe.resultSeen, std::vector<LevelResult>{LevelResult::Defeat}) << "credited before the result";
  EXPECT_EQ(player.GetNextHero(), HeroType::Vinom);
  EXPECT_NE(player.FindHero(HeroType::Vinom), nullptr);
  EXPECT_TRUE(Active(*pool).empty());
  EXPECT_EQ(player.LastLevelResult, LevelResult::Victory);

  // After the end: a release is credited at once; nothing flies into the menu or the next level.
  RewardCoinsController::PlayRewardAction.Raise(at + glm::vec3(0, 0, 5), RewardType::Coin, HeroType::None);
  EXPECT_EQ(player.PlayerCoins(), coins + 2 * game.GameBaseParameters().CoinsFromBox());
  EXPECT_TRUE(Active(*pool).empty());
  GameManager::GoToMutationRoomAction.Raise();
  w.Advance(2.f);
  PlayLevel(pc, HeroType::Nulk);
  w.Advance(1.f);
  EXPECT_EQ(player.PlayerCoins(), coins + 2 * game.GameBaseParameters().CoinsFromBox());
  EXPECT_EQ(probe.resultSeen.size(), 2u);
  // The next level's pickups fly and are collected as usual.
  RewardCoinsController::PlayRewardAction.Raise(pc->transform().position() + glm::vec3(3, 0, 0), RewardType::Coin,
                                                HeroType::None);
  EXPECT_EQ(Active(*pool).size(), 1u);
  ASSERT_TRUE(w.AdvanceUntil([&] { return Active(*pool).empty(); }, 3.f));
  EXPECT_EQ(player.PlayerCoins(), coins + 3 * game.GameBaseParameters().CoinsFromBox());
  Player::PlayerChangeCoinAction.Remove(&probe, &CreditProbe::OnCoins);
}

}  // namespace
