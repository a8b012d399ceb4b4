// Level preparation: the chain's layout rules, room counts, colours, the one-frame start and missing rooms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/DependencyContainer.h"
#include "game/GameManager.h"
#include "platform/app/World.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/routine/RoutineRunner.h"
#include "profile/PlayerStorage.h"
#include "rooms/PlatformController.h"
#include "rooms/RoomFixture.h"
#include "rooms/Target.h"
#include "world/PlatformsStorage.h"
#include "world/WorldGenerator.h"

namespace {
struct LevelEvents {
  int start = 0, fatal = 0;
  std::vector<size_t> roomsAtStart;
  WorldGenerator* generator = nullptr;
  void OnStart() {
    ++start;
    if (generator) roomsAtStart.push_back(generator->platforms.size());
  }
  void OnFatal() { ++fatal; }
  LevelEvents() {
    GameManager::LevelStartAction.Add(this, &LevelEvents::OnStart);
    GameManager::FatalError.Add(this, &LevelEvents::OnFatal);
  }
  ~LevelEvents() {
    GameManager::LevelStartAction.Remove(this, &LevelEvents::OnStart);
    GameManager::FatalError.Remove(this, &LevelEvents::OnFatal);
  }
};

class GeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world->AddService(std::make_unique<RoutineRunner>());
    AddTemplate(PlatformType::Start, 20.f);
    AddTemplate(PlatformType::Regular, 30.f);
    AddTemplate(PlatformType::Finish, 24.f);
    WorldColorPresset preset;
    preset.fogColor = {0.1f, 0.2f, 0.3f, 1.f};
    storage.platformsBaseSettings.worldColors = {preset};
    generatorObject = world->scene().CreateGameObject("Generator");
    builderObject = world->scene().CreateGameObject("Builder", &generatorObject->transform());
    // Configured before it is added, as an editor-made object would be.
    generatorObject->SetActive(false);
    generator = generatorObject->AddComponent<WorldGenerator>();
    generator->platformsStorageSO.Set(&storage);
    generator->playerStorageSO.Set(&profile);
    generator->dependencyContainerSO.Set(&container);
    generator->builder.Set(&builderObject->transform());
    generatorObject->SetActive(true);
  }
  void TearDown() override {
    world.reset();
    EXPECT_TRUE(EventRegistry::NonEmpty().empty()) << "a torn-down scene left handlers behind";
  }
  void AddTemplate(PlatformType type, float size, PlatformDifficult d = PlatformDifficult::Normal) {
    templates.push_back(MakeRoom({type, size, type == PlatformType::Regular ? std::vector<glm::vec3>{{0, 0, 0}}
                                                                             : std::vector<glm::vec3>{}}));
    Platform p;
    p.platformType = type;
    p.platformDifficult = d;
    p.platformSize = size;
    p.platformPrefab.root = templates.back()->root();
    p.platformPrefab.path = "fixture/" + std::to_string(templates.size());
    storage.platformsContainer.push_back(p);
  }
  void SetLevel(int level) {
    while (profile.ConcretePlayer().PlayerCurrentMission() < level) profile.ConcretePlayer().EndLevel(LevelResult::Victory);
  }
  // Prepares a level the way the game does and runs the frame in which it starts.
  void PrepareAndStart() {
    GameManager::LevelPrepareAction.Raise();
    world->Step(1.f / 60.f);
  }
  glm::vec3 Centre(size_t i) { return generator->platforms.at(i)->transform().position(); }
  PlatformController* Room(size_t i) { return generator->platforms.at(i).Get(); }

  std::unique_ptr<World> world = std::make_unique<World>();
  PlatformsStorage storage;
  PlayerStorage profile;
  DependencyContainer container;
  std::vector<std::unique_ptr<RoomTemplate>> templates;
  GameObject* generatorObject = nullptr;
  GameObject* builderObject = nullptr;
  WorldGenerator* generator = nullptr;
};

glm::vec3 Heading(float yawDegrees) { return Math::Euler(0, yawDegrees, 0) * Math::kForward; }
}  // namespace

