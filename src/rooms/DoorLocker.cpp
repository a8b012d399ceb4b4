// Calls CloseDoor() on its room when the player's body enters, then switches itself off.
#include "rooms/DoorLocker.h"

#include "platform/core/ComponentRegistry.h"
#include "rooms/PlatformController.h"
#include "rooms/TriggerContact.h"

GAME_REGISTER_COMPONENT(DoorLocker)

void DoorLocker::Awake() { platformController.Set(gameObject().GetComponentInParent<PlatformController>()); }

void DoorLocker::OnTriggerEnter(Collider& other) {
  if (!IsPlayerContact(*this, other)) return;
  if (PlatformController* room = platformController.Get()) room->CloseDoor();
  gameObject().SetActive(false);
}
