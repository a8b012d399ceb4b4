// Calls ClosePlatform() on its room when the player's body enters, then switches itself off.
#include "rooms/PlatformLocker.h"

#include "platform/core/ComponentRegistry.h"
#include "rooms/ActivatorIcon.h"
#include "rooms/PlatformController.h"
#include "rooms/TriggerContact.h"

GAME_REGISTER_COMPONENT(PlatformLocker)

void PlatformLocker::Reflect(FieldVisitor& v) { Visit(v, "activatorIcon", activatorIcon); }

void PlatformLocker::Awake() { platformController.Set(gameObject().GetComponentInParent<PlatformController>()); }

void PlatformLocker::OnEnable() { PlayIconTweens(activatorIcon.Get(), jumpVector, rotateVector); }

void PlatformLocker::OnDisable() { StopIconTweens(activatorIcon.Get()); }

void PlatformLocker::OnTriggerEnter(Collider& other) {
  if (!IsPlayerContact(*this, other)) return;
  // The room's step runs before the trigger goes, so the room sees the contact once.
  if (PlatformController* room = platformController.Get()) room->ClosePlatform();
  gameObject().SetActive(false);
}
