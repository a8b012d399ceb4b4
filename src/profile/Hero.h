// One hero's definition in the catalogue: identity, pictures, models, fighting values and sounds.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "game/GameTypes.h"
#include "platform/core/Asset.h"
#include "platform/core/FieldVisitor.h"
#include "platform/ui/Sprite.h"

// Editor data; the initial values are what a new entry starts with. Values never change at run time and
// do not depend on the hero's level in the profile.
struct Hero {
  // Base
  ::HeroType heroType = ::HeroType::None;
  std::string heroName;
  AssetRef<Sprite> heroIcon;
  PrefabRef heroPrefab;  // carries a HeroSkinObject and an animator
  // Mutagen
  AssetRef<Sprite> mutagenIcon;
  PrefabRef mutagenPrefab;
  // Hero HP
  int heroHP = 100;
  // Hero move settings
  float heroMoveSpeed = 10.f;   // units per second at full joystick deflection
  float heroRotateSpeed = 3.f;  // radians per second
  // Hero attack settings
  bool hasTwoAttack = false;
  int normalAttackCount = 4;
  float attackDuration = 0.5f;
  float superAttackDuration = 0.5f;
  float dellayToStartSuper = 0.2f;
  float superRadius = 7.f;
  float dellayToStartAttack = 0.1f;
  float attackDistance = 10.f;
  float attackSpeed = 0.5f;
  int attackPower = 30;
  int superPower = 50;
  float attackPushPower = 3.f;
  float superPushPower = 5.f;
  // Hero Effects
  bool hasObbjectInHand = false;
  PrefabRef attackObject;  // empty: no effect object on the attack triggers
  glm::vec3 attackObjectOffset{0.f};
  PrefabRef superAttackParticle;  // a template carrying a particle system
  glm::vec3 superAttackParticleOffset{0.f};
  // Souns settings
  SoundType heroAttackSound = SoundType::None;
  SoundType heroSuperAttackSound = SoundType::None;

  ::HeroType HeroType() const { return heroType; }
  const std::string& HeroName() const { return heroName; }
  Sprite* HeroIcon() const { return heroIcon.Get(); }
  GameObject* HeroPrefab() const { return heroPrefab.Get(); }
  Sprite* GetMutagenIcon() const { return mutagenIcon.Get(); }
  GameObject* GetMutagenPrefab() const { return mutagenPrefab.Get(); }
  int GetHeroHP() const { return heroHP; }
  float GetHeroMoveSpeed() const { return heroMoveSpeed; }
  float GetHeroRotateSpeed() const { return heroRotateSpeed; }
  bool HasTwoAttack() const { return hasTwoAttack; }
  int GetNormalAttackCount() const { return normalAttackCount; }
  float GetAttackDuration() const { return attackDuration; }
  float GetSuperAttackDuration() const { return superAttackDuration; }
  float GetDellayToStartSuper() const { return dellayToStartSuper; }
  float GetSuperRadius() const { return superRadius; }
  float GetDellayToStartAttack() const { return dellayToStartAttack; }
  float GetAttackDistance() const { return attackDistance; }
  float GetAttackSpeed() const { return attackSpeed; }
  int GetAttackPower() const { return attackPower; }
  int GetSuperPower() const { return superPower; }
  float GetAttackPushPower() const { return attackPushPower; }
  float GetSuperPushPower() const { return superPushPower; }
  bool HasObbjectInHand() const { return hasObbjectInHand; }
  GameObject* AttackObject() const { return attackObject.Get(); }
  const glm::vec3& AttackObjectOffset() const { return attackObjectOffset; }
  GameObject* SuperAttackParticle() const { return superAttackParticle.Get(); }
  const glm::vec3& SuperAttackParticleOffset() const { return superAttackParticleOffset; }
  SoundType GetHeroAttackSound() const { return heroAttackSound; }
  SoundType GetHeroSuperAttackSound() const { return heroSuperAttackSound; }

  void Reflect(FieldVisitor& v);
};
