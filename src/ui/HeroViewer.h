// One tile of the heroes grid: whether the hero is owned, its level, its progress, and a marker when it
// can be upgraded; tapping an owned hero's tile opens the hero-information panel over the grid, tapping a
// locked one shakes it and says how to get that hero.
#pragma once
#include "game/GameTypes.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "ui/AhtungShake.h"

class PlayerStorage;
class SkinsStorage;
class DependencyContainer;
class PlayerHero;
class Text;
class Image;
class Slider;
class RectTransform;
class Button;
class Sprite;

class HeroViewer : public Component {
  GAME_COMPONENT(HeroViewer)

 public:
  // Base
  AssetRef<PlayerStorage> playerStorageSO;
  AssetRef<SkinsStorage> skinsStorageSO;
  AssetRef<DependencyContainer> dependencyContainerSO;
  // Components
  Ref<Text> heroLevel;
  Ref<Text> heroProgress;  // "{0}/{1}"
  Ref<Image> lockImage;
  Ref<Slider> heroSlider;
  Ref<Image> heroIcon;
  Ref<RectTransform> heroAhtung;
  AssetRef<Sprite> notOwnedSprite;
  Ref<Button> openHeroButton;
  // What a tap on a locked tile shows for a moment: how to unlock the hero.
  Ref<Transform> lockedHint;
  Ref<Text> lockedHintText;

  static constexpr float kLockedShakeSeconds = 0.4f;
  static constexpr float kLockedHintSeconds = 1.6f;

  // The owned entry of this tile's hero as of the last Init, or null. Not saved. Looked up again on
  // each use, since loading a profile replaces the whole hero list.
  PlayerHero* concreteHero = nullptr;

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // Binds the tile to a hero type (any value; one that no hero has shows as not owned) and fills it.
  void Init(HeroType _heroType);
  // Refreshes an owned hero's values (on every upgrade).
  void Reconfigure();

  HeroType BoundHeroType() const { return heroType_; }

 private:
  PlayerHero* FindOwned() const;
  void FillProgress(const PlayerHero& hero);
  void OpenHero();
  void AnswerLockedTap();
  void EndLockedAnswer();

  HeroType heroType_ = HeroType::None;
  AhtungShake ahtungShake_;
};
