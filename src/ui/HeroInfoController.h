// The hero-information panel over the heroes grid: portrait, mutagen, name, level, progress, and the
// upgrade that costs 500 coins per level and celebrates on the portrait.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Asset.h"
#include "ui/AhtungShake.h"
#include "ui/InterfacePanel.h"

class PlayerStorage;
class SkinsStorage;
class DependencyContainer;
class GameStorage;
class PlayerHero;
struct Hero;
class Image;
class Text;
class Slider;
class RectTransform;
class ParticleSystem;

class HeroInfoController : public InterfacePanel {
  GAME_COMPONENT(HeroInfoController)

 public:
  HeroInfoController() : InterfacePanel(::UIPanelType::HeroInfo) {}

  static constexpr int kUpgradeCostPerLevel = 500;
  static constexpr float kPortraitSwell = 1.3f;

  AssetRef<PlayerStorage> playerStorageSO;
  AssetRef<SkinsStorage> skinsStorageSO;
  AssetRef<DependencyContainer> dependencyContainer;  // HeroTypeFromHeroPanel: the hero to show
  AssetRef<GameStorage> gameStorageSO;                // TimeToInteractUI
  // Hero Presentation
  Ref<Image> heroIcon;
  Ref<Image> elementIcon;
  Ref<Text> heroName;
  Ref<ParticleSystem> upgradeParticle;
  // Hero progress
  Ref<Slider> heroSlider;
  Ref<Text> progressText;  // "{0}/{1}"
  Ref<Text> heroLevelText;
  Ref<RectTransform> ahtung;
  // Upgrade Button
  Ref<Button> upgradeButton;
  Ref<Text> upgradeCostText;
  // Other Components
  Ref<Button> closeButton;
  // Under the progress: why the upgrade cannot be bought yet, or what it changes when it can.
  Ref<Text> upgradeHintText;

  // What is shown, as of the last ConfigurePanel; not saved. Null when the container names no owned
  // hero or the catalogue lacks it (the panel then keeps its last content and offers no upgrade).
  PlayerHero* concretePlayerHero = nullptr;
  const Hero* concreteBaseHero = nullptr;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Show() override;

  void PrepareButtons();
  void ConfigurePanel();
  void VisualisationUpgrade();

  // In 64 bits: the price of a stored level can pass what an int holds, and must then stay out of reach.
  static int64_t UpgradeCost(int level) { return int64_t{kUpgradeCostPerLevel} * level; }
  // The line under the progress for a hero at `level` with `progress` points and a purse of `coins`.
  static std::string UpgradeHint(const std::string& heroName, int level, int progress, int coins);

 private:
  void Close();
  void Upgrade();
  float InteractTime() const;
  void SetParticleActive(bool active);

  AhtungShake ahtungShake_;
};
