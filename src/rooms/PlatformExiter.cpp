// Calls ExitPlatform() on its room when the player's body enters, then switches itself off.
#include "rooms/PlatformExiter.h"

#include "platform/core/ComponentRegistry.h"
#include "rooms/ActivatorIcon.h"
#include "rooms/PlatformController.h"
#include "rooms/TriggerContact.h"

GAME_REGISTER_COMPONENT(PlatformExiter)

void PlatformExiter::Reflect(FieldVisitor& v) { Visit(v, "activatorIcon", activatorIcon); }

void PlatformExiter::Awake() { platformController.Set(gameObject().GetComponentInParent<PlatformController>()); }

void PlatformExiter::OnEnable() { PlayIconTweens(activatorIcon.Get(), jumpVector, rotateVector); }

void PlatformExiter::OnDisable() { StopIconTweens(activatorIcon.Get()); }

void PlatformExiter::OnTriggerEnter(Collider& other) {
  if (!IsPlayerContact(*this, other)) return;
  // The room's step runs before the trigger goes, so the room sees the contact once.
  if (PlatformController* room = platformController.Get()) room->ExitPlatform();
  gameObject().SetActive(false);
}
