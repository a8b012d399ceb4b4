// A mutagen box in a room: the hero walking into it owns the carried hero at once, stops, and is shown
// the find on an overlay; the box opens once.
#pragma once
#include "game/GameTypes.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class PlayerStorage;
class SkinsStorage;
class Collider;

class MutagenBoxController : public Component {
  GAME_COMPONENT(MutagenBoxController)

 public:
  // Base
  AssetRef<PlayerStorage> playerStorageSO;
  AssetRef<SkinsStorage> skinsStorageSO;
  // Box Components
  Ref<Transform> boxTransform;     // the visible model, hidden when the box opens
  Ref<Collider> triggerCollider;   // detects the hero; switched off when the box opens

  // Run time: drawn once when the box is created, so never the hero of the level being built.
  HeroType nextHero = HeroType::None;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void OpenBox();
};
