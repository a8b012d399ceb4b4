// The busiest battle frame: 12 awake enemies (close and distance attackers) fighting the hero, who walks
// a circle and strikes with both hands and supers, coin boxes shoved about, hit effects from the particle
// pool and reward pickups rising and flying to the hero. One 60 Hz frame of game logic, tweens,
// animators, particles and physics in the whole engine (headless renderer). Targets, the same as the
// whole-game benchmark's busiest battle: median 0.2 ms, P99 1 ms, worst 4 ms a frame, and no heap
// allocation once warmed up. The hero, the enemies and their state machine are built by the same
// framework-free code the behaviour tests stand on, so the measured fight is the one those tests check.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/EnemyMachine.h"
#include "../tests/support/EnemyTemplate.h"
#include "../tests/support/HeroTemplates.h"
#include "../tests/support/PlayerLayout.h"
#include "../tests/support/TemplateTree.h"
#include "AllocCounter.h"
#include "enemies/EnemiesStorage.h"
#include "enemies/EnemyController.h"
#include "game/DependencyContainer.h"
#include "game/GameManager.h"
#include "game/GameStorage.h"
#include "platform/app/Engine.h"
#include "platform/app/World.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/UiInput.h"
#include "player/PlayerController.h"
#include "presentation/ParticleController.h"
#include "presentation/ParticleObject.h"
#include "presentation/SoundManager.h"
#include "presentation/VibrationController.h"
#include "profile/Hero.h"
#include "profile/Player.h"
#include "profile/PlayerStorage.h"
#include "profile/SkinsStorage.h"
#include "rewards/CoinBoxController.h"
#include "rewards/RewardCoinObject.h"
#include "rewards/RewardCoinsController.h"
#include "rooms/PlatformController.h"
#include "world/WorldGenerator.h"

namespace {
constexpr float kFrame = 1.f / 60.f;
constexpr float kFloorY = 1.1f;  // a standing capsule's root height above the floor
constexpr int kEnemies = 12;
constexpr int kBoxes = 6;

// Releases a coin pickup at the next enemy every `interval` seconds, as boxes broken in the fight
// would, so some pickups are always rising and others flying to the hero.
class RewardRain : public Component {
  GAME_COMPONENT(RewardRain)

 public:
  std::vector<Transform*> spots;
  float interval = 0.2f;
  void Update() override {
    wait_ -= Time::deltaTime;
    if (wait_ > 0.f || spots.empty()) return;
    wait_ += interval;
    const glm::vec3 at = spots[next_++ % spots.size()]->position();
    RewardCoinsController::PlayRewardAction.Raise(at, RewardType::Coin, HeroType::None);
  }

 private:
  float wait_ = 0.f;
  size_t next_ = 0;
};

// Walks the hero round a slow circle with the gamepad stick, so the enemies keep turning and chasing.
class Steer : public Component {
  GAME_COMPONENT(Steer)

 public:
  float heading = 0.f;          // degrees
  float turn = 40.f;            // degrees per second
  float deflection = 0.35f;
  void Update() override {
    heading += turn * Time::deltaTime;
    const float a = glm::radians(heading);
    UiInput::Current()->SetGamepadStick(deflection * glm::vec2(std::cos(a), std::sin(a)));
  }
};

// What happened in the measured frames, so the figure is known to come from a real fight. The
// strikes are counted by the sounds they ask for (no sound service runs here).
struct BattleLog {
  int enemyStrikes = 0, heroStrikes = 0, supers = 0, playerHits = 0, enemyHits = 0, coins = 0;
  void OnDamage(int) { ++playerHits; }
  void OnParticle(glm::vec3, ParticleType t) { enemyHits += t == ParticleType::Hit; }
  void OnCoins() { ++coins; }
  void OnSound(SoundType t) {
    heroStrikes += t == SoundType::NulkAttack;
    supers += t == SoundType::NulkSuperAttack;
  }
  void OnSoundAt(SoundType, glm::vec3) { ++enemyStrikes; }
  void Reset() { enemyStrikes = heroStrikes = supers = playerHits = enemyHits = coins = 0; }
  BattleLog() {
    PlayerController::DamageToPlayer.Add(this, &BattleLog::OnDamage);
    ParticleController::PlayParticleAction.Add(this, &BattleLog::OnParticle);
    Player::PlayerChangeCoinAction.Add(this, &BattleLog::OnCoins);
    SoundManager::PlaySomeSoundOnce.Add(this, &BattleLog::OnSound);
    SoundManager::PlaySomeSoundOnceAtPosition.Add(this, &BattleLog::OnSoundAt);
  }
  ~BattleLog() {
    PlayerController::DamageToPlayer.Remove(this, &BattleLog::OnDamage);
    ParticleController::PlayParticleAction.Remove(this, &BattleLog::OnParticle);
    Player::PlayerChangeCoinAction.Remove(this, &BattleLog::OnCoins);
    SoundManager::PlaySomeSoundOnce.Remove(this, &BattleLog::OnSound);
    SoundManager::PlaySomeSoundOnceAtPosition.Remove(this, &BattleLog::OnSoundAt);
  }
};

struct Battle {
  // ---- shared assets: outlive the world ----
  DependencyContainer container;
  EnemiesStorage enemies;
  SkinsStorage skins;
  PlayerStorage profile;
  GameStorage game;
  EnemyMachine machine;
  HeroTemplates heroes;
  TemplateTree templates;

