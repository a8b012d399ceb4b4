// Level preparation: clear, difficulty and room count, colours, the chain walk, one frame, level start.
#include "world/WorldGenerator.h"

#include <cmath>

#include "game/DependencyContainer.h"
#include "game/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "profile/PlayerStorage.h"
#include "rooms/PlatformController.h"
#include "world/PlatformsStorage.h"

// Builds a level as one chain of rooms and then moves the active room along it. The prepare event
// starts a routine that does the building; after level start, each completed-room event advances
// activePlatformNumber by one. The platforms vector is the shared state: PlacePlatform appends to
// it, ClearWorld empties it and PlatformAt reads it with a bounds check. A turn and climb drawn
// after one room take effect when the next is placed, so the order of PlacePlatform calls shapes
// the layout.
GAME_REGISTER_COMPONENT(WorldGenerator)

namespace {
const char* NameOf(PlatformType t) {
  const char* n = EnumNames<PlatformType>::Get()->NameOf(static_cast<int>(t));
  // The result goes to a %s in the log, which must not be given null.
  return n ? n : "?";
}

void Paint(const AssetRef<Material>& m, const Color& c) {
  // An unset material is skipped, so the other colours are still applied.
  if (Material* mat = m.Get()) mat->SetColor(c);
}
}  // namespace

void WorldGenerator::Reflect(FieldVisitor& v) {
  Visit(v, "platformsStorageSO", platformsStorageSO);
  Visit(v, "playerStorageSO", playerStorageSO);
  Visit(v, "dependencyContainerSO", dependencyContainerSO);
  Visit(v, "builder", builder);
  Visit(v, "verticalStep", verticalStep, Range(0, 100));
  Visit(v, "transitionLength", transitionLength, Range(0, 1000));
  Visit(v, "fogMaterial", fogMaterial);
  Visit(v, "floorMaterial", floorMaterial);
  Visit(v, "bridgeMaterial", bridgeMaterial);
  Visit(v, "startMaterial", startMaterial);
  Visit(v, "finishMaterial", finishMaterial);
  Visit(v, "wallMaterial", wallMaterial);
  Visit(v, "columnMaterial", columnMaterial);
}

void WorldGenerator::Awake() {
  if (DependencyContainer* dc = dependencyContainerSO.Get()) dc->Generator.Set(this);
  else Log::Write("WORLD: WorldGenerator on '%s' has no dependencyContainerSO; the player cannot find its "
                  "targets; set the service container", gameObject().name.c_str());
  // Rooms are its children: a scale would stretch every room while the gaps between them stay in world
  // units, so bridges would no longer meet. A turn is fine (the chain is laid out in world space).
  const glm::vec3 s = transform().lossyScale();
  if (std::fabs(s.x - 1.f) > 1e-4f || std::fabs(s.y - 1.f) > 1e-4f || std::fabs(s.z - 1.f) > 1e-4f)
    Log::Write("WORLD: WorldGenerator on '%s' is scaled (%g, %g, %g); its rooms would be stretched and their "
               "bridges would not meet; set the object's scale (and its parents') to 1",
               gameObject().name.c_str(), s.x, s.y, s.z);
}

void WorldGenerator::OnEnable() {
  GameManager::LevelPrepareAction.Add(this, &WorldGenerator::PrepareLevel);
  PlatformController::ComplitePlatformAction.Add(this, &WorldGenerator::ActivateNextPlatform);
}

// Mirrors OnEnable pair for pair. The actions are static and hold this object, so a handler left
// behind could be called on a generator that is disabled or gone.
void WorldGenerator::OnDisable() {
  GameManager::LevelPrepareAction.Remove(this, &WorldGenerator::PrepareLevel);
  PlatformController::ComplitePlatformAction.Remove(this, &WorldGenerator::ActivateNextPlatform);
}

void WorldGenerator::OnDestroy() {
  // The routine uses this object's members after its one-frame wait, so it must not outlive the
  // object. The runner itself may already be gone.
  if (RoutineRunner* r = RoutineRunner::Current()) r->Stop(levelRoutine_);
}

bool WorldGenerator::IsPreparingLevel() const {
  const RoutineRunner* r = RoutineRunner::Current();
  return r && r->IsRunning(levelRoutine_);
}

void WorldGenerator::PrepareLevel() {
  RoutineRunner* runner = RoutineRunner::Current();
  GAME_ASSERT(runner != nullptr, "WorldGenerator::PrepareLevel needs a RoutineRunner in the frame loop");
  // A second preparation before the first one started its level replaces it: one level at a time.
  runner->Stop(levelRoutine_);
  levelRoutine_ = runner->Start(LevelRoutine(), this);
}

