// The loading screen at app start: shows the version line, fills the loading bar, then loads the profile.
#pragma once
#include <string>

#include "platform/core/Asset.h"
#include "ui/InterfacePanel.h"

class PlayerStorage;
class Slider;
class Text;

class PromoPanelController : public InterfacePanel {
  GAME_COMPONENT(PromoPanelController)

 public:
  PromoPanelController() : InterfacePanel(::UIPanelType::Promo) {}

  AssetRef<PlayerStorage> playerStorageSO;  // loaded when the bar is full
  Ref<Slider> loadingSlider;                // value 0..1
  float fillingTime = 0.f;                  // seconds the bar takes to fill; set in the scene
  Ref<Text> buildVersionText;
  std::string builVersionPrefixString = "ver.";

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Show() override;
};