  // ---- the world ----
  std::unique_ptr<World> world = std::make_unique<World>();
  Engine engine;
  PlayerParts player;
  PlatformController* room = nullptr;
  RewardCoinsController* rewards = nullptr;
  ParticleController* particles = nullptr;
  std::vector<EnemyController*> fighters;
  std::vector<GameObject*> boxes;
  std::vector<glm::vec3> boxesAtStart;  // where the measured frames found them

  // After the warm-up: the counters start from here.
  void MarkStart() {
    boxesAtStart.clear();
    for (GameObject* g : boxes) boxesAtStart.push_back(g->transform().position());
  }

  Battle() {
    engine = InstallEngine(*world);
    MakeCatalogues();
    Scene& s = world->scene();
    MakeArena(s);
    MakeScriptedJoystick(s, container)->gameObject().AddComponent<Steer>();
    MakeParticles(s);
    MakeRewards(s);
    player = MakePlayer(s, container, profile, skins);
    MakeRoom(s);
    // Nulk in a prepared and started level, then the battle.
    StartLevelAs(profile, *player.pc, HeroType::Nulk);
    world->Advance(0.5f);
    room->SetActivePlatform();
    room->ClosePlatform();
  }
  ~Battle() {
    world.reset();  // the scene goes while the assets it references still live
    container.ResetRuntime();
  }

  void Frame() { world->Step(kFrame); }

  // A one-shot burst on g (its particle system, or a new one), announced as an effect of that type.
  ParticleSystem* Burst(GameObject* g, ParticleType type, float duration, int count) {
    auto* ps = g->GetComponent<ParticleSystem>();
    if (!ps) ps = g->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = false;
    ps->SetDuration(duration);
    ps->rateOverTime = 0.f;
    ps->maxParticles = count;
    ps->startLifetime = {0.3f, duration};
    ps->startSpeed = {2.f, 5.f};
    ps->startSize = {0.1f, 0.3f};
    ps->gravityModifier = 1.f;
    ps->simulationSpace = ParticleSimulationSpace::World;
    ps->shape = ParticleShape::Sphere;
    ps->radius = 0.3f;
    ParticleBurst b;
    b.count = count;
    ps->bursts.push_back(b);
    if (type != ParticleType::None) {
      auto* po = g->AddComponent<ParticleObject>();
      po->particleType = type;
      po->particleEffect.Set(ps);
    }
    return ps;
  }

  void MakeCatalogues() {
    // Neither side may win: the fight has to last for every measured frame.
    enemies.enemyUnits.resize(2);
    EnemyUnit& close = enemies.enemyUnits[0];
    close.enemyType = EnemyType::CloseCombatOne;
    close.enemyHP = 1 << 30;
    close.enemyAttackSound = SoundType::Enemy_01_attack;
    EnemyUnit& ranged = enemies.enemyUnits[1];
    ranged.enemyType = EnemyType::DistanceCombatOne;
    ranged.enemyHP = 1 << 30;
    ranged.attackDistance = 10.f;
    ranged.switchToAttackDistance = 12.f;
    ranged.attackDuration = 1.5f;
    ranged.enemyAttackSound = SoundType::Enemy_03_attack;

    // A two-handed hero with a held hammer, a thrown rock and a super-attack burst.
    Hero nulk = heroes.Nulk();
    nulk.heroHP = 1 << 30;
    nulk.hasTwoAttack = true;
    nulk.heroAttackSound = SoundType::NulkAttack;
    nulk.heroSuperAttackSound = SoundType::NulkSuperAttack;
    nulk.attackDistance = 6.f;
    nulk.attackPushPower = 1.5f;
    nulk.superPushPower = 2.f;
    Burst(nulk.superAttackParticle.root, ParticleType::None, 0.5f, 60);
    skins.heroes = {nulk};
    skins.zeroHero.heroPrefab.root = templates.Add("ZeroModel");
    skins.playerStorageSO.Set(&profile);
  }

  GameObject* Solid(Scene& s, const char* name, glm::vec3 at, glm::vec3 size, const char* tag = "Untagged") {
    GameObject* g = s.CreateGameObject(name);
    g->tag = tag;
    g->transform().SetPosition(at);
    g->AddComponent<BoxCollider>()->size = size;
    return g;
  }

