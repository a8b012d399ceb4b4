// Whole levels played by a scripted joystick: a generated chain of rooms built from templates, real
// enemies with their state machine, the game-flow controller and the player character, all headless
// with real physics. One level is won; the same level against hard-hitting enemies is lost.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "PlayerRig.h"
#include "enemies/EnemiesStorage.h"
#include "enemies/EnemyAction.h"
#include "enemies/EnemyAttackTrigger.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyDecision.h"
#include "enemies/EnemyState.h"
#include "game/GameManager.h"
#include "platform/core/Random.h"
#include "rooms/RoomFixture.h"
#include "support/EnemyMachine.h"
#include "support/EnemyTemplate.h"
#include "world/PlatformsStorage.h"

namespace {
constexpr float kFrame = 1.f / 60.f;

// What happened during the level, with the engine time of each event.
struct LevelJournal {
  std::vector<std::string> log;
  std::vector<LevelResult> results;
  float diedAt = -1.f, finishedAt = -1.f;
  int enemyDeaths = 0;
  std::vector<int> hits;
  void Hit(int d) { hits.push_back(d); }
  void Start() { log.push_back("LevelStart"); }
  void Battle() { log.push_back("StartBattle"); }
  void Won() { log.push_back("CompliteBattle"); }
  void Left() { log.push_back("ComplitePlatform"); }
  void EnemyDied() { ++enemyDeaths; }
  void Died() {
    log.push_back("PlayerDie");
    diedAt = Time::time;
  }
  void Finish(LevelResult r) {
    log.push_back("LevelFinish");
    results.push_back(r);
    finishedAt = Time::time;
  }
  LevelJournal() {
    GameManager::LevelStartAction.Add(this, &LevelJournal::Start);
    PlayerController::DamageToPlayer.Add(this, &LevelJournal::Hit);
    PlatformController::StartBattleAction.Add(this, &LevelJournal::Battle);
    PlatformController::CompliteBattleAction.Add(this, &LevelJournal::Won);
    PlatformController::ComplitePlatformAction.Add(this, &LevelJournal::Left);
    EnemyController::EnemyDeathAction.Add(this, &LevelJournal::EnemyDied);
    GameManager::PlayerDieAction.Add(this, &LevelJournal::Died);
    GameManager::LevelFinishAction.Add(this, &LevelJournal::Finish);
  }
  ~LevelJournal() {
    GameManager::LevelStartAction.Remove(this, &LevelJournal::Start);
    PlayerController::DamageToPlayer.Remove(this, &LevelJournal::Hit);
    PlatformController::StartBattleAction.Remove(this, &LevelJournal::Battle);
    PlatformController::CompliteBattleAction.Remove(this, &LevelJournal::Won);
    PlatformController::ComplitePlatformAction.Remove(this, &LevelJournal::Left);
    EnemyController::EnemyDeathAction.Remove(this, &LevelJournal::EnemyDied);
    GameManager::PlayerDieAction.Remove(this, &LevelJournal::Died);
    GameManager::LevelFinishAction.Remove(this, &LevelJournal::Finish);
  }
  int Count(const char* what) const { return int(std::count(log.begin(), log.end(), std::string(what))); }
};

// The level: start room, three regular rooms with two enemies each, finish room; enemies that see the
// player, chase it and strike when in reach, with the catalogue's values and the given damage.
class LevelDemo {
 public:
  // ---- assets (outlive the world inside the rig) ----
  EnemiesStorage enemies;
  EnemyMachine machine;
  PlatformsStorage rooms;
  std::vector<std::unique_ptr<RoomTemplate>> templates;

  PlayerRig rig{false};
  GameManager* game = nullptr;
  WorldGenerator* generator = nullptr;
  static constexpr int kRegularRooms = 3;
  static constexpr int kEnemiesPerRoom = 2;

