// Player-contact check of the room triggers.
#include "rooms/TriggerContact.h"

#include "game/GameTypes.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

// Rejects the contact while the trigger's own component is off, then decides by the other object's
// tag.
bool IsPlayerContact(const Component& self, const Collider& other) {
  if (!self.isActiveAndEnabled()) return false;
  return other.gameObject().CompareTag(Tags::Player);
}