TEST_F(GeneratorTest, RegistersItselfAndStartsWithTheDefaults) {
  EXPECT_EQ(container.Generator.Get(), generator);
  WorldGenerator fresh;
  EXPECT_EQ(fresh.verticalStep, 2.f);
  EXPECT_EQ(fresh.transitionLength, 10.f);
  EXPECT_EQ(fresh.currentDirection, Direction::Forward);
  EXPECT_EQ(fresh.verticalDirection, VerticalDirection::Forward);
  EXPECT_EQ(fresh.activePlatformNumber, 1);
  EXPECT_EQ(fresh.regularPlatformsCount, 1);
  EXPECT_TRUE(fresh.platforms.empty());
  EXPECT_EQ(fresh.currentPlatform, nullptr);
}

TEST_F(GeneratorTest, TheFirstRegularRoomStandsStraightAheadOneGapAndTwoHalvesAway) {
  // The generator may stand anywhere; rooms are laid out from its pose.
  generatorObject->transform().SetPosition({5, 1, -3});
  for (int run = 0; run < 20; ++run) {
    PrepareAndStart();
    ASSERT_GE(generator->platforms.size(), 3u);
    const glm::vec3 d = Centre(1) - Centre(0);
    EXPECT_NEAR(d.x, 0.f, 1e-4f);
    EXPECT_NEAR(d.y, 0.f, 1e-4f);
    EXPECT_NEAR(d.z, 35.f, 1e-4f);  // 10 + 20/2 + 30/2
    EXPECT_EQ(Centre(0), glm::vec3(5, 1, -3));
    EXPECT_EQ(Room(0)->transform().parent(), &generatorObject->transform());
  }
}

TEST_F(GeneratorTest, EveryLaidOutChainFollowsTheTurnAndClimbRules) {
  SetLevel(20);  // Normal: 2 to 4 regular rooms, so the rules have room to show
  Random::Seed(1234);
  int sideExits = 0, straightToTheEnd = 0, climbs = 0, descents = 0;
  for (int run = 0; run < 300; ++run) {
    PrepareAndStart();
    const size_t n = generator->platforms.size();
    ASSERT_EQ(n, size_t(generator->regularPlatformsCount) + 2);
    EXPECT_EQ(Room(0)->platformType, PlatformType::Start);
    EXPECT_EQ(Room(n - 1)->platformType, PlatformType::Finish);
    float yaw = 0.f;
    Direction lastSide = Direction::None;
    bool anySide = false;
    for (size_t i = 1; i < n; ++i) {
      SCOPED_TRACE("run " + std::to_string(run) + " room " + std::to_string(i));
      const float prevSize = i == 1 ? 20.f : 30.f;
      const float size = i == n - 1 ? 24.f : 30.f;
      const glm::vec3 d = Centre(i) - Centre(i - 1);
      // Horizontal step: along the heading, one gap plus two half sizes.
      const glm::vec3 expected = Heading(yaw) * (10.f + prevSize * 0.5f + size * 0.5f);
      EXPECT_NEAR(d.x, expected.x, 1e-3f);
      EXPECT_NEAR(d.z, expected.z, 1e-3f);
      // Vertical step: level, or one step up or down; never below the start room; finish level.
      EXPECT_TRUE(std::fabs(d.y) < 1e-3f || std::fabs(std::fabs(d.y) - 2.f) < 1e-3f) << d.y;
      EXPECT_GE(Centre(i).y, Centre(0).y - 1e-3f);
      if (i == n - 1) EXPECT_NEAR(d.y, 0.f, 1e-3f);
      climbs += d.y > 1.f;
      descents += d.y < -1.f;
      // The bridges of the previous room were lifted or lowered by half the step to meet this room.
      const PlatformController* prev = Room(i - 1);
      EXPECT_NEAR(prev->forwardTransition->position().y - prev->transform().position().y, d.y * 0.5f, 1e-3f);
      // The room is turned to the heading it was reached by.
      EXPECT_NEAR(Math::Angle(Room(i)->transform().forward(), Heading(yaw)), 0.f, 1e-2f);
      if (i == n - 1) {
        EXPECT_EQ(Room(i)->platformDirection, Direction::None);  // the finish room gets no exit
        break;
      }
      // The exit of this room: forward until the first side exit, then strictly alternating.
      const Direction exit = Room(i)->platformDirection;
      ASSERT_NE(exit, Direction::None);
      if (anySide) {
        EXPECT_NE(exit, Direction::Forward);
        EXPECT_NE(exit, lastSide);
      }
      if (exit == Direction::Left) yaw -= 90.f;
      if (exit == Direction::Right) yaw += 90.f;
      if (exit != Direction::Forward) {
        anySide = true;
        lastSide = exit;
        ++sideExits;
      }
      // The heading takes at most two values, 90 degrees apart: the chain never turns back on itself.
      EXPECT_TRUE(yaw == 0.f || yaw == 90.f || yaw == -90.f) << yaw;
    }
    straightToTheEnd += !anySide;
  }
  // Enough of each case was seen for the checks above to mean something.
  EXPECT_GT(sideExits, 100);
  EXPECT_GT(straightToTheEnd, 5);
  EXPECT_GT(climbs, 50);
  EXPECT_GT(descents, 10);
}

