// A torn-down scene leaves none of the spine's events holding a handler.
#include <gtest/gtest.h>

#include <memory>

#include "game/GameManager.h"
#include "platform/app/World.h"
#include "platform/core/Event.h"
#include "platform/core/Scene.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/routine/RoutineRunner.h"
#include "presentation/AudioSourceObject.h"
#include "presentation/ParticleController.h"
#include "presentation/SoundManager.h"
#include "profile/PlayerStorage.h"

namespace {

// Fills a world with the game flow, sound and particle objects, gets their handlers registered,
// and destroys the world at the end of the inner block. The event registry must be empty before
// and after.
TEST(Teardown, SceneEndLeavesEveryEventEmpty) {
  ASSERT_TRUE(EventRegistry::NonEmpty().empty());
  // Declared outside the block because the manager still saves into them while the world is
  // destroyed.
  MemoryPrefStore prefs;
  PlayerStorage storage;
  {
    World world;
    world.AddService(std::make_unique<RoutineRunner>());
    GameObject* flow = world.scene().CreateGameObject("GameManager");
    flow->AddComponent<GameManager>()->playerStorageSO.Set(&storage);
    world.scene().CreateGameObject("SoundManager")->AddComponent<SoundManager>();
    world.scene().CreateGameObject("Particles")->AddComponent<ParticleController>();
    world.Step(0.1f);
    storage.LoadPlayer();
    GameManager::PlayerDieAction.Raise();  // a death routine still waiting when the world goes
    // Guards against an empty proof: handlers must exist for their removal to mean anything.
    EXPECT_FALSE(EventRegistry::NonEmpty().empty());
  }
  // The message is evaluated just on failure, so front() is not called on an empty list.
  EXPECT_TRUE(EventRegistry::NonEmpty().empty()) << EventRegistry::NonEmpty().front();
  EXPECT_NE(prefs.GetString("_playerSave"), "") << "the game-flow controller saved when destroyed";
}

}  // namespace
