// The player character as the scene editor lays it out, built in code, with the joystick it reads and
// the start of a level as the game flow gives it: what the player behaviour tests and the battle
// benchmark stand on.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "game/DependencyContainer.h"
#include "game/GameManager.h"
#include "game/GameTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "player/PlayerAttackTrigger.h"
#include "player/PlayerController.h"
#include "profile/PlayerStorage.h"
#include "profile/SkinsStorage.h"

// The parts of one built player character, for a test to reach into.
struct PlayerParts {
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

  static constexpr glm::vec3 kNormalAnchor{0.f, 12.f, -9.f};
  static constexpr glm::vec3 kBattleAnchor{0.f, 16.f, -12.f};
};

namespace player_layout {
inline Transform* Child(Scene& s, const std::string& name, Transform* parent, glm::vec3 local = {}) {
  GameObject* g = s.CreateGameObject(name, parent);
  g->transform().SetLocalPosition(local);
  return &g->transform();
}
// A strike volume: a trigger sphere tagged as that strike, reporting its kind to the player.
inline SphereCollider* Volume(Transform* t, const char* tag, AttackTriggerType type, float radius) {
  t->gameObject().tag = tag;
  auto* c = t->gameObject().AddComponent<SphereCollider>();
  c->isTrigger = true;
  c->radius = radius;
  t->gameObject().AddComponent<PlayerAttackTrigger>()->attackTriggerType = type;
  return c;
}
}  // namespace player_layout

// Player (tag Player; capsule, controller) / CameraAnchor, Body / {Model, Triggers}, the right and left
// strike volumes in their containers (off until a strike), the super volume (hidden, scale zero),
// PlayerUI / {health slider, Special slider} and Targeter. Activated last, so it publishes itself in the
// container with every part in place.
inline PlayerParts MakePlayer(Scene& s, DependencyContainer& container, PlayerStorage& profile, SkinsStorage& skins) {
  using player_layout::Child;
  using player_layout::Volume;
  PlayerParts p;
  p.root = s.CreateGameObject("Player");
  p.root->SetActive(false);
  p.root->tag = Tags::Player;
  Transform* r = &p.root->transform();
  p.anchor = Child(s, "CameraAnchor", r, PlayerParts::kNormalAnchor);
  p.body = Child(s, "Body", r);
  p.model = Child(s, "Model", p.body);
  p.triggers = Child(s, "Triggers", p.body, {0.f, 1.f, 1.f});
  p.rightContainer = Child(s, "RightContainer", r);
  p.rightTrigger = Child(s, "RightTrigger", p.rightContainer);
  p.rightCollider = Volume(p.rightTrigger, Tags::RightAttack, AttackTriggerType::Right, 0.7f);
  p.rightCollider->SetEnabled(false);
  p.leftContainer = Child(s, "LeftContainer", r);
  p.leftTrigger = Child(s, "LeftTrigger", p.leftContainer);
  p.leftCollider = Volume(p.leftTrigger, Tags::LeftAttack, AttackTriggerType::Left, 0.7f);
  p.leftCollider->SetEnabled(false);
  p.superTrigger = Child(s, "SuperTrigger", r, {0.f, 1.f, 0.f});
  Volume(p.superTrigger, Tags::SuperAttack, AttackTriggerType::Super, 0.5f);
  p.superTrigger->SetLocalScale(glm::vec3(0.f));
  p.superTrigger->gameObject().SetActive(false);
  p.ui = Child(s, "PlayerUI", r, {0.f, 3.f, 0.f});
  p.hpSlider = p.ui->gameObject().AddComponent<Slider>();
  p.specialSlider = Child(s, "Special", p.ui)->gameObject().AddComponent<Slider>();
  p.targeter = Child(s, "Targeter", r);

  p.cc = p.root->AddComponent<CharacterController>();
  PlayerController* pc = p.pc = p.root->AddComponent<PlayerController>();
  pc->dependencyContainerSO.Set(&container);
  pc->playerStorageSO.Set(&profile);
  pc->skinsStorageSO.Set(&skins);
  pc->characterController.Set(p.cc);
  pc->cameraPosition.Set(p.anchor);
  pc->cameraNormalPosition = PlayerParts::kNormalAnchor;
  pc->cameraBattlePosition = PlayerParts::kBattleAnchor;
  pc->playerBody.Set(p.body);
  pc->playerModel.Set(p.model);
  pc->triggersContainer.Set(p.triggers);
  pc->rightTriggerContainer.Set(p.rightContainer);
  pc->rightTrigger.Set(p.rightTrigger);
  pc->rightTriggerCollider.Set(p.rightCollider);
  pc->leftTriggerContainer.Set(p.leftContainer);
  pc->leftTrigger.Set(p.leftTrigger);
  pc->leftTriggerCollider.Set(p.leftCollider);
  pc->superTrigger.Set(p.superTrigger);
  pc->playerUI.Set(p.ui);
  pc->playerHPSlider.Set(p.hpSlider);
  pc->playerSpecialSlider.Set(p.specialSlider);
  pc->targeter.Set(p.targeter);
  p.root->SetActive(true);
  return p;
}

// The joystick the player reads, fed by a script as a gamepad stick (UiInput::SetGamepadStick): no dead
// zone, so the stick's value is the player's input as given.
inline Joystick* MakeScriptedJoystick(Scene& s, DependencyContainer& container) {
  GameObject* g = s.CreateGameObject("Joystick");
  g->AddComponent<RectTransform>();
  auto* joystick = g->AddComponent<Joystick>();
  joystick->stickDeadZone = 0.f;
  container.Joystick.Set(joystick);
  return joystick;
}

// The hero as a finished mutation leaves it, then a prepared and started level. The frames that let the
// body fall onto the floor are the caller's.
inline void StartLevelAs(PlayerStorage& profile, PlayerController& pc, HeroType hero) {
  profile.ConcretePlayer().SetNextHero(hero);
  pc.LoadPlayerSkin();
  GameManager::LevelPrepareAction.Raise();
  GameManager::LevelStartAction.Raise();
}