TEST_F(GeneratorTest, CorrectDirectionTurnsAndClimbsByOneDraw) {
  struct Case {
    Direction before;
    float height;
    int draw;
    Direction after;
    float turn;  // degrees about up, positive clockwise from above
    VerticalDirection vertical;
  };
  const Case cases[] = {
      {Direction::Forward, 0.f, 0, Direction::Forward, 0.f, VerticalDirection::Forward},
      {Direction::Forward, 0.f, 1, Direction::Left, -90.f, VerticalDirection::Up},
      {Direction::Forward, 0.f, 2, Direction::Right, 90.f, VerticalDirection::Up},  // down at start height: up
      {Direction::Forward, 4.f, 2, Direction::Right, 90.f, VerticalDirection::Down},
      {Direction::Right, 0.f, 0, Direction::Left, -90.f, VerticalDirection::Forward},
      {Direction::Right, 0.f, 1, Direction::Left, -90.f, VerticalDirection::Up},
      {Direction::Right, 0.f, 2, Direction::Left, -90.f, VerticalDirection::Up},
      {Direction::Right, 2.f, 2, Direction::Left, -90.f, VerticalDirection::Down},
      {Direction::Left, 0.f, 0, Direction::Right, 90.f, VerticalDirection::Forward},
      {Direction::Left, 2.f, 1, Direction::Right, 90.f, VerticalDirection::Up},
      {Direction::Left, 2.f, 2, Direction::Right, 90.f, VerticalDirection::Down},
      {Direction::Left, 0.f, 2, Direction::Right, 90.f, VerticalDirection::Up},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumNames<Direction>::Get()->NameOf(int(c.before))) + " h" +
                 std::to_string(c.height) + " a" + std::to_string(c.draw));
    // Find a seed whose first draw in [0, 3) is the wanted one, then replay it.
    uint64_t seed = 0;
    for (;; ++seed) {
      Random::Seed(seed);
      if (Random::Range(0, 3) == c.draw) break;
    }
    Random::Seed(seed);
    builderObject->transform().SetLocalPositionAndRotation({0, c.height, 0}, Math::Euler(0, 90, 0));
    generator->currentDirection = c.before;
    generator->CorrectDirection();
    EXPECT_EQ(generator->currentDirection, c.after);
    EXPECT_EQ(generator->verticalDirection, c.vertical);
    EXPECT_NEAR(Math::Angle(builderObject->transform().forward(), Heading(90.f + c.turn)), 0.f, 1e-2f);
  }
}

