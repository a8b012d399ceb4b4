// The heroes grid: nine tiles made once from a template, bound again to their heroes on every show; its
// close button leads back to the mutation room.
#pragma once
#include <vector>

#include "ui/InterfacePanel.h"

class Button;
class HeroViewer;

class HeroesPanelController : public InterfacePanel {
  GAME_COMPONENT(HeroesPanelController)

 public:
  HeroesPanelController() : InterfacePanel(::UIPanelType::HeroesPanel) {}

  // Heroes Grid
  Ref<Transform> heroesGrid;     // its layout arranges the tiles
  PrefabRef heroesViewerPrefab;  // its root carries a HeroViewer
  // Components
  Ref<Button> closeButton;
  // The tiles in creation order, one per name of HeroType; not saved.
  std::vector<Ref<HeroViewer>> heroViewers;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Show() override;

  void PrepareHeroesViewers();
  void PrepareButtons();
  // Tile i stands for the hero value i + 1, so the last tile stands for a value no hero has.
  void ConfigureViewers();

 private:
  void Close();
};
