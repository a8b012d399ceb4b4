// Coin box: takes shoves, breaks on impacts faster than its threshold, and asks the pool for a pickup.
#include "rewards/CoinBoxController.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "presentation/ParticleController.h"
#include "presentation/SoundManager.h"
#include "presentation/VibrationController.h"
#include "game/GameStorage.h"
#include "profile/PlayerStorage.h"
#include "profile/SkinsStorage.h"
#include "rewards/RewardCoinsController.h"

// Carries a coin box from creation to breaking. Awake finds the body on the box's own object and,
// for a mutagen box, draws the hero; a shove then sets that body's velocity, and a fast enough
// collision leads to DestroyBox. The box credits nothing itself: it hands its place, reward type
// and hero to PlayRewardAction and switches itself off.
GAME_REGISTER_COMPONENT(CoinBoxController)

void CoinBoxController::Reflect(FieldVisitor& v) {
  Visit(v, "playerStorageSO", playerStorageSO);
  Visit(v, "gameStorageSO", gameStorageSO);
  Visit(v, "skinsStorageSO", skinsStorageSO);
  Visit(v, "rewardType", rewardType);
  // A negative threshold would let even a contact at zero relative speed break the box.
  Visit(v, "maxForceToDestroy", maxForceToDestroy, AtLeast(0));
  Visit(v, "boxBody", boxBody);
}

void CoinBoxController::Awake() {
  if (ParticleController::PrepareParticlesAction.HasHandlers()) {
    ParticleController::PrepareParticlesAction.Raise(ParticleType::BoxDestroy, 1);
    ParticleController::PrepareParticlesAction.Raise(ParticleType::PickUpDiamond, 1);
  }
  boxRigidbody.Set(gameObject().GetComponent<Rigidbody>());
  if (!boxRigidbody)
    Log::Write("REWARDS: coin box '%s' has no Rigidbody, so it cannot be shoved; add one to its object",
               gameObject().name.c_str());
  // A coin box keeps nextHero at None and hands that None on when it breaks.
  if (rewardType != RewardType::Mutagen) return;
  if (SkinsStorage* skins = skinsStorageSO.Get()) {
    nextHero = skins->GetNextHeroType();
  } else {
    Log::Write("REWARDS: mutagen coin box '%s' has no skinsStorageSO, so its mutagen carries no hero; set it",
               gameObject().name.c_str());
  }
}

void CoinBoxController::ActivateBox(glm::vec3 _power) {
  // Replaces the velocity instead of adding to it, so repeated shoves do not build up speed.
  if (Rigidbody* rb = boxRigidbody.Get()) rb->SetVelocity(_power);
}

void CoinBoxController::OnCollisionEnter(const Collision& collision) {
  // A box struck twice in one step hears the second contact after it was switched off: it breaks once.
  if (!gameObject().activeInHierarchy()) return;
  // Only the length counts, so the direction of the impact makes no difference.
  if (glm::length(collision.relativeVelocity) > maxForceToDestroy) DestroyBox();
}

void CoinBoxController::DestroyBox() {
  const glm::vec3 position = transform().position();
  ParticleController::PlayParticleAction.Raise(position, ParticleType::BoxDestroy);
  ParticleController::PlayParticleAction.Raise(position, ParticleType::PickUpDiamond);
  RewardCoinsController::PlayRewardAction.Raise(position, rewardType, nextHero);
  // This is what the check in OnCollisionEnter sees on a second contact. DestroyBox makes no such
  // check itself, so a caller from elsewhere must make sure the box is still active.
  gameObject().SetActive(false);
  SoundManager::PlaySomeSoundOnce.Raise(SoundType::CoinBox);
  VibrationController::Vibrate(kBreakVibrationMs);
}
