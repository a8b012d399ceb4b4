// The player character as the scene editor lays it out, with a small hero catalogue, a profile, a
// scripted joystick and a stand-in level whose active room offers a target set by the test.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/DependencyContainer.h"
#include "game/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiInput.h"
#include "player/PlayerAttackTrigger.h"
#include "player/PlayerController.h"
#include "profile/HeroSkinObject.h"
#include "profile/PlayerStorage.h"
#include "profile/SkinsStorage.h"
#include "rooms/PlatformController.h"
#include "support/EngineWorld.h"
#include "world/WorldGenerator.h"

// Hero templates: a model with a held hammer, a thrown rock, a super-attack effect.
struct HeroTemplates {
  std::vector<std::unique_ptr<GameObject>> objects;

  GameObject* Add(const std::string& name, GameObject* parent = nullptr) {
    objects.push_back(GameObject::CreateDetached(name));
    GameObject* g = objects.back().get();
    if (parent) g->transform().SetParent(&parent->transform(), false);
    return g;
  }
  GameObject* Model(const std::string& name, bool holdsObject) {
    GameObject* m = Add(name);
    m->AddComponent<Animator>();
    auto* skin = m->AddComponent<HeroSkinObject>();
    if (holdsObject) skin->objectInHand.Set(Add(name + "Hammer", m));
    return m;
  }
  GameObject* Thrown(const std::string& name) { return Add(name); }
  GameObject* Effect(const std::string& name) {
    GameObject* e = Add(name);
    auto* p = e->AddComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->looping = false;
    return e;
  }
};

class PlayerRig {
 public:
  EngineWorld w;
  HeroTemplates templates;
  SkinsStorage skins;
  PlayerStorage storage;
  DependencyContainer container;

  GameObject* root = nullptr;
  PlayerController* pc = nullptr;
  CharacterController* cc = nullptr;
  Transform* anchor = nullptr;
  Transform* body = nullptr;
  Transform* model = nullptr;
  Transform* triggers = nullptr;
  Transform* rightContainer = nullptr;
  Transform* rightTrigger = nullptr;
  SphereCollider* rightCollider = nullptr;
  Transform* leftContainer = nullptr;
  Transform* leftTrigger = nullptr;
  SphereCollider* leftCollider = nullptr;
  Transform* superTrigger = nullptr;
  Transform* ui = nullptr;
  Slider* hpSlider = nullptr;
  Slider* specialSlider = nullptr;
  Transform* targeter = nullptr;
  Joystick* joystick = nullptr;
  WorldGenerator* generator = nullptr;
  PlatformController* room = nullptr;

  static constexpr glm::vec3 kNormalAnchor{0.f, 12.f, -9.f};
  static constexpr glm::vec3 kBattleAnchor{0.f, 16.f, -12.f};

  explicit PlayerRig(bool withLevel = true) {
    MakeCatalogue();
    Scene& s = w.scene();
    GameObject* floor = s.CreateGameObject("Floor");
    floor->transform().SetPosition({0.f, -0.5f, 0.f});
    floor->AddComponent<BoxCollider>()->size = {400.f, 1.f, 400.f};
    MakeJoystick();
    MakePlayer();
    if (withLevel) MakeLevel();
  }
  ~PlayerRig() {
    w.TearDown();
    container.ResetRuntime();
  }

  Hero& hero(size_t i) { return skins.heroes.at(i); }
  Animator* anim() const { return pc->AnimatorController(); }
  float Param(int id) const { return anim() ? anim()->GetFloat(id) : 0.f; }
  // Whether a trigger is set; clears it so the next one can be seen.
  bool TakeTrigger(int id) {
    if (!anim() || !anim()->GetBool(id)) return false;
    anim()->ResetTrigger(id);
    return true;
  }

  // The scripted joystick, fed as a gamepad stick (no dead zone in this rig).
  void Stick(glm::vec2 v) { UiInput::Current()->SetGamepadStick(v); }

  // What the room offers: a point to walk to, an enemy, or nothing.
  GameObject* MakeMark(const std::string& name, glm::vec3 pos, const char* tag = "Untagged") {
    GameObject* g = w.scene().CreateGameObject(name);
    g->tag = tag;
    g->transform().SetPosition(pos);
    return g;
  }
  void Offer(GameObject* g, TargetType type) { room->currentTarget.Set(g ? &g->transform() : nullptr, type); }
  void OfferNothing() { room->isClosed = true; }  // a battle with no live enemy: GetTarget gives null

  // The hero of catalogue entry i, as a finished mutation would make it, then a prepared and started
  // level; the body falls its two units and settles on the floor.
  void PlayHero(size_t i) {
    storage.ConcretePlayer().SetNextHero(hero(i).heroType);
    pc->LoadPlayerSkin();
    GameManager::LevelPrepareAction.Raise();
    GameManager::LevelStartAction.Raise();
    w.Advance(0.8f);
  }

