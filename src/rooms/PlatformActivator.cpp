// Calls OpenPlatform() on its room when the player's body enters, then switches itself off.
#include "rooms/PlatformActivator.h"

#include "platform/core/ComponentRegistry.h"
#include "rooms/ActivatorIcon.h"
#include "rooms/PlatformController.h"
#include "rooms/TriggerContact.h"

GAME_REGISTER_COMPONENT(PlatformActivator)

void PlatformActivator::Reflect(FieldVisitor& v) { Visit(v, "activatorIcon", activatorIcon); }

void PlatformActivator::Awake() { platformController.Set(gameObject().GetComponentInParent<PlatformController>()); }

void PlatformActivator::OnEnable() { PlayIconTweens(activatorIcon.Get(), jumpVector, rotateVector); }

void PlatformActivator::OnDisable() { StopIconTweens(activatorIcon.Get()); }

void PlatformActivator::OnTriggerEnter(Collider& other) {
  if (!IsPlayerContact(*this, other)) return;
  // The room's step runs before the trigger goes, so the room sees the contact once.
  if (PlatformController* room = platformController.Get()) room->OpenPlatform();
  gameObject().SetActive(false);
}
