// The shared service container: scene components publish themselves here once and others look them up.
#pragma once
#include "game/GameTypes.h"
#include "platform/core/Asset.h"
#include "platform/core/Object.h"

class Joystick;
class PlayerController;
class WorldGenerator;
class MutatorController;

// The five properties are run-time state only: Reflect declares none of them, so nothing is loaded or
// saved and every run starts with them empty. References are weak and read empty once their owner is gone.
class DependencyContainer : public DataAsset {
  GAME_DATA_ASSET(DependencyContainer)

 public:
  Ref<::Joystick> Joystick;                     // published by the game panel
  Ref<::PlayerController> PlayerController;     // published by the player character
  Ref<WorldGenerator> Generator;                // published by the level generator
  HeroType HeroTypeFromHeroPanel = HeroType::None;  // set whenever a hero tile is opened
  Ref<MutatorController> GetMutatorController;  // published by the mutation room

  // Back to the start-of-run state (a test or a restarted world reuses the shared asset).
  void ResetRuntime() {
    Joystick.Reset();
    PlayerController.Reset();
    Generator.Reset();
    HeroTypeFromHeroPanel = HeroType::None;
    GetMutatorController.Reset();
  }
};