 private:
  void MakeCatalogue() {
    Hero nulk;
    nulk.heroType = HeroType::Nulk;
    nulk.heroName = "Nulk";
    nulk.heroPrefab.root = templates.Model("NulkModel", true);
    nulk.attackObject.root = templates.Thrown("Rock");
    nulk.attackObjectOffset = {0.4f, 0.2f, 0.1f};
    nulk.superAttackParticle.root = templates.Effect("NulkBurst");
    nulk.superAttackParticleOffset = {0.f, 1.f, 0.f};
    Hero thor;
    thor.heroType = HeroType::Thor;
    thor.heroName = "Thor";
    thor.heroPrefab.root = templates.Model("ThorModel", true);
    thor.superAttackParticle.root = templates.Effect("ThorBurst");
    skins.heroes = {nulk, thor};
    skins.zeroHero.heroPrefab.root = templates.Model("ZeroModel", false);
    skins.playerStorageSO.Set(&storage);
  }

  void MakeJoystick() {
    GameObject* g = w.scene().CreateGameObject("Joystick");
    g->AddComponent<RectTransform>();
    joystick = g->AddComponent<Joystick>();
    joystick->stickDeadZone = 0.f;
    container.Joystick.Set(joystick);
  }

  Transform* Child(const std::string& name, Transform* parent, glm::vec3 local = {}) {
    GameObject* g = w.scene().CreateGameObject(name, parent);
    g->transform().SetLocalPosition(local);
    return &g->transform();
  }

  SphereCollider* Volume(Transform* t, const char* tag, AttackTriggerType type, float radius) {
    t->gameObject().tag = tag;
    auto* c = t->gameObject().AddComponent<SphereCollider>();
    c->isTrigger = true;
    c->radius = radius;
    t->gameObject().AddComponent<PlayerAttackTrigger>()->attackTriggerType = type;
    return c;
  }

  void MakePlayer() {
    Scene& s = w.scene();
    root = s.CreateGameObject("Player");
    root->SetActive(false);
    root->tag = "Player";
    Transform* r = &root->transform();
    anchor = Child("CameraAnchor", r, kNormalAnchor);
    body = Child("Body", r);
    model = Child("Model", body);
    triggers = Child("Triggers", body, {0.f, 1.f, 1.f});
    rightContainer = Child("RightContainer", r);
    rightTrigger = Child("RightTrigger", rightContainer);
    rightCollider = Volume(rightTrigger, "RightAttack", AttackTriggerType::Right, 0.7f);
    rightCollider->SetEnabled(false);
    leftContainer = Child("LeftContainer", r);
    leftTrigger = Child("LeftTrigger", leftContainer);
    leftCollider = Volume(leftTrigger, "LeftAttack", AttackTriggerType::Left, 0.7f);
    leftCollider->SetEnabled(false);
    superTrigger = Child("SuperTrigger", r, {0.f, 1.f, 0.f});
    Volume(superTrigger, "SuperAttack", AttackTriggerType::Super, 0.5f);
    superTrigger->SetLocalScale(glm::vec3(0.f));
    superTrigger->gameObject().SetActive(false);
    ui = Child("PlayerUI", r, {0.f, 3.f, 0.f});
    hpSlider = ui->gameObject().AddComponent<Slider>();
    specialSlider = Child("Special", ui)->gameObject().AddComponent<Slider>();
    targeter = Child("Targeter", r);

    cc = root->AddComponent<CharacterController>();
    pc = root->AddComponent<PlayerController>();
    pc->dependencyContainerSO.Set(&container);
    pc->playerStorageSO.Set(&storage);
    pc->skinsStorageSO.Set(&skins);
    pc->characterController.Set(cc);
    pc->cameraPosition.Set(anchor);
    pc->cameraNormalPosition = kNormalAnchor;
    pc->cameraBattlePosition = kBattleAnchor;
    pc->playerBody.Set(body);
    pc->playerModel.Set(model);
    pc->triggersContainer.Set(triggers);
    pc->rightTriggerContainer.Set(rightContainer);
    pc->rightTrigger.Set(rightTrigger);
    pc->rightTriggerCollider.Set(rightCollider);
    pc->leftTriggerContainer.Set(leftContainer);
    pc->leftTrigger.Set(leftTrigger);
    pc->leftTriggerCollider.Set(leftCollider);
    pc->superTrigger.Set(superTrigger);
    pc->playerUI.Set(ui);
    pc->playerHPSlider.Set(hpSlider);
    pc->playerSpecialSlider.Set(specialSlider);
    pc->targeter.Set(targeter);
    root->SetActive(true);
  }

  // A generator that never builds (its object stays inactive) with a start room and one active room.
  void MakeLevel() {
    Scene& s = w.scene();
    GameObject* g = s.CreateGameObject("Generator");
    g->SetActive(false);
    generator = g->AddComponent<WorldGenerator>();
    for (int i = 0; i < 2; ++i) {
      GameObject* r = s.CreateGameObject("Room" + std::to_string(i), &g->transform());
      auto* pcRoom = r->AddComponent<PlatformController>();
      generator->platforms.push_back(Ref<PlatformController>(pcRoom));
      room = pcRoom;
    }
    generator->activePlatformNumber = 1;
    container.Generator.Set(generator);
  }
};