TEST_F(GeneratorTest, ThreeClimbsInARowPutTheFourthRoomSixAbove) {
  generator->currentDirection = Direction::Forward;
  builderObject->transform().SetLocalPositionAndRotation({0, 0, 0}, glm::quat(1, 0, 0, 0));
  generator->verticalDirection = VerticalDirection::Forward;
  generator->PlacePlatform(PlatformType::Start);
  for (int i = 0; i < 4; ++i) {
    generator->PlacePlatform(PlatformType::Regular);
    generator->verticalDirection = VerticalDirection::Up;  // as three draws of a = 1 would leave it
  }
  ASSERT_EQ(generator->platforms.size(), 5u);
  EXPECT_NEAR(Centre(1).y, 0.f, 1e-4f);  // the first regular room is level with the start room
  EXPECT_NEAR(Centre(4).y - Centre(1).y, 6.f, 1e-4f);
  generator->PlacePlatform(PlatformType::Finish);
  EXPECT_NEAR(Centre(5).y, Centre(4).y, 1e-4f);
}

TEST_F(GeneratorTest, RegularRoomCountFollowsTheLevelNumber) {
  struct Case {
    int level;
    WorldDifficult difficult;
    int min, max;  // inclusive
  };
  const Case cases[] = {
      {1, WorldDifficult::Easy, 1, 2},
      {5, WorldDifficult::Easy, 1, 2},
      {6, WorldDifficult::Normal, 2, 4},
      {40, WorldDifficult::Normal, 2, 4},
  };
  Random::Seed(99);
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    SetLevel(c.level);
    std::vector<int> seen(8, 0);
    for (int i = 0; i < 400; ++i) {
      generator->InitWorld();
      EXPECT_EQ(WorldGenerator::GetWorldDifficult(), c.difficult);
      const int n = generator->regularPlatformsCount;
      ASSERT_GE(n, c.min);
      ASSERT_LE(n, c.max);  // the upper bound of the setting is never reached
      ++seen[size_t(n)];
    }
    for (int n = c.min; n <= c.max; ++n) EXPECT_GT(seen[size_t(n)], 40) << n;
  }
  // A whole level holds start, regular rooms and finish.
  SetLevel(41);
  PrepareAndStart();
  EXPECT_EQ(generator->platforms.size(), size_t(generator->regularPlatformsCount) + 2);
}

TEST_F(GeneratorTest, ChangedSettingsMoveTheBoundaries) {
  storage.platformsBaseSettings.normalStartingLevel = 2;
  storage.platformsBaseSettings.easyPlatformCount = {3, 4};
  storage.platformsBaseSettings.normalPlatformCount = {6, 6};  // x = y: always x
  SetLevel(2);
  generator->InitWorld();
  EXPECT_EQ(WorldGenerator::GetWorldDifficult(), WorldDifficult::Easy);
  EXPECT_EQ(generator->regularPlatformsCount, 3);
  SetLevel(3);
  generator->InitWorld();
  EXPECT_EQ(WorldGenerator::GetWorldDifficult(), WorldDifficult::Normal);
  EXPECT_EQ(generator->regularPlatformsCount, 6);
}

