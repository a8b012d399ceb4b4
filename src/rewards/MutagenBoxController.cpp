// Mutagen box: the opening sequence on the hero's first contact.
#include "rewards/MutagenBoxController.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "player/PlayerController.h"
#include "presentation/ParticleController.h"
#include "presentation/SoundManager.h"
#include "profile/PlayerStorage.h"
#include "profile/SkinsStorage.h"
#include "rewards/RewardCoinsController.h"
#include "ui/UIController.h"

// Draws one hero when the box is created and hands it out on the first contact with an object
// tagged as the player. Awake stores the draw in nextHero, and OpenBox later gives that same value
// to the profile and to the released pickup. Opening is driven through static events, so the box
// knows nothing of who moves the player, shows panels or plays effects.
GAME_REGISTER_COMPONENT(MutagenBoxController)

void MutagenBoxController::Reflect(FieldVisitor& v) {
  Visit(v, "playerStorageSO", playerStorageSO);
  Visit(v, "skinsStorageSO", skinsStorageSO);
  Visit(v, "boxTransform", boxTransform);
  Visit(v, "triggerCollider", triggerCollider);
}

void MutagenBoxController::Awake() {
  if (ParticleController::PrepareParticlesAction.HasHandlers()) {
    ParticleController::PrepareParticlesAction.Raise(ParticleType::BoxDestroy, 1);
    ParticleController::PrepareParticlesAction.Raise(ParticleType::PickUpDiamond, 1);
  }
  if (SkinsStorage* skins = skinsStorageSO.Get()) {
    nextHero = skins->GetNextHeroType();
    // Raised after the draw because the pool's handler builds the model of exactly this hero in
    // its inactive pickups; OpenBox later requests a release with the same value.
    if (RewardCoinsController::PrepareMutagenAction.HasHandlers()) RewardCoinsController::PrepareMutagenAction.Raise(nextHero);
  } else {
    Log::Write("REWARDS: mutagen box '%s' has no skinsStorageSO, so it carries no hero; set it",
               gameObject().name.c_str());
  }
}

void MutagenBoxController::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag(Tags::Player)) return;
  // An opened box may still hear a contact found in the same step as the one that opened it.
  if (Collider* trigger = triggerCollider.Get(); trigger && !trigger->enabled()) return;
  OpenBox();
}

void MutagenBoxController::OpenBox() {
  if (Transform* model = boxTransform.Get()) model->gameObject().SetActive(false);
  // The hero is owned from this moment, whatever the outcome of the level.
  if (PlayerStorage* storage = playerStorageSO.Get()) {
    // The pickup released at the end of this method passes the same hero to SetNextHero again when
    // it is collected, so both credits must keep using nextHero.
    storage->ConcretePlayer().SetNextHero(nextHero);
  } else {
    Log::Write("REWARDS: mutagen box '%s' has no playerStorageSO, so its hero reached no profile; set it",
               gameObject().name.c_str());
  }
  PlayerController::SetPlayerMoving.Raise(false);
  UIController::ShowUIPanelAlongAction.Raise(UIPanelType::MutatorBox);
  // This flag is what OnTriggerEnter tests, so it acts as the box's opened mark.
  if (Collider* trigger = triggerCollider.Get()) trigger->SetEnabled(false);
  SoundManager::PlaySomeSoundOnce.Raise(SoundType::FindMutator);
  const glm::vec3 position = transform().position();
  ParticleController::PlayParticleAction.Raise(position, ParticleType::BoxDestroy);
  ParticleController::PlayParticleAction.Raise(position, ParticleType::PickUpDiamond);
  // If no pickup is free the pool drops this release, which costs just the flying model, since the
  // profile was given the hero above.
  RewardCoinsController::PlayRewardAction.Raise(position, RewardType::Mutagen, nextHero);
}