Routine WorldGenerator::LevelRoutine() {
  // InitWorld has to come before the room loop, which reads the regularPlatformsCount it draws.
  ClearWorld();
  InitWorld();
  ColoriseWorld();
  // These members still hold the last draw of the previous level; without the reset the first
  // regular room could climb or sink and the turns would start from an old side.
  currentDirection = Direction::Forward;
  verticalDirection = VerticalDirection::Forward;
  if (Transform* b = builder.Get()) {
    // The builder also keeps the turns and steps of the last walk, so it goes back to the
    // generator's own place and heading.
    b->SetPositionAndRotation(transform().position(), transform().rotation());
    PlacePlatform(PlatformType::Start);
    // A count of 2 gives four rooms: start at index 0, regular rooms at 1 and 2, finish at 3.
    for (int i = 0; i < regularPlatformsCount; ++i) PlacePlatform(PlatformType::Regular);
    PlacePlatform(PlatformType::Finish);
    // The rooms' bodies, their hidden exits and the enemies' attack volumes too, are built now rather than
    // in the frames of play that first show them.
    for (Ref<PlatformController>& p : platforms)
      if (PlatformController* pc = p.Get()) Physics::PrepareBodies(pc->gameObject());
  } else {
    Log::Write("WORLD: WorldGenerator on '%s' has no builder; the level has no rooms; set a child transform "
               "as builder", gameObject().name.c_str());
  }
  // Everything below runs one frame later; a new PrepareLevel or OnDestroy in between stops the
  // routine before level start is raised.
  co_await NextFrame();
  if (GameManager::LevelStartAction.HasHandlers()) GameManager::LevelStartAction.Raise();
  // Index 0 is the start room, which is not activated here, so play begins at the room after it.
  activePlatformNumber = 1;
  if (PlatformController* first = PlatformAt(activePlatformNumber)) first->SetActivePlatform();
  else Log::Write("WORLD: the level has %zu rooms, so no room after the start room can become active",
                  platforms.size());
}

void WorldGenerator::ClearWorld() {
  for (Ref<PlatformController>& p : platforms)
    if (PlatformController* pc = p.Get()) Destroy(&pc->gameObject());
  platforms.clear();
  // Until the new level starts (a frame later) no room is active, and no index may point into the old one.
  activePlatformNumber = 1;
}

void WorldGenerator::InitWorld() {
  int mission = 1;
  if (PlayerStorage* ps = playerStorageSO.Get()) mission = ps->ConcretePlayer().PlayerCurrentMission();
  else Log::Write("WORLD: WorldGenerator has no playerStorageSO; levels are built as level 1; set the profile store");
  const PlatformsStorage* storage = platformsStorageSO.Get();
  // Stands in when no catalogue is set. It must be a named local, because settings may refer to it
  // until the end of the method.
  const PlatformsBaseSettings defaults;
  const PlatformsBaseSettings& settings = storage ? storage->PlatformsSettings() : defaults;
  // With the default starting level of 5, mission 5 is still Easy and mission 6 is the first
  // Normal one.
  const WorldDifficult difficult = mission > settings.NormalLevel() ? WorldDifficult::Normal : WorldDifficult::Easy;
  SetWorldDifficult(difficult);
  const Vector2Int& count =
      difficult == WorldDifficult::Normal ? settings.NormalPlatformCount() : settings.EasyPlatformCount();
  // The upper bound is excluded: the default Easy pair (1, 3) gives one or two regular rooms, the
  // Normal pair (2, 5) two to four.
  regularPlatformsCount = Random::Range(count.x, count.y);
}

void WorldGenerator::ColoriseWorld() {
  const PlatformsStorage* storage = platformsStorageSO.Get();
  // Drawn once and used for all the paints below, so the colours of one level come from the same
  // preset.
  const WorldColorPresset* preset = storage ? storage->PlatformsSettings().GetNextWorldColors() : nullptr;
  if (!preset) {
    Log::Write("WORLD: no colour preset to take (platformsStorageSO %s); the world keeps its colours; add a "
               "preset to worldColors", storage ? "has an empty worldColors" : "is not set");
    return;
  }
  Paint(fogMaterial, preset->GetFogColor());
  // The background takes the fog colour too, so both change together.
  if (Camera* cam = Camera::main()) cam->SetBackgroundColor(preset->GetFogColor());
  Paint(floorMaterial, preset->GetFloorColor());
  Paint(bridgeMaterial, preset->GetBridgeColor());
  Paint(startMaterial, preset->GetStartColor());
  Paint(finishMaterial, preset->GetFinishColor());
  Paint(wallMaterial, preset->GetWallColor());
  Paint(columnMaterial, preset->GetColumnColor());
}