  void MakeArena(Scene& s) {
    Solid(s, "Floor", {0.f, -0.5f, 0.f}, {40.f, 1.f, 40.f});
    Solid(s, "WallN", {0.f, 1.5f, 15.5f}, {32.f, 3.f, 1.f}, Tags::Wall);
    Solid(s, "WallS", {0.f, 1.5f, -15.5f}, {32.f, 3.f, 1.f}, Tags::Wall);
    Solid(s, "WallE", {15.5f, 1.5f, 0.f}, {1.f, 3.f, 32.f}, Tags::Wall);
    Solid(s, "WallW", {-15.5f, 1.5f, 0.f}, {1.f, 3.f, 32.f}, Tags::Wall);
    // Coin boxes in the fighters' way, shoved about by the hero and the enemies, falling asleep and
    // waking; too strong to break, so they stay in the fight for every measured frame.
    for (int i = 0; i < kBoxes; ++i) {
      const float a = (static_cast<float>(i) + 0.5f) * 6.2831853f / kBoxes;
      GameObject* g = s.CreateGameObject("CoinBox");
      g->SetActive(false);
      g->tag = Tags::CoinBox;
      g->transform().SetPosition({7.f * std::sin(a), 0.5f, 7.f * std::cos(a)});
      g->AddComponent<BoxCollider>();
      g->AddComponent<Rigidbody>();
      auto* box = g->AddComponent<CoinBoxController>();
      box->playerStorageSO.Set(&profile);
      box->gameStorageSO.Set(&game);
      box->skinsStorageSO.Set(&skins);
      box->maxForceToDestroy = 1e9f;
      g->SetActive(true);
      boxes.push_back(g);
    }
  }

  void MakeParticles(Scene& s) {
    GameObject* g = s.CreateGameObject("Particles");
    g->SetActive(false);
    particles = g->AddComponent<ParticleController>();
    const std::pair<ParticleType, int> kinds[] = {
        {ParticleType::Hit, 24}, {ParticleType::EnemySpown, 40}, {ParticleType::EnemyDie, 40}};
    for (const auto& [type, count] : kinds) {
      GameObject* t = templates.Add("Effect" + std::to_string(int(type)));
      Burst(t, type, 0.5f, count);
      particles->particles.push_back(PrefabRef{t, ""});
    }
    g->SetActive(true);
  }

  void MakeRewards(Scene& s) {
    GameObject* root = templates.Add("RewardCoin");
    root->AddComponent<SphereCollider>()->isTrigger = true;
    auto* coin = root->AddComponent<RewardCoinObject>();
    coin->playerStorageSO.Set(&profile);
    coin->gameStorageSO.Set(&game);
    coin->dependencyContainerSO.Set(&container);
    coin->skinsStorageSO.Set(&skins);
    GameObject* coinModel = templates.Add("CoinModel", root);
    GameObject* mutator = templates.Add("MutatorModel", root);
    mutator->SetActive(false);
    coin->coinModel.Set(&coinModel->transform());
    coin->mutatorModel.Set(&mutator->transform());

    GameObject* g = s.CreateGameObject("Rewards");
    g->SetActive(false);
    GameObject* parent = s.CreateGameObject("Coins", &g->transform());
    rewards = g->AddComponent<RewardCoinsController>();
    rewards->rewardCoinPrefab = PrefabRef{root, ""};
    rewards->coinParent.Set(&parent->transform());
    g->SetActive(true);
  }

  Transform* Child(Scene& s, const char* name, Transform* parent, glm::vec3 local = {}) {
    GameObject* g = s.CreateGameObject(name, parent);
    g->transform().SetLocalPosition(local);
    return &g->transform();
  }
  // The active room of a level that never builds: its enemies ring the hero, close attackers near and
  // distance attackers further out.
  void MakeRoom(Scene& s) {
    GameObject* closeT = MakeEnemyTemplate(templates, EnemyType::CloseCombatOne, false, enemies, container, machine);
    GameObject* rangedT = MakeEnemyTemplate(templates, EnemyType::DistanceCombatOne, true, enemies, container, machine);

    GameObject* g = s.CreateGameObject("Generator");
    g->SetActive(false);
    auto* generator = g->AddComponent<WorldGenerator>();
    GameObject* start = s.CreateGameObject("StartRoom", &g->transform());
    generator->platforms.push_back(Ref<PlatformController>(start->AddComponent<PlatformController>()));
    // Outside the generator, which stays inactive so it never builds a level of its own.
    GameObject* r = s.CreateGameObject("BattleRoom");
    r->SetActive(false);
    Transform* container_ = Child(s, "Enemies", &r->transform());
    Transform* activator = Child(s, "Activator", &r->transform());
    std::vector<Transform*> spots;
    for (int i = 0; i < kEnemies; ++i) {
      const bool distance = i % 2 == 1;
      const float a = static_cast<float>(i) * 6.2831853f / kEnemies;
      const float radius = distance ? 9.f : 5.f;
      const glm::vec3 at(radius * std::sin(a), kFloorY, radius * std::cos(a));
      GameObject* e = s.Instantiate(distance ? *rangedT : *closeT, at, glm::quat(1.f, 0.f, 0.f, 0.f), container_);
      fighters.push_back(e->GetComponent<EnemyController>());
      spots.push_back(&e->transform());
    }
    room = r->AddComponent<PlatformController>();
    room->platformType = PlatformType::Regular;
    room->enemiesContainer.Set(container_);
    room->activatorArea.Set(activator);
    room->dependencyContainer.Set(&container);
    r->SetActive(true);
    generator->platforms.push_back(Ref<PlatformController>(room));
    generator->activePlatformNumber = 1;
    container.Generator.Set(generator);

    auto* rain = s.CreateGameObject("RewardRain")->AddComponent<RewardRain>();
    rain->spots = spots;
  }

