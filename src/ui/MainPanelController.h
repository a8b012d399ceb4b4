// The screen between levels: tap to play, the heroes button, and an attention badge on it while some hero
// can be upgraded.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Asset.h"
#include "ui/InterfacePanel.h"

class PlayerStorage;
class Button;
class RectTransform;

class MainPanelController : public InterfacePanel {
  GAME_COMPONENT(MainPanelController)

 public:
  MainPanelController() : InterfacePanel(::UIPanelType::Main) {}

  AssetRef<PlayerStorage> playerStorageSO;
  Ref<Button> tapToPlayButton;
  Ref<Button> heroesButton;
  Ref<RectTransform> heroAhtung;  // the badge

  // The badge's shake: 1 s, strength 10, vibrato 4, randomness 90, fading, InOutQuad, endless.
  static constexpr float kAhtungShakeSeconds = 1.f;
  static constexpr float kAhtungShakeStrength = 10.f;
  static constexpr int kAhtungShakeVibrato = 4;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnDisable() override;
  void Show() override;

  void PrepareButtons();
  void TapToPlay();
  void OpenHeroes();

 private:
  // Stops the badge's shake and puts it back where the layout has it, so shakes never pile up and a
  // stopped shake never leaves the badge off its place.
  void StopAhtung();
  glm::vec2 ahtungRest_{0.f};
  bool ahtungRestKnown_ = false;
};
