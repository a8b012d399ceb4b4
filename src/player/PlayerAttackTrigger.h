// Names the kind of a strike volume of the player; enemies tell the volumes apart by their tags.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldVisitor.h"

enum class AttackTriggerType { Super = 0, Left = 1, Right = 2 };
GAME_ENUM_NAMES(AttackTriggerType, Super, Left, Right);

class PlayerAttackTrigger : public Component {
  GAME_COMPONENT(PlayerAttackTrigger)

 public:
  AttackTriggerType attackTriggerType = AttackTriggerType::Super;

  void Reflect(FieldVisitor& v) override { Visit(v, "attackTriggerType", attackTriggerType); }
  // Deliberately empty: the enemy that is entered applies the hit.
  void OnTriggerEnter(Collider& other) override {}
};