  int ActivePickups() const {
    int n = 0;
    for (const auto& c : rewards->coinsPool) n += c && c->gameObject().activeSelf();
    return n;
  }
};

void Report(benchmark::State& state, Battle& b, const BattleLog& log, uint64_t before) {
  const double allocs = AllocCounter::PerIteration(state, before);
  const double perSecond = state.iterations() > 0 ? 60.0 / static_cast<double>(state.iterations()) : 0.0;
  int awake = 0;
  for (EnemyController* e : b.fighters) awake += e->IsActive();
  state.counters["allocs/frame"] = allocs;
  state.counters["awake"] = awake;
  state.counters["bodies"] = static_cast<double>(b.engine.physics->bodyCount());
  // Per second of game time over the measured frames.
  state.counters["enemyStrikes/s"] = log.enemyStrikes * perSecond;
  state.counters["playerHit/s"] = log.playerHits * perSecond;
  state.counters["heroStrikes/s"] = log.heroStrikes * perSecond;
  state.counters["supers/s"] = log.supers * perSecond;
  state.counters["enemyHit/s"] = log.enemyHits * perSecond;
  state.counters["coins/s"] = log.coins * perSecond;
  state.counters["pickupsOut"] = b.ActivePickups();
  state.counters["effectPool"] = static_cast<double>(b.particles->particleObjects.size());
  int shoved = 0;
  for (size_t i = 0; i < b.boxes.size(); ++i)
    shoved += glm::length(b.boxes[i]->transform().position() - b.boxesAtStart[i]) > 0.5f;
  state.counters["boxesShoved"] = shoved;
}

// Argument: the player's vibration switch (1 on, as shipped; 0 off), since the desktop vibrator the
// engine installs is a device service outside the game frame proper.
void BM_BattleFrame60Hz(benchmark::State& state) {
  const bool vibration = VibrationController::CanVibration;
  VibrationController::CanVibration = state.range(0) != 0;
  {
    Battle b;
    BattleLog log;
    b.world->Advance(10.f);  // every pool, cache, pair and animator parameter reaches its size
    log.Reset();
    b.MarkStart();
    const uint64_t before = AllocCounter::Allocations();
    for (auto _ : state) b.Frame();
    Report(state, b, log, before);
  }
  VibrationController::CanVibration = vibration;
}
BENCHMARK(BM_BattleFrame60Hz)->ArgName("vibration")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Ten seconds of battle, frame by frame: the allocation count over exactly 600 frames, and the slowest
// frames (the automatic runs give only the mean).
void BM_Battle600Frames(benchmark::State& state) {
  const bool vibration = VibrationController::CanVibration;
  VibrationController::CanVibration = state.range(0) != 0;
  {
    Battle b;
    BattleLog log;
    b.world->Advance(10.f);
    log.Reset();
    b.MarkStart();
    std::vector<double> us;
    us.reserve(static_cast<size_t>(state.max_iterations));
    const uint64_t before = AllocCounter::Allocations();
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      b.Frame();
      us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    const uint64_t allocations = AllocCounter::Allocations() - before;
    Report(state, b, log, before);
    state.counters["allocs"] = static_cast<double>(allocations);
    std::sort(us.begin(), us.end());
    if (!us.empty()) {
      state.counters["median_us"] = us[us.size() / 2];
      state.counters["p99_us"] = us[us.size() * 99 / 100];
      state.counters["max_us"] = us.back();
    }
    state.SetLabel("targets: median_us <= 200, p99_us <= 1000, max_us <= 4000, allocs 0");
  }
  VibrationController::CanVibration = vibration;
}
BENCHMARK(BM_Battle600Frames)->ArgName("vibration")->Arg(1)->Arg(0)->Iterations(600)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
