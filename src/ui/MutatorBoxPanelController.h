// The overlay shown over the game panel when the hero opens a mutagen box: the found hero's mutagen and
// name, and a button that lets the hero move again and closes the overlay.
#pragma once
#include "platform/core/Asset.h"
#include "ui/InterfacePanel.h"

class PlayerStorage;
class SkinsStorage;
class Button;
class Text;
class Image;

class MutatorBoxPanelController : public InterfacePanel {
  GAME_COMPONENT(MutatorBoxPanelController)

 public:
  MutatorBoxPanelController() : InterfacePanel(::UIPanelType::MutatorBox) {}

  AssetRef<PlayerStorage> playerStorageSO;
  AssetRef<SkinsStorage> skinsStorageSO;
  Ref<Button> goodButton;
  Ref<Text> nextHeroText;
  Ref<Image> nextHeroIcon;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Show() override;

  void PreparePanel();
  static constexpr size_t kIconPathCapacity = 160;  // longer than any sprite path the game ships
  void Good();
};
