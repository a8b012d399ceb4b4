// Serialized fields of the global game parameters.
#include "game/GameStorage.h"

#include "platform/core/ComponentRegistry.h"

// Registers the global parameters asset and maps its nested record to named data fields.
GAME_REGISTER_DATA_ASSET(GameStorage)

void GameBaseParameters::Reflect(FieldVisitor& v) {
  // The bound includes zero, so an instant animation or an empty reward is valid data.
  Visit(v, "timeToInteractUI", timeToInteractUI, AtLeast(0));
  Visit(v, "coinsFromBox", coinsFromBox, AtLeast(0));
  Visit(v, "levelReward", levelReward, AtLeast(0));
  Visit(v, "formatingMoneyString", formatingMoneyString);
}

void GameStorage::Reflect(FieldVisitor& v) { Visit(v, "gameBaseParameters", gameBaseParameters); }
