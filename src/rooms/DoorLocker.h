// Trigger past a room's exit doors: shuts the used exit door behind the player; fires once.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class PlatformController;

class DoorLocker : public Component {
  GAME_COMPONENT(DoorLocker)

 public:
  // The first room component on this object or its ancestors.
  Ref<PlatformController> platformController;

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
};