void WorldGenerator::PlacePlatform(PlatformType _platformType) {
  const PlatformsStorage* storage = platformsStorageSO.Get();
  // The generator only ever places Normal rooms; entries of other difficulties stay in the catalogue.
  const Platform* next = storage ? storage->GetPlatform(_platformType, PlatformDifficult::Normal) : nullptr;
  if (!next || !next->GetPlatformPrefab()) {
    Log::Write("WORLD: no Normal %s room template in %s; the level goes on without that room; add one to "
               "platformsContainer", NameOf(_platformType),
               storage ? (storage->assetPath.empty() ? "the room catalogue" : storage->assetPath.c_str())
                       : "an unset platformsStorageSO");
    if (GameManager::FatalError.HasHandlers()) GameManager::FatalError.Raise();
    // No room is added, no turn or climb is drawn and no room is reconfigured: the chain goes on from the
    // last room that stands, so the next room still meets its bridge.
    return;
  }
  prevPlatform = currentPlatform;
  currentPlatform = next;
  Transform& b = *builder;
  PlatformController* last = platforms.empty() ? nullptr : platforms.back().Get();
  if (_platformType != PlatformType::Start) {
    const float prevHalf = prevPlatform ? prevPlatform->GetPlatformSize() * 0.5f : 0.f;
    // Steps in world space: the builder's directions are world directions, and the generator's own pose
    // (turned, moved) must not bend the chain.
    b.SetPosition(b.position() +
                  b.forward() * (transitionLength + prevHalf + currentPlatform->GetPlatformSize() * 0.5f));
    if (_platformType == PlatformType::Finish) verticalDirection = VerticalDirection::Forward;
    else if (verticalDirection == VerticalDirection::Up) b.SetPosition(b.position() + b.up() * verticalStep);
    else if (verticalDirection == VerticalDirection::Down) b.SetPosition(b.position() - b.up() * verticalStep);
    if (last) last->ConfigTransition(verticalDirection);
  }
  GameObject* room = Instantiate(*currentPlatform->GetPlatformPrefab().Get(), b.position(), b.rotation(), &transform());
  PlatformController* controller = room->GetComponent<PlatformController>();
  if (!controller) {
    Log::Write("WORLD: room template '%s' has no PlatformController on its root; it stands but cannot be "
               "played; add the room component", currentPlatform->GetPlatformPrefab().path.c_str());
    if (GameManager::FatalError.HasHandlers()) GameManager::FatalError.Raise();
    Destroy(room);
    return;
  }
  platforms.emplace_back(controller);
  if (_platformType == PlatformType::Start) return;
  CorrectDirection();
  if (_platformType == PlatformType::Regular) controller->ConfigPlatform(currentDirection);
}

void WorldGenerator::CorrectDirection() {
  const int a = Random::Range(0, 3);
  Transform& b = *builder;
  switch (currentDirection) {
    case Direction::Right:
      currentDirection = Direction::Left;
      b.Rotate(Math::kUp, -90.f, Space::Self);
      break;
    case Direction::Left:
      currentDirection = Direction::Right;
      b.Rotate(Math::kUp, 90.f, Space::Self);
      break;
    case Direction::Forward:
    case Direction::None:
      if (a == 1) {
        currentDirection = Direction::Left;
        b.Rotate(Math::kUp, -90.f, Space::Self);
      } else if (a == 2) {
        currentDirection = Direction::Right;
        b.Rotate(Math::kUp, 90.f, Space::Self);
      }
      break;
  }
  if (a == 0) verticalDirection = VerticalDirection::Forward;
  else if (a == 1) verticalDirection = VerticalDirection::Up;
  // The height above the generator, in world units (its local height when the generator is unturned).
  else verticalDirection = b.position().y - transform().position().y > 0.f ? VerticalDirection::Down : VerticalDirection::Up;
}

void WorldGenerator::ActivateNextPlatform() {
  PlatformController* next = PlatformAt(activePlatformNumber + 1);
  if (!next) {
    Log::Write("WORLD: room %d was left but the level has only %zu rooms; nothing to activate; the finish room "
               "must not carry an exit trigger", activePlatformNumber, platforms.size());
    return;
  }
  // The number moves only once a next room is found, so at the end of the chain GetTarget keeps
  // asking the last active room.
  ++activePlatformNumber;
  next->SetActivePlatform();
}

Target* WorldGenerator::GetTarget() {
  // An empty chain yields null here, so the question may be asked before a level has been laid
  // out.
  PlatformController* active = PlatformAt(activePlatformNumber);
  return active ? active->GetNearTarget() : nullptr;
}

// Null stands both for an index outside the chain and for a reference that holds no room, so
// callers need a single test.
PlatformController* WorldGenerator::PlatformAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= platforms.size()) return nullptr;
  return platforms[static_cast<size_t>(index)].Get();
}