  // The layout is drawn from the global generator, seeded here so each case is one fixed level.
  LevelDemo(uint64_t seed, int enemyDamage, int enemyHP = 100) {
    Random::Seed(seed);
    EnemyUnit unit;
    unit.enemyType = EnemyType::CloseCombatOne;
    unit.attackPower = enemyDamage;
    unit.enemyHP = enemyHP;
    enemies.enemyUnits.push_back(unit);

    AddRoom(PlatformType::Start, 20.f, {});
    AddRoom(PlatformType::Regular, 30.f, {{-6.f, 0.f, 2.f}, {6.f, 0.f, 6.f}});
    AddRoom(PlatformType::Finish, 24.f, {});
    rooms.platformsBaseSettings.easyPlatformCount = {kRegularRooms, kRegularRooms + 1};
    rooms.platformsBaseSettings.worldColors.resize(1);

    Scene& s = rig.w.scene();
    GameObject* gm = s.CreateGameObject("Game");
    gm->SetActive(false);
    game = gm->AddComponent<GameManager>();
    game->playerStorageSO.Set(&rig.storage);
    gm->SetActive(true);

    GameObject* g = s.CreateGameObject("Generator");
    GameObject* builder = s.CreateGameObject("Builder", &g->transform());
    g->SetActive(false);
    generator = g->AddComponent<WorldGenerator>();
    generator->platformsStorageSO.Set(&rooms);
    generator->playerStorageSO.Set(&rig.storage);
    generator->dependencyContainerSO.Set(&rig.container);
    generator->builder.Set(&builder->transform());
    g->SetActive(true);
  }

  // Plays the level: the hero the mutation made, the level prepared, then the joystick walks toward
  // each waypoint the rooms offer and rests while a battle runs. Stops at the level's end.
  // `until` ends the run early; `each` sees every frame.
  template <class Until, class Each>
  bool Play(Until until, Each each, float maxSeconds = 240.f) {
    rig.storage.ConcretePlayer().SetNextHero(HeroType::Nulk);
    rig.pc->LoadPlayerSkin();
    GameManager::LevelPrepareAction.Raise();
    return rig.w.AdvanceUntil(
        [&] {
          if (until()) return true;
          each();
          Steer();
          return false;
        },
        maxSeconds);
  }

  // The scripted thumb.
  void Steer() {
    glm::vec2 stick(0.f);
    if (rig.pc->canMove) {
      const Transform* goal = nullptr;
      Target* t = generator->GetTarget();
      if (t && t->GetTargetTransform()) {
        if (t->GetTargetType() == TargetType::Point) goal = t->GetTargetTransform();
      } else if (PlatformController* last = LastRoom(); last && generator->activePlatformNumber ==
                                                                     int(generator->platforms.size()) - 1) {
        // The finish room offers no waypoint once open: the thumb heads for its victory area.
        goal = last->transform().Find("VictoryArea");
      }
      if (goal) {
        glm::vec3 to = goal->position() - rig.root->transform().position();
        to.y = 0.f;
        if (glm::length(to) > 0.05f) stick = glm::normalize(glm::vec2(to.x, to.z));
      }
    }
    if (stick != lastStick_) rig.Stick(stick);
    lastStick_ = stick;
  }

  PlatformController* LastRoom() const {
    return generator->platforms.empty() ? nullptr : generator->platforms.back().Get();
  }
  std::vector<EnemyController*> AllEnemies() const {
    std::vector<EnemyController*> out;
    for (const Ref<PlatformController>& p : generator->platforms)
      if (PlatformController* pc = p.Get())
        for (const auto& e : pc->enemies)
          if (auto* ec = dynamic_cast<EnemyController*>(e.controller)) out.push_back(ec);
    return out;
  }

 private:
  glm::vec2 lastStick_{0.f};

  void AddRoom(PlatformType type, float size, std::vector<glm::vec3> enemyPositions) {
    templates.push_back(MakeRoom({type, size, {}, {}}));
    RoomTemplate& t = *templates.back();
    auto* pc = t.root()->GetComponent<PlatformController>();
    pc->dependencyContainer.Set(&rig.container);
    if (Transform* container = pc->enemiesContainer.Get())
      for (const glm::vec3& p : enemyPositions) AddEnemy(t, &container->gameObject(), p);
    Platform entry;
    entry.platformType = type;
    entry.platformSize = size;
    entry.platformPrefab.root = t.root();
    rooms.platformsContainer.push_back(entry);
  }

