// The scene's one pool of reward pickups, built once at a fixed size, and the request that releases one.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "game/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

class RewardCoinObject;

class RewardCoinsController : public Component {
  GAME_COMPONENT(RewardCoinsController)

 public:
  // Release one pickup of that kind at that position (a breaking coin box, an opened mutagen box).
  static inline Event<glm::vec3, RewardType, HeroType> PlayRewardAction{"RewardCoinsController.PlayRewardAction"};
  // A mutagen of that hero may be released later (a mutagen box was built): every resting pickup builds
  // its model now, so the release, whichever pickup takes it, builds nothing.
  static inline Event<HeroType> PrepareMutagenAction{"RewardCoinsController.PrepareMutagenAction"};
  // The level is ending (raised by the game flow before it records the result): every pickup still out
  // can no longer reach the hero, whose controller the end switches off, so each is credited now.
  static inline Event<> CollectAllRewardsAction{"RewardCoinsController.CollectAllRewardsAction"};

  // Settings: the pool holds startCountPool + 1 pickups (21 with the default).
  int startCountPool = 20;
  // Components: the pickup template, carrying a RewardCoinObject and a trigger collider on its root.
  PrefabRef rewardCoinPrefab;
  Ref<Transform> coinParent;

  // Run time: the pickups in creation order; never grows or shrinks after CreatePool.
  std::vector<Ref<RewardCoinObject>> coinsPool;

  // Handler of PlayRewardAction: the first pickup resting in the pool (inactive) takes the release; when
  // every pickup is out, the reward is lost.
  void PlayReward(glm::vec3 _position, RewardType _rewardType, HeroType _heroType);
  // Handler of PrepareMutagenAction; a pickup that has the model already keeps it.
  void PrepareMutagen(HeroType hero);
  void CreatePool();
  // Handler of CollectAllRewardsAction. Until the next level starts, a release (a box that a late shove
  // breaks) is credited at once instead of flying: no pickup waits in the menu for a hero to touch.
  void CollectAllRewards();

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OpenLevel() { levelOver_ = false; }
  bool levelOver_ = false;
};
