// The player character as the scene editor lays it out, with a small hero catalogue, a profile, a
// scripted joystick and a stand-in level whose active room offers a target set by the test, in a world
// that checks its events at teardown. (The character, joystick and hero templates themselves are built
// by the framework-free support headers, which the battle benchmark builds from too.)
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
#include "support/HeroTemplates.h"
#include "support/PlayerLayout.h"
#include "world/WorldGenerator.h"

class PlayerRig : public PlayerParts {
 public:
  EngineWorld w;
  HeroTemplates templates;
  SkinsStorage skins;
  PlayerStorage storage;
  DependencyContainer container;

  Joystick* joystick = nullptr;
  WorldGenerator* generator = nullptr;
  PlatformController* room = nullptr;

  explicit PlayerRig(bool withLevel = true) {
    MakeCatalogue();
    Scene& s = w.scene();
    GameObject* floor = s.CreateGameObject("Floor");
    floor->transform().SetPosition({0.f, -0.5f, 0.f});
    floor->AddComponent<BoxCollider>()->size = {400.f, 1.f, 400.f};
    joystick = MakeScriptedJoystick(s, container);
    static_cast<PlayerParts&>(*this) = MakePlayer(s, container, storage, skins);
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
    StartLevelAs(storage, *pc, hero(i).heroType);
    w.Advance(0.8f);
  }

 private:
  void MakeCatalogue() {
    Hero nulk = templates.Nulk();
    Hero thor;
    thor.heroType = HeroType::Thor;
    thor.heroName = "Thor";
    thor.heroPrefab.root = templates.Model("ThorModel", true);
    thor.superAttackParticle.root = templates.Effect("ThorBurst");
    skins.heroes = {nulk, thor};
    skins.zeroHero.heroPrefab.root = templates.Model("ZeroModel", false);
    skins.playerStorageSO.Set(&storage);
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
