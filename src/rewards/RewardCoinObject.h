// One reward pickup: rises out of a broken box, then chases the hero and credits a coin value or a
// mutagen's hero when it touches the hero.
#pragma once
#include "game/GameTypes.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class PlayerStorage;
class GameStorage;
class DependencyContainer;
class SkinsStorage;
class Collider;

class RewardCoinObject : public Component {
  GAME_COMPONENT(RewardCoinObject)

 public:
  // Base
  AssetRef<PlayerStorage> playerStorageSO;
  AssetRef<GameStorage> gameStorageSO;           // CoinsFromBox
  AssetRef<DependencyContainer> dependencyContainerSO;  // finds the player character to chase
  AssetRef<SkinsStorage> skinsStorageSO;         // the carried hero's mutagen model
  // Settings
  float coinDeltaY = 3.f;       // height of the rise, world units
  float durationCoinUp = 1.f;   // seconds of the rise
  float coinSpeedMove = 20.f;   // share of the remaining distance closed per second of flight
  // Components
  Ref<Transform> coinModel;     // shown for a coin
  Ref<Transform> mutatorModel;  // holds the mutagen model shown for a mutagen

  // Run time. The collider is off while the pickup rises, so it cannot be collected before it flies.
  Ref<Collider> coinCollider;
  bool isMove = false;
  RewardType concreteRewardType = RewardType::None;
  HeroType concreteHeroType = HeroType::None;

  // One release from where the pickup stands now; called by the pool right after activating it.
  void StartReward(RewardType _rewardType, HeroType _heroType);
  // Builds that hero's mutagen model under the holder ahead of its release (while a level is prepared),
  // so the release only shows it; the model stays until a mutagen of another hero needs the holder.
  void PrepareMutagen(HeroType hero);
  bool HasMutagenModel(HeroType hero) const;
  // Credits what the pickup carries to the profile and returns it to the pool: on touching the hero, or
  // when the level ends while it is still out.
  void Collect();

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void EndRise();
  void ShowMutagen();
  const GameObject* MutagenPrefab(HeroType hero) const;
  bool BuildMutagenModel(Transform& holder, HeroType hero);

  const GameObject* modelPrefab_ = nullptr;  // what the holder's model was built from
  Transform* HeroTransform() const;
  int CoinsFromBox() const;
};
