// Level preparation cost: from LevelPrepareAction to every room of a 6-room level instantiated with its
// physics bodies (30 enemies, 20 boxes, floors, walls, doors, bridges and trigger areas). Target: 5 ms.
// Each iteration also checks that the next frame raises LevelStartAction.
#include <benchmark/benchmark.h>


#include "game/DependencyContainer.h"
#include "game/GameManager.h"
#include "platform/app/World.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/routine/RoutineRunner.h"
#include "platform/tween/TweenRunner.h"
#include "profile/PlayerStorage.h"
#include "../tests/rooms/RoomFixture.h"
#include "world/PlatformsStorage.h"
#include "world/WorldGenerator.h"

namespace {
struct StartCounter {
  int starts = 0;
  void OnStart() { ++starts; }
};

// 4 regular rooms of 7 enemies and 5 boxes, a start room, and a finish room with 2 sentries.
struct LevelSetup {
  World world;
  PlatformsStorage storage;
  PlayerStorage profile;
  DependencyContainer container;
  std::vector<std::unique_ptr<RoomTemplate>> templates;
  WorldGenerator* generator = nullptr;
  PhysicsWorld* physics = nullptr;

  LevelSetup() {
    world.AddService(std::make_unique<RoutineRunner>());
    world.AddService(std::make_unique<TweenRunner>());
    physics = world.AddService(std::make_unique<PhysicsWorld>());
    std::vector<glm::vec3> enemies, boxes, sentries = {{-4, 0, 6}, {4, 0, 6}};
    for (int i = 0; i < 7; ++i) enemies.push_back({-9.f + 3.f * float(i), 0.f, 4.f + float(i % 2) * 4.f});
    for (int i = 0; i < 5; ++i) boxes.push_back({-8.f + 4.f * float(i), 0.f, -4.f});
    Add({PlatformType::Start, 20.f, {}, {}});
    Add({PlatformType::Regular, 30.f, enemies, boxes});
    Add({PlatformType::Finish, 24.f, sentries, {}});
    storage.platformsBaseSettings.easyPlatformCount = {4, 5};
    storage.platformsBaseSettings.worldColors.resize(3);
    GameObject* g = world.scene().CreateGameObject("Generator");
    GameObject* builder = world.scene().CreateGameObject("Builder", &g->transform());
    g->SetActive(false);
    generator = g->AddComponent<WorldGenerator>();
    generator->platformsStorageSO.Set(&storage);
    generator->playerStorageSO.Set(&profile);
    generator->dependencyContainerSO.Set(&container);
    generator->builder.Set(&builder->transform());
    g->SetActive(true);
  }
  void Add(const RoomSpec& roomShape) {
    templates.push_back(MakeRoom(roomShape));
    Platform p;
    p.platformType = roomShape.type;
    p.platformSize = roomShape.size;
    p.platformPrefab.root = templates.back()->root();
    storage.platformsContainer.push_back(p);
  }
};

void BM_PrepareLevel(benchmark::State& state) {
  LevelSetup s;
  StartCounter counter;
  GameManager::LevelStartAction.Add(&counter, &StartCounter::OnStart);
  const size_t emptyBodies = s.physics->bodyCount();
  size_t bodies = 0, bodiesBuilt = 0, rooms = 0;
  bool startedNextFrame = true;
  for (auto _ : state) {
    const size_t before = s.physics->bodyCount();
    GameManager::LevelPrepareAction.Raise();
    // The physics world builds new bodies at its next step or query; one short ray builds them here
    // so the figure includes them.
    benchmark::DoNotOptimize(Physics::Raycast({0, 50, 0}, {0, 1, 0}, 1.f));
    state.PauseTiming();
    // Bodies join the physics world as their colliders are enabled, inside the measured call.
    bodiesBuilt = s.physics->bodyCount() - before;
    rooms = s.generator->platforms.size();
    // The old level still stands until the end of this frame; count the new one only.
    const int starts = counter.starts;
    s.world.Step(1.f / 60.f);
    startedNextFrame = startedNextFrame && counter.starts == starts + 1;
    bodies = s.physics->bodyCount() - emptyBodies;
    state.ResumeTiming();
  }
  GameManager::LevelStartAction.Remove(&counter, &StartCounter::OnStart);
  if (rooms != 6) state.SkipWithError("the level did not have 6 rooms");
  // Only the first room's activation area joins later: it is shown when the level starts.
  if (bodiesBuilt + 1 != bodies) state.SkipWithError("physics bodies were not all created during preparation");
  if (!startedNextFrame) state.SkipWithError("LevelStartAction was not raised on the frame after preparation");
  state.counters["rooms"] = double(rooms);
  state.counters["bodies"] = double(bodies);
  state.counters["bodiesBuilt"] = double(bodiesBuilt);
  state.counters["startedNextFrame"] = startedNextFrame ? 1 : 0;
}
BENCHMARK(BM_PrepareLevel)->Unit(benchmark::kMillisecond)->MinTime(1.0);
}  // namespace

BENCHMARK_MAIN();
