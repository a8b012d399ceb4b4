// The shipped game in this process (its main scene, hero, prefabs and data), with a level started by the
// bot and then an arena of our own beside the level: a floor, walls and whatever a benchmark adds, with
// shipped enemy prefabs woken to chase and fight the hero, who walks a loop steered through the real
// joystick. Neither side can die, so every measured frame is a fight. Shared by the crowd benchmark and
// the peer-engine comparison; header-only, since each bench/*.cpp is its own executable.
#pragma once
#include <time.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bot/AutoPlayer.h"
#include "bot/ScreenTouch.h"
#include "enemies/EnemiesStorage.h"
#include "enemies/EnemyController.h"
#include "game/GameManager.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "player/PlayerController.h"
#include "support/SceneDriver.h"

namespace ShippedArena {

inline const char* const kMixed[] = {"Grunt", "Spitter", "Brute", "Caster", "Runner", "Brander"};
inline const char* const kMelee[] = {"Grunt", "Brute", "Runner", "Brander"};

inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
inline double WallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
// The one-minute load average, printed beside every figure: the machine may be shared.
inline double LoadAverage() {
  double l = -1.0;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &l) != 1) l = -1.0;
    std::fclose(f);
  }
  return l;
}

struct LevelWatch {
  int starts = 0;
  void OnStart() { ++starts; }
  LevelWatch() { GameManager::LevelStartAction.Add(this, &LevelWatch::OnStart); }
  ~LevelWatch() { GameManager::LevelStartAction.Remove(this, &LevelWatch::OnStart); }
};

class Game {
 public:
  explicit Game(uint64_t seed) : driver_(Options(seed)) {}
  ~Game() { driver_.Stop(); }

  SceneDriver& driver() { return driver_; }
  PlayerController* hero() const { return hero_; }
  const std::vector<EnemyController*>& enemies() const { return enemies_; }

  // The bot plays from the promo to the first level's start, then lets go of the screen. False (with a
  // line on stderr) when the scene did not load or no level started.
  bool StartLevel() {
    if (!driver_.loaded()) {
      std::fprintf(stderr, "the shipped scene did not load:\n%s\n", driver_.LoadErrorText().c_str());
      return false;
    }
    LevelWatch watch;
    {
      AutoPlayerOptions o;
      o.levels = -1;
      AutoPlayer bot(driver_.world(), driver_.Feeder(), o);
      driver_.SetAfterEveryFrame([&bot](float dt) { bot.Tick(dt); });
      const bool started = driver_.AdvanceUntil([&] { return watch.starts > 0; }, 60.f);
      driver_.SetAfterEveryFrame({});
      driver_.Feed(ScreenTouch::Pointer(InputEvent::Type::PointerUp, 0, SceneDriver::ThumbRest()));
      driver_.Feed(ScreenTouch::Pointer(InputEvent::Type::PointerUp, 1, {-1.f, -1.f}));
      if (!started) {
        std::fprintf(stderr, "the bot did not start a level within 60 s\n");
        return false;
      }
    }
    driver_.Advance(0.5f);
    hero_ = driver_.FindObject<PlayerController>();
    if (!hero_ || !hero_->ConcreteHero()) {
      std::fprintf(stderr, "the shipped scene has no playing hero\n");
      return false;
    }
    // Immortal on both sides: the catalogue is read by each enemy as it is made, the hero's health here.
    if (auto* storage = driver_.engine().assets->Load<EnemiesStorage>("data/EnemiesStorage.json"))
      for (EnemyUnit& u : storage->enemyUnits) u.enemyHP = 1 << 30;
    hero_->playerHP = 1 << 30;
    return true;
  }

  GameObject* Solid(const char* name, glm::vec3 at, glm::vec3 size, const char* tag = "Untagged",
                    glm::quat rotation = glm::quat(1.f, 0.f, 0.f, 0.f)) {
    GameObject* g = driver_.scene().CreateGameObject(name);
    g->tag = tag;
    g->transform().SetPositionAndRotation(at, rotation);
    g->AddComponent<BoxCollider>()->size = size;
    return g;
  }

  // The hero stands at `at` (its feet on the floor at at.y).
  void PlaceHero(glm::vec3 at) {
    CharacterController* cc = hero_->characterController.Get();
    const float lift = cc ? cc->height * 0.5f + cc->skinWidth : 1.1f;
    hero_->transform().SetPosition(at + glm::vec3(0.f, lift, 0.f));
    if (cc) cc->SetVerticalSpeed(0.f);
  }

  // One shipped enemy prefab by name, standing at `at` (feet), awake.
  EnemyController* Spawn(const char* prefab, glm::vec3 at) {
    AssetDatabase& db = *driver_.engine().assets;
    GameObject* t = db.LoadPrefab(std::string("prefabs/enemies/") + prefab + ".json");
    if (!t) return nullptr;
    if (!container_) container_ = driver_.scene().CreateGameObject("Crowd");
    const auto* cc = t->GetComponent<CharacterController>();
    const float lift = cc ? cc->height * 0.5f + cc->skinWidth : 1.1f;
    GameObject* e = driver_.scene().Instantiate(*t, at + glm::vec3(0.f, lift, 0.f), glm::quat(1.f, 0.f, 0.f, 0.f),
                                                &container_->transform());
    auto* ec = e->GetComponent<EnemyController>();
    if (ec) {
      ec->ActivateEnemy();
      enemies_.push_back(ec);
    }
    return ec;
  }

  // What the level's generator does for each room it builds: every collider of the crowd that is still
  // switched off (the attack volumes) gets its body now, so its first strike builds nothing.
  void PrepareBodies() {
    if (container_) Physics::PrepareBodies(*container_);
  }

  // The hero heads for `target` through the joystick.
  void SteerTo(glm::vec3 target) {
    glm::vec3 d = target - hero_->transform().position();
    d.y = 0.f;
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    driver_.HoldStick(len > 0.2f ? glm::vec2(d.x, d.z) / len : glm::vec2(0.f, 0.f));
  }

  int Awake() const {
    int n = 0;
    for (EnemyController* e : enemies_) n += e->IsActive();
    return n;
  }

 private:
  static SceneDriverOptions Options(uint64_t seed) {
    SceneDriverOptions o;
    o.seed = seed;
    o.audio = false;
    return o;
  }

  SceneDriver driver_;
  PlayerController* hero_ = nullptr;
  GameObject* container_ = nullptr;
  std::vector<EnemyController*> enemies_;
};

}  // namespace ShippedArena