TEST_F(GeneratorTest, ColoriseWorldWritesThePresetIntoTheSevenMaterialsAndTheCamera) {
  Material fog, floor, bridge, start, finish, wall, column;
  generator->fogMaterial.Set(&fog);
  generator->floorMaterial.Set(&floor);
  generator->bridgeMaterial.Set(&bridge);
  generator->startMaterial.Set(&start);
  generator->finishMaterial.Set(&finish);
  generator->wallMaterial.Set(&wall);
  generator->columnMaterial.Set(&column);
  Camera* cam = world->scene().CreateGameObject("Camera")->AddComponent<Camera>();
  cam->gameObject().tag = "MainCamera";
  WorldColorPresset p;
  p.fogColor = {0.1f, 0.1f, 0.1f, 1.f};
  p.floorColor = {0.2f, 0.2f, 0.2f, 1.f};
  p.bridgeColor = {0.3f, 0.3f, 0.3f, 1.f};
  p.startColor = {0.4f, 0.4f, 0.4f, 1.f};
  p.finishColor = {0.5f, 0.5f, 0.5f, 1.f};
  p.wallColor = {0.6f, 0.6f, 0.6f, 1.f};
  p.columnColor = {0.7f, 0.7f, 0.7f, 0.5f};
  WorldColorPresset q = p;
  q.fogColor = {0.9f, 0.f, 0.f, 1.f};
  storage.platformsBaseSettings.worldColors = {p, q};
  Random::Seed(5);
  int sawP = 0, sawQ = 0;
  for (int i = 0; i < 60; ++i) {
    generator->ColoriseWorld();
    const bool isP = fog.GetColor() == p.fogColor;
    EXPECT_TRUE(isP || fog.GetColor() == q.fogColor);
    EXPECT_EQ(cam->backgroundColor, fog.GetColor());
    sawP += isP;
    sawQ += !isP;
    EXPECT_EQ(floor.GetColor(), p.floorColor);
    EXPECT_EQ(bridge.GetColor(), p.bridgeColor);
    EXPECT_EQ(start.GetColor(), p.startColor);
    EXPECT_EQ(finish.GetColor(), p.finishColor);
    EXPECT_EQ(wall.GetColor(), p.wallColor);
    EXPECT_EQ(column.GetColor(), p.columnColor);
  }
  EXPECT_GT(sawP, 10);
  EXPECT_GT(sawQ, 10);
  // No preset: colours stay, one line says why.
  storage.platformsBaseSettings.worldColors.clear();
  const Color before = fog.GetColor();
  Log::SetQuiet(true);
  generator->ColoriseWorld();
  Log::SetQuiet(false);
  EXPECT_EQ(fog.GetColor(), before);
}

TEST_F(GeneratorTest, TheLevelStartsOnTheFrameAfterPreparation) {
  LevelEvents events;
  events.generator = generator;
  world->Step(1.f / 60.f);
  GameManager::LevelPrepareAction.Raise();
  // Every room exists at once; the level has not started.
  EXPECT_GE(generator->platforms.size(), 3u);
  EXPECT_TRUE(generator->IsPreparingLevel());
  EXPECT_EQ(events.start, 0);
  ASSERT_NE(generator->GetTarget(), nullptr);
  EXPECT_EQ(generator->GetTarget()->GetTargetType(), TargetType::None);
  EXPECT_FALSE(Room(1)->isActive);
  world->Step(1.f / 60.f);
  EXPECT_EQ(events.start, 1);
  EXPECT_EQ(events.roomsAtStart, std::vector<size_t>{generator->platforms.size()});
  EXPECT_FALSE(generator->IsPreparingLevel());
  EXPECT_EQ(generator->activePlatformNumber, 1);
  EXPECT_TRUE(Room(1)->isActive);
  EXPECT_FALSE(Room(0)->isActive);
  // The player's first target: the first regular room's activation area.
  Target* t = generator->GetTarget();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetTargetType(), TargetType::Point);
  EXPECT_EQ(t->GetTargetTransform(), Room(1)->activatorArea.Get());
  world->Advance(0.5f);
  EXPECT_EQ(events.start, 1);
}

TEST_F(GeneratorTest, PreparationReplacesTheOldLevelAndLeavingARoomActivatesTheNext) {
  LevelEvents events;
  SetLevel(30);
  PrepareAndStart();
  std::vector<Ref<PlatformController>> old = generator->platforms;
  PrepareAndStart();
  for (auto& r : old) EXPECT_FALSE(r) << "an old room survived the next preparation";
  EXPECT_EQ(events.start, 2);
  const size_t n = generator->platforms.size();
  EXPECT_EQ(world->scene().roots().size(), 1u);  // the generator; rooms are its children

  // Each exit hands over to the next room, up to the finish room.
  for (size_t i = 1; i + 1 < n; ++i) {
    PlatformController::ComplitePlatformAction.Raise();
    EXPECT_EQ(generator->activePlatformNumber, int(i + 1));
    EXPECT_TRUE(Room(i + 1)->isActive);
    EXPECT_EQ(generator->GetTarget()->GetTargetTransform(), Room(i + 1)->activatorArea.Get());
  }
  // Nothing follows the finish room: a stray exit changes nothing.
  Log::SetQuiet(true);
  PlatformController::ComplitePlatformAction.Raise();
  Log::SetQuiet(false);
  EXPECT_EQ(generator->activePlatformNumber, int(n - 1));
  EXPECT_NE(generator->GetTarget(), nullptr);
}

