// Mutation machine: the idle display, the working tweens and sound, and the end of a mutation.
#include "rewards/MutatorController.h"

#include "game/DependencyContainer.h"
#include "game/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/tween/Tween.h"
#include "presentation/SoundManager.h"
#include "profile/PlayerStorage.h"
#include "profile/SkinsStorage.h"

// Runs the mutation machine through its idle display and its working phase. Awake publishes the
// machine in the DependencyContainer; while enabled it listens to GameManager's actions for
// preparing the room and starting a mutation. Preparing rebuilds the displayed mutagen from the
// profile's next hero, so that hero must be set beforehand. Starting sets inWork, which keeps the
// work sound alive, and FinishMutation clears it and reports back through FinishMutationAction.
GAME_REGISTER_COMPONENT(MutatorController)

namespace {
void PlayParticle(const Ref<ParticleSystem>& p) {
  // An empty particle reference is skipped, so the machine works without its effects.
  if (ParticleSystem* ps = p.Get()) ps->Play();
}
void StopParticle(const Ref<ParticleSystem>& p) {
  if (ParticleSystem* ps = p.Get()) ps->Stop();
}
}  // namespace

void MutatorController::Reflect(FieldVisitor& v) {
  Visit(v, "dependencyContainerSO", dependencyContainerSO);
  Visit(v, "skinsStorageSO", skinsStorageSO);
  Visit(v, "playerStorageSO", playerStorageSO);
  Visit(v, "newObject", newObject);
  Visit(v, "elementContainer", elementContainer);
  Visit(v, "playerPosition", playerPosition);
  Visit(v, "cameraPosition", cameraPosition);
  Visit(v, "mutatorModel", mutatorModel);
  Visit(v, "mutaRotator", mutaRotator);
  Visit(v, "workParticleFirst", workParticleFirst);
  Visit(v, "workParticleSecond", workParticleSecond);
  Visit(v, "endWorkParticleFirst", endWorkParticleFirst);
}

void MutatorController::Awake() {
  if (DependencyContainer* container = dependencyContainerSO.Get()) {
    container->GetMutatorController.Set(this);
  } else {
    Log::Write("REWARDS: MutatorController on '%s' has no dependencyContainerSO, so the player and the camera "
               "cannot find the mutation room; set it",
               gameObject().name.c_str());
  }
}

void MutatorController::OnEnable() {
  // Each Add here has its Remove in OnDisable, so a disabled machine hears neither action and
  // enabling it again does not subscribe it twice.
  GameManager::GoToMutationRoomAction.Add(this, &MutatorController::PrepareMutationRoom);
  GameManager::StartMutationAction.Add(this, &MutatorController::StartMutation);
  if (Transform* element = elementContainer.Get()) {
    // One tween moves the element and the other turns it, so they can run side by side. The turn
    // is a full 360 degrees, so its restart begins at the same facing and does not show.
    Tween::LocalJump(*element, jumpVector, 0.3f, 1, 1.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
    Tween::LocalRotate(*element, rotateVector, 2.f, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
  }
}

void MutatorController::OnDisable() {
  GameManager::GoToMutationRoomAction.Remove(this, &MutatorController::PrepareMutationRoom);
  GameManager::StartMutationAction.Remove(this, &MutatorController::StartMutation);
  // The next activation starts the endless pair again; two pairs would fight over the element.
  if (Transform* element = elementContainer.Get()) Tween::Kill(*element);
}

void MutatorController::PrepareMutationRoom() { MutatorRestore(); }

void MutatorController::MutatorRestore() {
  if (Transform* element = elementContainer.Get()) {
    // Destruction waits for the frame's end, so a second restore in one frame removes the first's model too.
    for (Transform* child : element->children()) Destroy(&child->gameObject());
    const PlayerStorage* storage = playerStorageSO.Get();
    const SkinsStorage* skins = skinsStorageSO.Get();
    // Without a profile this is None, which a valid catalogue has no entry for, so the display
    // stays empty and the log line below is written.
    const HeroType next = storage ? storage->ConcretePlayer().GetNextHero() : HeroType::None;
    const Hero* hero = skins ? skins->GetHeroByType(next) : nullptr;
    // A missing catalogue, a type without an entry and an entry without a prefab all end as null
    // here and share one message.
    if (const GameObject* model = hero ? hero->GetMutagenPrefab() : nullptr) {
      Instantiate(*model, element);
    } else {
      Log::Write("REWARDS: the mutation machine '%s' finds no mutagenPrefab for the next hero %d in the hero "
                 "catalogue; it shows none. Give that hero a mutagenPrefab",
                 gameObject().name.c_str(), static_cast<int>(next));
    }
  }
  // Runs even without an element holder, so work effects still playing do not carry over into the
  // idle display.
  StopParticle(workParticleFirst);
  StopParticle(workParticleSecond);
  if (GameObject* shown = newObject.Get()) shown->SetActive(true);
}

void MutatorController::StartMutation() {
  // Must be set before the sound is raised: the sound's condition reads inWork, and a false value
  // would end the loop at the first poll.
  inWork = true;
  PlayParticle(workParticleFirst);
  PlayParticle(workParticleSecond);
  Transform* rotator = mutaRotator.Get();
  if (rotator) {
    Tween::ShakePosition(*rotator, kMutationSeconds, 0.1f, 10, 90.f, false, true).SetEase(Ease::InCubic);
    Tween::ShakeRotation(*rotator, kMutationSeconds, 1.f, 10, 90.f, true).SetEase(Ease::InCubic);
  }
  // Polled by the sound service: the loop ends once the machine has finished (or is gone).
  SoundManager::PlaySomeSoundContinuous.Raise(SoundType::MutatorWork, [self = Ref<MutatorController>(this)] {
    // The sound service may ask after the machine is destroyed; the Ref then gives null and the
    // answer is false, where a captured this would dangle.
    const MutatorController* m = self.Get();
    return m && m->inWork;
  });
  // The completion of this spin is what ends the mutation, so the spin must be left to run out.
  // InQuart follows the fourth power of time: halfway, at 1.5 seconds, only a sixteenth of the
  // 1800 degrees, 112.5, has been turned, and most of the spin falls in the last second.
  if (rotator) {
    // Five full turns backwards from yaw 0, ending where it started.
    Tween::LocalRotate(*rotator, glm::vec3(0.f, -1800.f, 0.f), kMutationSeconds, RotateMode::FastBeyond360)
        .SetEase(Ease::InQuart)
        .OnComplete([self = Ref<MutatorController>(this)] {
          // The rotator may outlive the machine when it is not one of its children.
          if (MutatorController* m = self.Get()) m->FinishMutation();
        });
  } else {
    Log::Write("REWARDS: the mutation machine '%s' has no mutaRotator; the mutation only waits. Set it",
               gameObject().name.c_str());
    // Uses the same kMutationSeconds as the spin, so FinishMutationAction comes after the same
    // time with or without a rotator.
    Tween::Delay(kMutationSeconds, &gameObject()).OnComplete([this] { FinishMutation(); });
  }
}

void MutatorController::FinishMutation() {
  // Makes the work sound's condition false, so its loop ends at the next poll.
  inWork = false;
  SoundManager::PlaySomeSoundOnce.Raise(SoundType::EndMutation);
  StopParticle(workParticleFirst);
  StopParticle(workParticleSecond);
  PlayParticle(endWorkParticleFirst);
  // Raised last, so handlers find the machine already at rest, with inWork false and the work
  // effects told to stop.
  GameManager::FinishMutationAction.Raise();
}
