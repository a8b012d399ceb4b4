// Loading and saving the profile through the preference store.
#include "profile/PlayerStorage.h"

#include "game/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "presentation/SoundManager.h"
#include "presentation/VibrationController.h"
#include "profile/PlayerJson.h"

GAME_REGISTER_DATA_ASSET(PlayerStorage)

bool PlayerStorage::ReplaceFromText(const std::string& text, std::string& problems) {
  if (text.empty()) {
    concretePlayer = Player();
    return true;
  }
  PlayerReadResult read = PlayerJson::Read(text);
  concretePlayer = std::move(read.player);
  problems = std::move(read.problems);
  return read.complete;
}

void PlayerStorage::ApplyPlayerSettings() {
  SoundManager::CanPlayMusic = concretePlayer.IsMusicOn();
  SoundManager::CanPlaySounds = concretePlayer.IsSoundOn();
  VibrationController::CanVibration = concretePlayer.IsVibrationOn();
}

void PlayerStorage::Reflect(FieldVisitor& v) {
  Visit(v, "saveKeyString", saveKeyString);
  Visit(v, "concretePlayer", concretePlayer);
}
