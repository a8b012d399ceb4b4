// On the root of every hero model: names the object the hero holds in its hand.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class HeroSkinObject : public Component {
  GAME_COMPONENT(HeroSkinObject)

 public:
  Ref<GameObject> objectInHand;  // empty when the hero holds nothing

  GameObject* GetObjectInHand() const { return objectInHand.Get(); }

  void Reflect(FieldVisitor& v) override { Visit(v, "objectInHand", objectInHand); }
};