  // The designer's enemy, standing on the room's floor.
  void AddEnemy(RoomTemplate& t, GameObject* container, glm::vec3 floorPos) {
    MakeEnemyTemplate(t, EnemyType::CloseCombatOne, false, enemies, rig.container, machine, container,
                      floorPos + glm::vec3(0.f, 1.1f, 0.f));
  }
};

int HeroProgress(const Player& p, HeroType type) {
  for (const PlayerHero& h : p.GetPlayerHeroes())
    if (h.GetHeroType() == type) return h.GetHeroProgress();
  return -1;
}
}  // namespace

// Sits on the player after its controller, so it updates right after the player chose its target: it
// measures the enemies where they stood at that choice, before their own updates and the pushes of this
// frame's hits move them on.
class TargetChoiceProbe : public Component {
  GAME_COMPONENT(TargetChoiceProbe)

 public:
  LevelDemo* demo = nullptr;
  bool onNearest = false;  // at the latest attack start
  void Update() override {
    PlayerController* pc = demo->rig.pc;
    const bool started = pc->attackTimer > lastTimer_;
    lastTimer_ = pc->attackTimer;
    Transform* t = started && pc->currentTarget ? pc->currentTarget->GetTargetTransform() : nullptr;
    if (!t) return;
    const glm::vec3 me = demo->rig.root->transform().position();
    float best = 1e9f;
    for (EnemyController* e : demo->AllEnemies())
      if (e->IsActive()) best = std::min(best, Math::Distance(e->transform().position(), me));
    onNearest = Math::Distance(t->position(), me) <= best + 1e-4f;
  }

 private:
  float lastTimer_ = 0.f;
};

class LevelDemoSeeds : public ::testing::TestWithParam<uint64_t> {};

TEST_P(LevelDemoSeeds, TheJoystickWalksTheHeroThroughTheLevelAndItWins) {
  LevelDemo demo(GetParam(), 1);
  LevelJournal journal;
  const Player& profile = demo.rig.storage.ConcretePlayer();
  const int mission = profile.PlayerCurrentMission();
  const int progress = HeroProgress(profile, HeroType::Nulk);
  PlayerController* pc = demo.rig.pc;
  auto* choice = demo.rig.root->AddComponent<TargetChoiceProbe>();
  choice->demo = &demo;
  // Enemies seen awake, and only once their room had shut; every attack step the hero starts by
  // itself targets the enemy nearest when it chose, which the body has turned to face.
  std::set<EnemyController*> woke;
  int attacks = 0, attacksOnNearest = 0, attacksFacing = 0, wokeEarly = 0;
  float lastTimer = pc->attackTimer;
  const bool ended = demo.Play([&] { return !journal.results.empty(); },
                               [&] {
                                 for (EnemyController* e : demo.AllEnemies())
                                   if (e->IsActive() && woke.insert(e).second)
                                     wokeEarly += journal.Count("StartBattle") == 0;
                                 const bool started = pc->attackTimer > lastTimer;
                                 lastTimer = pc->attackTimer;
                                 if (!started || !pc->currentTarget) return;
                                 Transform* t = pc->currentTarget->GetTargetTransform();
                                 if (!t || pc->currentTarget->GetTargetType() != TargetType::Enemy) return;
                                 ++attacks;
                                 const glm::vec3 me = demo.rig.root->transform().position();
                                 attacksOnNearest += choice->onNearest;
                                 glm::vec3 to = t->position() - me;
                                 to.y = 0.f;
                                 attacksFacing += Math::Angle(demo.rig.body->forward(), to) < 30.f;
                               });
  ASSERT_TRUE(ended) << "the level did not end; events: " << ::testing::PrintToString(journal.log);

  ASSERT_EQ(journal.results, std::vector<LevelResult>{LevelResult::Victory});
  EXPECT_EQ(journal.Count("LevelStart"), 1);
  EXPECT_EQ(journal.Count("StartBattle"), LevelDemo::kRegularRooms);
  EXPECT_EQ(journal.Count("CompliteBattle"), LevelDemo::kRegularRooms);
  EXPECT_EQ(journal.Count("ComplitePlatform"), LevelDemo::kRegularRooms);
  EXPECT_EQ(journal.Count("PlayerDie"), 0);
  EXPECT_EQ(demo.rig.pc->playerHP, 100) << "every won battle refills health";
  EXPECT_EQ(woke.size(), size_t(LevelDemo::kRegularRooms * LevelDemo::kEnemiesPerRoom)) << "every enemy woke";
  EXPECT_EQ(wokeEarly, 0);
  EXPECT_EQ(journal.enemyDeaths, LevelDemo::kRegularRooms * LevelDemo::kEnemiesPerRoom);
  EXPECT_GE(attacks, LevelDemo::kRegularRooms * LevelDemo::kEnemiesPerRoom * 2);
  EXPECT_EQ(attacksOnNearest, attacks);
  EXPECT_GE(attacksFacing, attacks * 3 / 4) << "the body turns toward its target before striking";
  for (EnemyController* e : demo.AllEnemies()) EXPECT_LE(e->enemyHP, 0);
  // The rooms' events came in stage order.
  std::vector<std::string> order;
  for (const std::string& s : journal.log)
    if (s != "LevelFinish") order.push_back(s);
  std::vector<std::string> want{"LevelStart"};
  for (int i = 0; i < LevelDemo::kRegularRooms; ++i)
    for (const char* s : {"StartBattle", "CompliteBattle", "ComplitePlatform"}) want.push_back(s);
  EXPECT_EQ(order, want);
  // The result is recorded: one more mission, one progress point for the hero played.
  EXPECT_EQ(profile.PlayerCurrentMission(), mission + 1);
  EXPECT_EQ(HeroProgress(profile, HeroType::Nulk), progress + 1);
  EXPECT_FALSE(demo.rig.pc->canMove);
  EXPECT_FALSE(demo.rig.cc->enabled());
}

