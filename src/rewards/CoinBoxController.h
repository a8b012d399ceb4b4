// A breakable box in a room: shoved by whoever runs into it, it breaks on a hard impact and releases one
// reward pickup (a coin, or a mutagen carrying a hero) at its place.
#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "game/GameTypes.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class PlayerStorage;
class GameStorage;
class SkinsStorage;
class Rigidbody;

class CoinBoxController : public Component {
  GAME_COMPONENT(CoinBoxController)

 public:
  // Base
  AssetRef<PlayerStorage> playerStorageSO;
  AssetRef<GameStorage> gameStorageSO;
  AssetRef<SkinsStorage> skinsStorageSO;
  // Settings
  RewardType rewardType = RewardType::Coin;
  // A collision whose relative speed is strictly greater breaks the box; a full shove (10) is above it.
  float maxForceToDestroy = 7.5f;
  // Box Model: the editor's handle on the model; no behaviour reads it.
  Ref<Transform> boxBody;

  // Run time: the body on the box's own object, and the hero a mutagen from this box carries (drawn
  // once, when the box is created, so it is never the hero of the level being built).
  Ref<Rigidbody> boxRigidbody;
  HeroType nextHero = HeroType::None;

  // The shove of the hero (and, through the body directly, of an enemy): the box's new velocity.
  void ActivateBox(glm::vec3 _power);
  // Effects, the reward release, the box switched off, sound and a short vibration; once per level.
  void DestroyBox();

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnCollisionEnter(const Collision& collision) override;

  static constexpr int64_t kBreakVibrationMs = 20;
};