TEST_F(GeneratorTest, AMissingTemplateRaisesFatalErrorAndNothingIndexesPastTheRooms) {
  struct Case {
    const char* name;
    std::vector<PlatformType> present;
    size_t rooms;        // rooms of a level with one regular room
    int fatal;           // FatalError raises
    bool activeIsFinish;  // the room activated at start is the finish room
  };
  const Case cases[] = {
      {"no regular room", {PlatformType::Start, PlatformType::Finish}, 2, 1, true},
      {"no finish room", {PlatformType::Start, PlatformType::Regular}, 2, 1, false},
      {"no start room", {PlatformType::Regular, PlatformType::Finish}, 2, 1, true},
      {"empty catalogue", {}, 0, 3, false},
  };
  std::vector<Platform> all = storage.platformsContainer;
  storage.platformsBaseSettings.easyPlatformCount = {1, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storage.platformsContainer.clear();
    for (const Platform& p : all)
      for (PlatformType t : c.present)
        if (p.platformType == t) storage.platformsContainer.push_back(p);
    LevelEvents events;
    Log::SetQuiet(true);
    PrepareAndStart();
    EXPECT_EQ(events.fatal, c.fatal);
    EXPECT_EQ(events.start, 1);  // the level still starts with the rooms that exist
    ASSERT_EQ(generator->platforms.size(), c.rooms);
    if (c.rooms >= 2) {
      EXPECT_TRUE(Room(1)->isActive);
      EXPECT_EQ(Room(1)->platformType == PlatformType::Finish, c.activeIsFinish);
      ASSERT_NE(generator->GetTarget(), nullptr);
    } else {
      EXPECT_EQ(generator->GetTarget(), nullptr);
    }
    // Leaving rooms past the end of a short chain is logged, never followed.
    for (int i = 0; i < 3; ++i) PlatformController::ComplitePlatformAction.Raise();
    EXPECT_LT(size_t(generator->activePlatformNumber), std::max<size_t>(c.rooms, 2));
    Log::SetQuiet(false);
  }
  // A room after a missing one still meets its bridge: the chain goes on from the last room placed.
  storage.platformsContainer = all;
  storage.platformsContainer.erase(storage.platformsContainer.begin() + 1);  // no regular
  LevelEvents events;
  Log::SetQuiet(true);
  PrepareAndStart();
  Log::SetQuiet(false);
  ASSERT_EQ(generator->platforms.size(), 2u);
  EXPECT_NEAR(Centre(1).z - Centre(0).z, 10.f + 10.f + 12.f, 1e-4f);
}

TEST_F(GeneratorTest, OnlyNormalTemplatesArePlaced) {
  AddTemplate(PlatformType::Regular, 50.f, PlatformDifficult::Easy);
  AddTemplate(PlatformType::Regular, 60.f, PlatformDifficult::Hard);
  SetLevel(30);
  for (int run = 0; run < 30; ++run) {
    PrepareAndStart();
    // Every regular room is the 30-unit Normal one: consecutive regular centres are 40 apart
    // horizontally (10 + 15 + 15), and the finish room 37 from the last of them.
    const size_t n = generator->platforms.size();
    for (size_t i = 2; i < n; ++i) {
      glm::vec3 d = Centre(i) - Centre(i - 1);
      d.y = 0.f;
      EXPECT_NEAR(glm::length(d), i + 1 == n ? 37.f : 40.f, 1e-3f);
    }
  }
}

