// Raises LevelFinishAction(Victory) on the player's contact. It stays on: the player's own level-finish
// reaction switches off the body's collider, so no second contact follows.
#include "rooms/VictoryAreaActivator.h"

#include "game/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "rooms/ActivatorIcon.h"
#include "rooms/TriggerContact.h"

GAME_REGISTER_COMPONENT(VictoryAreaActivator)

void VictoryAreaActivator::Reflect(FieldVisitor& v) { Visit(v, "activatorIcon", activatorIcon); }

void VictoryAreaActivator::OnEnable() { PlayIconTweens(activatorIcon.Get(), jumpVector, rotateVector); }

void VictoryAreaActivator::OnDisable() { StopIconTweens(activatorIcon.Get()); }

void VictoryAreaActivator::OnTriggerEnter(Collider& other) {
  if (!IsPlayerContact(*this, other)) return;
  // No handler check: the game-flow controller listens for the whole run.
  GameManager::LevelFinishAction.Raise(LevelResult::Victory);
}
