// The pickup pool: built once when the controller is created, then only activated and returned.
#include "rewards/RewardCoinsController.h"

#include "game/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "rewards/RewardCoinObject.h"

// Serves reward releases from a fixed set of pickups, using each object's own active flag as the
// free or taken mark instead of a separate list. Awake fills the pool, and the static events
// subscribed in OnEnable drive the rest. CollectAllRewards sets levelOver_, which makes PlayReward
// credit at once until LevelStartAction clears it.
GAME_REGISTER_COMPONENT(RewardCoinsController)

void RewardCoinsController::Reflect(FieldVisitor& v) {
  Visit(v, "startCountPool", startCountPool, Range(0, 1000));
  Visit(v, "rewardCoinPrefab", rewardCoinPrefab);
  Visit(v, "coinParent", coinParent);
}

void RewardCoinsController::Awake() { CreatePool(); }

void RewardCoinsController::OnEnable() {
  PlayRewardAction.Add(this, &RewardCoinsController::PlayReward);
  PrepareMutagenAction.Add(this, &RewardCoinsController::PrepareMutagen);
  CollectAllRewardsAction.Add(this, &RewardCoinsController::CollectAllRewards);
  GameManager::LevelStartAction.Add(this, &RewardCoinsController::OpenLevel);
}

void RewardCoinsController::OnDisable() {
  PlayRewardAction.Remove(this, &RewardCoinsController::PlayReward);
  PrepareMutagenAction.Remove(this, &RewardCoinsController::PrepareMutagen);
  CollectAllRewardsAction.Remove(this, &RewardCoinsController::CollectAllRewards);
  GameManager::LevelStartAction.Remove(this, &RewardCoinsController::OpenLevel);
}

void RewardCoinsController::PrepareMutagen(HeroType hero) {
  // Active pickups are skipped because a rebuild would replace the model they may be showing. Each
  // pickup keeps one model, so preparing a second hero replaces the first, whose release then
  // builds its model again.
  for (const Ref<RewardCoinObject>& r : coinsPool)
    if (RewardCoinObject* coin = r.Get(); coin && !coin->gameObject().activeSelf()) coin->PrepareMutagen(hero);
}

void RewardCoinsController::CreatePool() {
  coinsPool.clear();
  const GameObject* prefab = rewardCoinPrefab.Get();
  if (!prefab || !prefab->GetComponent<RewardCoinObject>()) {
    Log::Write("REWARDS: RewardCoinsController on '%s' has no rewardCoinPrefab with a RewardCoinObject%s%s; no "
               "pickups are made and every reward is lost. Set rewardCoinPrefab",
               gameObject().name.c_str(), rewardCoinPrefab.path.empty() ? "" : " at ", rewardCoinPrefab.path.c_str());
    // The pool stays empty, so the handlers loop over nothing.
    return;
  }
  // The extra one matches the inclusive loop below: a startCountPool of 0 still makes one pickup.
  coinsPool.reserve(static_cast<size_t>(startCountPool) + 1);
  // Up to and including startCountPool: one more pickup than the parameter says.
  for (int i = 0; i <= startCountPool; ++i) {
    GameObject* coin = Instantiate(*prefab, coinParent.Get());
    coin->SetActive(false);
    coinsPool.emplace_back(coin->GetComponent<RewardCoinObject>());
  }
}

void RewardCoinsController::PlayReward(glm::vec3 _position, RewardType _rewardType, HeroType _heroType) {
  for (const Ref<RewardCoinObject>& r : coinsPool) {
    RewardCoinObject* coin = r.Get();
    if (!coin || coin->gameObject().activeSelf()) continue;
    coin->gameObject().SetActive(true);
    // Must come before StartReward, which measures the rise from the current height.
    coin->transform().SetPosition(_position);
    coin->StartReward(_rewardType, _heroType);
    // Follows StartReward because Collect credits the type and hero stored there; it also stops
    // the rise just begun and frees the pickup within this call.
    if (levelOver_) coin->Collect();
    return;
  }
}

void RewardCoinsController::CollectAllRewards() {
  levelOver_ = true;
  // Pickups still rising are credited too, since Collect depends on neither the collider nor
  // isMove.
  for (const Ref<RewardCoinObject>& r : coinsPool)
    if (RewardCoinObject* coin = r.Get(); coin && coin->gameObject().activeSelf()) coin->Collect();
}