TEST_F(GeneratorTest, ASecondPreparationBeforeTheStartReplacesTheFirstAndADestroyedGeneratorNeverStarts) {
  LevelEvents events;
  GameManager::LevelPrepareAction.Raise();
  std::vector<Ref<PlatformController>> first = generator->platforms;
  GameManager::LevelPrepareAction.Raise();  // a restart in the same frame
  world->Step(1.f / 60.f);
  EXPECT_EQ(events.start, 1);
  for (auto& r : first) EXPECT_FALSE(r);
  for (auto& r : generator->platforms) EXPECT_TRUE(r);
  EXPECT_TRUE(Room(1)->isActive);

  // Destroyed between the preparation and the next frame (the scene's end-of-frame flush, run here).
  GameManager::LevelPrepareAction.Raise();
  Destroy(generatorObject);
  world->scene().FlushDestroys();
  world->Step(1.f / 60.f);
  world->Step(1.f / 60.f);
  EXPECT_EQ(events.start, 1);
}

TEST_F(GeneratorTest, ATurnedGeneratorLaysTheSameChainTurnedWithIt) {
  // The same draws must give the same chain, only turned and moved with the generator's own pose.
  SetLevel(20);
  auto layOut = [&](int seed) {
    Random::Seed(seed);
    std::vector<std::vector<glm::vec3>> levels;
    for (int run = 0; run < 30; ++run) {
      PrepareAndStart();
      const glm::quat toLocal = glm::inverse(generatorObject->transform().rotation());
      std::vector<glm::vec3> rooms;
      for (size_t i = 0; i < generator->platforms.size(); ++i)
        rooms.push_back(toLocal * (Centre(i) - generatorObject->transform().position()));
      levels.push_back(rooms);
    }
    return levels;
  };
  const auto straight = layOut(77);
  for (float yaw : {90.f, -90.f, 180.f, 37.f}) {
    SCOPED_TRACE(yaw);
    generatorObject->transform().SetPositionAndRotation({40.f, 3.f, -12.f}, Math::Euler(0.f, yaw, 0.f));
    const auto turned = layOut(77);
    ASSERT_EQ(turned.size(), straight.size());
    for (size_t l = 0; l < turned.size(); ++l) {
      ASSERT_EQ(turned[l].size(), straight[l].size()) << "level " << l;
      for (size_t i = 0; i < turned[l].size(); ++i)
        EXPECT_LT(glm::length(turned[l][i] - straight[l][i]), 1e-3f) << "level " << l << " room " << i;
    }
  }
}

TEST_F(GeneratorTest, AScaledGeneratorIsNamedInTheLog) {
  std::vector<std::string> lines;
  const int sink = Log::AddSink([&](std::string_view l) { lines.emplace_back(l); });
  Log::SetQuiet(true);
  GameObject* scaled = world->scene().CreateGameObject("ScaledWorld");
  scaled->transform().SetLocalScale({2.f, 2.f, 2.f});
  scaled->SetActive(false);
  WorldGenerator* g = scaled->AddComponent<WorldGenerator>();
  g->dependencyContainerSO.Set(&container);
  scaled->SetActive(true);
  Log::SetQuiet(false);
  Log::RemoveSink(sink);
  int named = 0;
  for (const std::string& l : lines) named += l.find("ScaledWorld") != std::string::npos && l.find("scale") != std::string::npos;
  EXPECT_EQ(named, 1);
  container.Generator.Set(generator);
}

TEST_F(GeneratorTest, ANewPreparationPointsTheRoomIndexAtTheNewLevelAtOnce) {
  SetLevel(30);
  PrepareAndStart();
  PlatformController::ComplitePlatformAction.Raise();
  ASSERT_EQ(generator->activePlatformNumber, 2);
  // Between the preparation and the level start (one frame), nothing may index the old level's rooms.
  GameManager::LevelPrepareAction.Raise();
  EXPECT_EQ(generator->activePlatformNumber, 1);
  world->Step(1.f / 60.f);
  EXPECT_EQ(generator->activePlatformNumber, 1);
}
