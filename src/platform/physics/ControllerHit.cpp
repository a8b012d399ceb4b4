// The body behind a controller hit.
#include "platform/physics/ControllerHit.h"

#include "platform/physics/Collider.h"

Rigidbody* ControllerHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
