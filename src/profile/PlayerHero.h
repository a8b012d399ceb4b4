// One owned hero in the profile: its upgrade level and the progress points that pay for upgrades.
#pragma once
#include "game/GameTypes.h"
#include "platform/core/Event.h"
#include "platform/core/FieldVisitor.h"

class PlayerHero {
 public:
  static inline Event<> UpgradeHeroAction{"PlayerHero.UpgradeHeroAction"};

  PlayerHero() = default;  // for readers and lists; the game builds heroes with a type
  explicit PlayerHero(HeroType _heroType) : heroType(_heroType) {}

  HeroType GetHeroType() const { return heroType; }
  int GetHeroLevel() const { return heroLevel; }
  int GetHeroProgress() const { return heroProgress; }

  void ProgressHero();
  // Needs L + 2 points at level L.
  bool CanUpgradeHero() const;
  // Checks neither the threshold nor coins: the hero-information panel does both before calling.
  void UpgradeHero();

  void Reflect(FieldVisitor& v);

 private:
  friend class PlayerJson;
  HeroType heroType = HeroType::None;
  int heroLevel = 1;
  int heroProgress = 0;
};