TEST_P(LevelDemoSeeds, AgainstHardHittingEnemiesTheHeroDiesAndTheLevelIsLost) {
  LevelDemo demo(GetParam(), 100, 1000);
  LevelJournal journal;
  const Player& profile = demo.rig.storage.ConcretePlayer();
  const int mission = profile.PlayerCurrentMission();
  const bool played =
      demo.Play([&] { return journal.diedAt >= 0.f; }, [] {}, 120.f);
  ASSERT_TRUE(played) << "the hero never died; " << ::testing::PrintToString(journal.log) << " at " << Time::time;
  EXPECT_EQ(journal.Count("PlayerDie"), 1);
  ASSERT_FALSE(journal.hits.empty());
  EXPECT_EQ(journal.hits.front(), 100) << "one hit from full health kills";
  EXPECT_EQ(demo.rig.pc->playerHP, 0);
  EXPECT_FALSE(demo.rig.pc->canMove);
  EXPECT_FALSE(demo.rig.ui->gameObject().activeSelf());
  // Positions of the enemies when the hero dies, and a while after.
  std::vector<EnemyController*> all = demo.AllEnemies();
  std::vector<glm::vec3> atDeath;
  for (EnemyController* e : all) {
    EXPECT_FALSE(e->IsActive()) << "every enemy stops";
    atDeath.push_back(e->transform().position());
  }
  ASSERT_TRUE(demo.rig.w.AdvanceUntil([&] { return !journal.results.empty(); }, 2.f));
  EXPECT_EQ(journal.results, std::vector<LevelResult>{LevelResult::Defeat});
  EXPECT_NEAR(journal.finishedAt - journal.diedAt, 1.f, kFrame * 1.01f);
  // Frozen: an enemy that was mid-push may settle under gravity, none walks on.
  demo.rig.w.Advance(1.f);
  for (size_t i = 0; i < all.size(); ++i) {
    glm::vec3 d = all[i]->transform().position() - atDeath[i];
    d.y = 0.f;
    EXPECT_LT(glm::length(d), 0.5f) << "enemy " << i;
    EXPECT_FALSE(all[i]->IsActive());
  }
  EXPECT_EQ(profile.PlayerCurrentMission(), mission) << "a defeat does not advance the mission";
  EXPECT_EQ(journal.Count("CompliteBattle"), 0);
}

// Seeds whose layouts differ: exits right-left-right, forward-left-right, forward-right-left, left-right-left.
INSTANTIATE_TEST_SUITE_P(Layouts, LevelDemoSeeds, ::testing::Values(1u, 2u, 4u, 5u));
