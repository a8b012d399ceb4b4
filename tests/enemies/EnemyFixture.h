// A small battlefield for enemy tests: a floor, the real player character standing still, a catalogue,
// the state machine built in code and enemy templates laid out as a designer builds one (both from the
// framework-free support headers, which the battle benchmark builds from too).
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "enemies/EnemiesStorage.h"
#include "enemies/EnemyAttackTrigger.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyState.h"
#include "game/DependencyContainer.h"
#include "game/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/device/RecordingVibrator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Slider.h"
#include "player/PlayerController.h"
#include "presentation/ParticleController.h"
#include "presentation/SoundManager.h"
#include "profile/Hero.h"
#include "support/EngineWorld.h"
#include "support/EnemyMachine.h"
#include "support/EnemyTemplate.h"
#include "support/TemplateTree.h"

// Counts its own runs, so a test sees exactly when an enemy's machine is run and when it rests.
struct CountingAction final : EnemyAction {
  mutable int count = 0;
  const char* AssetTypeName() const override { return "CountingAction"; }
  void Act(IEnemyBrain&) const override { ++count; }
};

// What the enemies asked of the rest of the game, in order.
struct EnemyEvents {
  std::vector<std::pair<glm::vec3, ParticleType>> particles;
  std::vector<std::pair<SoundType, glm::vec3>> sounds;
  std::vector<int> damage;  // DamageToPlayer arguments
  int deaths = 0;
  std::function<void()> onDeath;

  void OnParticle(glm::vec3 p, ParticleType t) { particles.emplace_back(p, t); }
  void OnSound(SoundType t, glm::vec3 p) { sounds.emplace_back(t, p); }
  void OnDamage(int d) { damage.push_back(d); }
  void OnDeath() {
    ++deaths;
    if (onDeath) onDeath();
  }
  int Count(ParticleType t) const {
    int n = 0;
    for (auto& p : particles) n += p.second == t;
    return n;
  }
  EnemyEvents() {
    ParticleController::PlayParticleAction.Add(this, &EnemyEvents::OnParticle);
    SoundManager::PlaySomeSoundOnceAtPosition.Add(this, &EnemyEvents::OnSound);
    PlayerController::DamageToPlayer.Add(this, &EnemyEvents::OnDamage);
    EnemyController::EnemyDeathAction.Add(this, &EnemyEvents::OnDeath);
  }
  ~EnemyEvents() {
    ParticleController::PlayParticleAction.Remove(this, &EnemyEvents::OnParticle);
    SoundManager::PlaySomeSoundOnceAtPosition.Remove(this, &EnemyEvents::OnSound);
    PlayerController::DamageToPlayer.Remove(this, &EnemyEvents::OnDamage);
    EnemyController::EnemyDeathAction.Remove(this, &EnemyEvents::OnDeath);
  }
};

struct EnemyFixture {
  // ---- shared assets (outlive the world) ----
  DependencyContainer container;
  EnemiesStorage storage;
  Hero hero;
  // The content's machine, and a state that runs nothing but a counter and never leaves.
  EnemyMachine machine;
  CountingAction countAct;
  EnemyState counting;

  // Template trees, owned for the whole test.
  TemplateTree templates;
  GameObject* closeTemplate = nullptr;
  GameObject* distanceTemplate = nullptr;

  // ---- the world; destroyed before the assets, and after the event recorder below ----
  EngineWorld w;
  GameObject* player = nullptr;
  PlayerController* playerController = nullptr;
  EnemyEvents events;

  static constexpr float kFrame = 1.f / 60.f;
  static constexpr float kFloorY = 1.1f;  // a standing capsule's root height above the floor

  explicit EnemyFixture(const EngineOptions& options = {}) : w(options) {
    // Close attacker with the catalogue's defaults; a distance attacker that shoots 10 units.
    storage.enemyUnits.resize(2);
    EnemyUnit& close = storage.enemyUnits[0];
    close.enemyType = EnemyType::CloseCombatOne;
    close.enemyAttackSound = SoundType::Enemy_01_attack;
    EnemyUnit& ranged = storage.enemyUnits[1];
    ranged.enemyType = EnemyType::DistanceCombatOne;
    ranged.attackDistance = 10.f;
    ranged.switchToAttackDistance = 12.f;
    ranged.attackPower = 5;
    ranged.enemyAttackSound = SoundType::Enemy_03_attack;

    hero.attackPower = 30;
    hero.superPower = 50;
    hero.attackPushPower = 3.f;
    hero.superPushPower = 5.f;

    EnemyMachine::Build(counting, &countAct, {});

    closeTemplate = MakeEnemyTemplate(templates, EnemyType::CloseCombatOne, false, storage, container, machine);
    distanceTemplate = MakeEnemyTemplate(templates, EnemyType::DistanceCombatOne, true, storage, container, machine);

    Scene& s = w.scene();
    GameObject* floor = s.CreateGameObject("Floor");
    floor->transform().SetPosition({0.f, -0.5f, 0.f});
    floor->AddComponent<BoxCollider>()->size = {60.f, 1.f, 60.f};

    // The real player character, standing still (it cannot move before a level starts) and taking hits.
    player = s.CreateGameObject("Player");
    player->tag = "Player";
    player->transform().SetPosition({0.f, kFloorY, -5.f});
    player->AddComponent<CharacterController>();
    player->SetActive(false);
    playerController = player->AddComponent<PlayerController>();
    playerController->dependencyContainerSO.Set(&container);
    playerController->SetConcreteHero(&hero);
    player->SetActive(true);  // publishes itself in the container
  }

  ~EnemyFixture() { container.ResetRuntime(); }

  EnemyController* Spawn(bool distance, glm::vec3 groundPos, EnemyState* start = nullptr) {
    GameObject* t = distance ? distanceTemplate : closeTemplate;
    if (start) t->GetComponent<EnemyController>()->currentState.Set(start);
    GameObject* g = w.scene().Instantiate(*t, groundPos + glm::vec3(0.f, kFloorY, 0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
    t->GetComponent<EnemyController>()->currentState.Set(&machine.idle);
    return g->GetComponent<EnemyController>();
  }

  void PlacePlayer(glm::vec3 groundPos) { player->transform().SetPosition(groundPos + glm::vec3(0.f, kFloorY, 0.f)); }

  // A strike volume of the hero (a trigger tagged as the hero's strikes are) appearing on the enemy; the
  // frames run until the physics has delivered it, then it is removed.
  void Strike(EnemyController* e, const char* tag) {
    GameObject* s = w.scene().CreateGameObject(std::string("Strike") + tag);
    s->tag = tag;
    s->transform().SetPosition(e->transform().position());
    auto* b = s->AddComponent<BoxCollider>();
    b->isTrigger = true;
    b->size = glm::vec3(1.f);
    // Two frames hold at least one 50 Hz physics step.
    w.Advance(2 * kFrame);
    w.scene().Destroy(s);
  }

  RecordingVibrator& vibrator() { return *static_cast<RecordingVibrator*>(w.engine().vibrator); }
};
