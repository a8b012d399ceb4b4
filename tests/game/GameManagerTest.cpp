// One run of the game flow from GameStartAction to LevelFinishAction, with the death delay and the saves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/AnalyticsFile.h"
#include "game/GameManager.h"
#include "game/Metrica.h"
#include "platform/app/World.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/routine/RoutineRunner.h"
#include "presentation/SoundManager.h"
#include "profile/PlayerJson.h"
#include "profile/PlayerStorage.h"
#include "ui/UIController.h"

namespace {

// Stands in for the subsystems the flow talks to: writes every event it sees to one trace, loads the
// profile when the promo panel is asked for (its loading bar is instant here), and builds a level one
// frame after LevelPrepareAction as the level generator does.
class FlowProbe : public Component {
  GAME_COMPONENT(FlowProbe)

 public:
  // The fixture sets this before the first frame; OnPanel dereferences it without a null check.
  PlayerStorage* storage = nullptr;
  std::vector<std::string> trace;

  void OnEnable() override {
    GameManager::GameStartAction.Add(this, &FlowProbe::OnGameStart);
    GameManager::PlayerLoadedAction.Add(this, &FlowProbe::OnPlayerLoaded);
    GameManager::GoToMutationRoomAction.Add(this, &FlowProbe::OnMutationRoom);
    GameManager::LevelPrepareAction.Add(this, &FlowProbe::OnLevelPrepare);
    GameManager::LevelStartAction.Add(this, &FlowProbe::OnLevelStart);
    GameManager::PlayerDieAction.Add(this, &FlowProbe::OnPlayerDie);
    GameManager::LevelFinishAction.Add(this, &FlowProbe::OnLevelFinish);
    UIController::ShowUIPanelAloneAction.Add(this, &FlowProbe::OnPanel);
    SoundManager::PlaySomeSoundOnce.Add(this, &FlowProbe::OnSoundOnce);
    SoundManager::PlaySomeSoundContinuous.Add(this, &FlowProbe::OnSoundLoop);
  }
  // Mirrors OnEnable pair for pair. The events are static and outlive the probe, so a handler left
  // behind would point at a destroyed component during the next test.
  void OnDisable() override {
    GameManager::GameStartAction.Remove(this, &FlowProbe::OnGameStart);
    GameManager::PlayerLoadedAction.Remove(this, &FlowProbe::OnPlayerLoaded);
    GameManager::GoToMutationRoomAction.Remove(this, &FlowProbe::OnMutationRoom);
    GameManager::LevelPrepareAction.Remove(this, &FlowProbe::OnLevelPrepare);
    GameManager::LevelStartAction.Remove(this, &FlowProbe::OnLevelStart);
    GameManager::PlayerDieAction.Remove(this, &FlowProbe::OnPlayerDie);
    GameManager::LevelFinishAction.Remove(this, &FlowProbe::OnLevelFinish);
    UIController::ShowUIPanelAloneAction.Remove(this, &FlowProbe::OnPanel);
    SoundManager::PlaySomeSoundOnce.Remove(this, &FlowProbe::OnSoundOnce);
    SoundManager::PlaySomeSoundContinuous.Remove(this, &FlowProbe::OnSoundLoop);
  }

 private:
  void OnGameStart() { trace.push_back("GameStart"); }
  void OnPlayerLoaded() { trace.push_back("PlayerLoaded"); }
  void OnMutationRoom() { trace.push_back("GoToMutationRoom"); }
  void OnLevelPrepare() {
    trace.push_back("LevelPrepare");
    // The level is built by a routine rather than here, so a trace taken right after LevelPrepare
    // holds no LevelStart yet; it shows up after the next Step.
    StartRoutine(BuildLevel(), this);
  }
  void OnLevelStart() { trace.push_back("LevelStart"); }
  void OnPlayerDie() { trace.push_back("PlayerDie"); }
  void OnLevelFinish(LevelResult r) { trace.push_back(std::string("LevelFinish ") + EnumNames<LevelResult>::Get()->NameOf(int(r))); }
  void OnPanel(UIPanelType t) {
    trace.push_back(std::string("panel ") + EnumNames<UIPanelType>::Get()->NameOf(int(t)));
    // Loading inside the panel handler lets the whole start-up finish in a single Step: the first
    // trace already holds PlayerLoaded and the events that follow it.
    if (t == UIPanelType::Promo) storage->LoadPlayer();
  }
  void OnSoundOnce(SoundType t) { trace.push_back(std::string("sound ") + EnumNames<SoundType>::Get()->NameOf(int(t))); }
  void OnSoundLoop(SoundType t, const SoundCondition& c) {
    // The condition is evaluated once, at the moment the sound is asked for. An empty condition is
    // tested first and gets no suffix, as does one that returns false.
    trace.push_back(std::string("loop ") + EnumNames<SoundType>::Get()->NameOf(int(t)) + (c && c() ? " always" : ""));
  }
  Routine BuildLevel() {
    co_await NextFrame();
    if (GameManager::LevelStartAction.HasHandlers()) GameManager::LevelStartAction.Raise();
  }
};

// Sets up one world per test with the probe and a GameManager in it. Tests move time with Run or
// world.Step, raise the static events themselves, and compare what the probe recorded in between.
class GameManagerTest : public ::testing::Test {
 protected:
  GameManagerTest() {
    world.AddService(std::make_unique<RoutineRunner>());
    GameObject* probeObject = world.scene().CreateGameObject("Probe");
    probe = probeObject->AddComponent<FlowProbe>();
    probe->storage = &storage;
    managerObject = world.scene().CreateGameObject("GameManager");
    // Kept inactive until playerStorageSO is set, so the manager is first activated with its
    // storage in place. The probe is created earlier and therefore is there to record the
    // manager's start.
    managerObject->SetActive(false);
    manager = managerObject->AddComponent<GameManager>();
    manager->playerStorageSO.Set(&storage);
    managerObject->SetActive(true);
  }

  // Frames of `dt` until `seconds` have passed.
  void Run(float seconds, float dt) {
    // Adding 0.5 before the cast rounds to the nearest frame count: 12.9 / 0.1 may come out just
    // under 129 in floats, and plain truncation would then run 128 frames.
    const int n = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  // Empties the trace as it returns it, so each comparison covers just the events since the
  // previous call.
  std::vector<std::string> TakeTrace() { return std::exchange(probe->trace, {}); }
  static void Raise(Event<>& e) { e.Raise(); }

  // Members are destroyed in reverse order, so prefs, storage and analytics outlive world. They
  // must, because the manager saves the profile when the world tears it down.
  MemoryPrefStore prefs;
  PlayerStorage storage;
  AnalyticsFile analytics;
  World world;
  FlowProbe* probe = nullptr;
  GameObject* managerObject = nullptr;
  GameManager* manager = nullptr;
};

using Trace = std::vector<std::string>;

// Plays two levels in a row on one profile. The reports are checked once at the end, since they
// pile up in the file in the order they were sent.
TEST_F(GameManagerTest, RunFromGameStartToVictoryAndDefeat) {
  world.Step(0.1f);
  EXPECT_EQ(TakeTrace(), (Trace{"GameStart", "panel Promo", "PlayerLoaded", "loop MainMelody always", "GoToMutationRoom",
                                "panel Main"}));
  world.Step(0.1f);
  EXPECT_TRUE(TakeTrace().empty()) << "the start, the profile and the melody come once per run";

  // Level 1: prepared, built one frame later, won after 12.9 s.
  Run(2.f, 0.1f);  // time in the mutation room does not count
  Raise(GameManager::LevelPrepareAction);
  EXPECT_EQ(TakeTrace(), (Trace{"LevelPrepare"}));
  world.Step(0.1f);
  EXPECT_EQ(TakeTrace(), (Trace{"LevelStart", "panel Game"}));
  // The level clock starts at LevelStart, not at LevelPrepare, so neither the mutation room nor
  // the building frame is part of the reported time.
  EXPECT_FLOAT_EQ(manager->startLevelTime, Time::time);
  Run(12.9f, 0.1f);
  GameManager::LevelFinishAction.Raise(LevelResult::Victory);
  EXPECT_EQ(TakeTrace(), (Trace{"LevelFinish Victory", "sound Win", "panel LevelResult"}));
  // Held by reference on purpose: the checks after level 2 read the same profile again once the
  // defeat has changed it.
  const Player& p = storage.ConcretePlayer();
  // A victory moves the mission from 1 to 2; the defeat further down leaves it at 2.
  EXPECT_EQ(p.PlayerCurrentMission(), 2);
  EXPECT_EQ(p.GetPlayerHeroes()[0].GetHeroProgress(), 1);
  EXPECT_EQ(p.LastLevelResult, LevelResult::Victory);

  // Level 2: the player dies; the defeat comes 1000 ms later, not a frame sooner.
  // Frames of 1/8 and 1/16 s add up exactly, so the level lasts 4 s to the bit.
  Raise(GameManager::LevelPrepareAction);
  // This frame raises LevelStart, so its 0.125 s is not part of the level. What counts is 3 +
  // 0.9375 + 0.0625 = 4 s.
  world.Step(0.125f);
  TakeTrace();
  Run(3.f, 0.125f);
  Raise(GameManager::PlayerDieAction);
  // 15 frames of 1/16 s, one short of the full second. The 16th, stepped separately below, is the
  // one that must bring the defeat.
  Run(0.9375f, 0.0625f);
  EXPECT_EQ(TakeTrace(), (Trace{"PlayerDie"}));
  world.Step(0.0625f);
  EXPECT_EQ(TakeTrace(), (Trace{"LevelFinish Defeat", "sound Defeat", "panel LevelResult"}));
  EXPECT_EQ(p.PlayerCurrentMission(), 2);
  EXPECT_EQ(p.LastLevelResult, LevelResult::Defeat);

  const std::vector<MetricaReport> reports = analytics.Sent();
  // Asserted, not just expected, because the loop below indexes four entries.
  ASSERT_EQ(reports.size(), 4u);
  // Level 1's finish still carries number 1 although that victory moves the mission to 2: the
  // report names the level just played. Its 12.9 s appear as "12", and numbers are sent as text.
  const std::pair<const char*, std::vector<std::pair<std::string, std::string>>> expected[] = {
      {"level_start", {{"level_number", "1"}}},
      {"level_finish", {{"level_number", "1"}, {"result", "victory"}, {"time", "12"}}},
      {"level_start", {{"level_number", "2"}}},
      {"level_finish", {{"level_number", "2"}, {"result", "defeat"}, {"time", "4"}}},
  };
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(reports[i].eventName, expected[i].first) << i;
    ASSERT_EQ(reports[i].parameters.size(), expected[i].second.size()) << i;
    for (size_t k = 0; k < expected[i].second.size(); ++k) {
      EXPECT_EQ(reports[i].parameters[k].first, expected[i].second[k].first) << i;
      EXPECT_EQ(reports[i].parameters[k].second, MetricaReport::Value(expected[i].second[k].second)) << i;
    }
  }
  EXPECT_EQ(analytics.Buffered(), 0u) << "every level report is sent at once";
}

TEST_F(GameManagerTest, LevelTimeIsTruncatedWholeSeconds) {
  world.Step(0.25f);
  struct Case {
    float seconds, dt;
    const char* reported;
  };
  // 60 fps steps are not exact in binary: summed into a float clock they lose their low bits, so a 47 s
  // level played from the start of a run counted 46.
  const Case cases[] = {{47.f, 1.f / 60.f, "47"}, {20.f, 1.f / 60.f, "20"}, {12.9f, 1.f / 60.f, "12"},
                        {12.9f, 0.1f, "12"},      {47.f, 0.25f, "47"},      {0.75f, 0.25f, "0"},
                        {1.f, 0.25f, "1"}};
  for (const Case& c : cases) {
    analytics.Clear();
    GameManager::LevelStartAction.Raise();
    Run(c.seconds, c.dt);
    GameManager::LevelFinishAction.Raise(LevelResult::Defeat);
    const std::vector<MetricaReport> reports = analytics.Sent();
    ASSERT_EQ(reports.size(), 2u);
    ASSERT_NE(reports[1].Find("time"), nullptr);
    EXPECT_EQ(*reports[1].Find("time"), MetricaReport::Value(std::string(c.reported))) << c.seconds;
  }
}

TEST_F(GameManagerTest, LevelTimeStaysWholeAfterHoursOfUptime) {
  world.Step(0.25f);
  // Past 2^15 s (9.1 h) a float clock moves in 1/256 s steps and a 60 fps frame counts as 4 of them,
  // 6.25 % short; just before, in 1/512 s steps, as 9 of them, 5.5 % long.
  for (double hours : {9.0, 9.5, 30.0}) {
    Time::timeAsDouble = Time::unscaledTimeAsDouble = hours * 3600.0;
    world.Step(1.f / 60.f);
    analytics.Clear();
    GameManager::LevelStartAction.Raise();
    Run(47.f, 1.f / 60.f);
    GameManager::LevelFinishAction.Raise(LevelResult::Victory);
    const std::vector<MetricaReport> reports = analytics.Sent();
    ASSERT_EQ(reports.size(), 2u);
    ASSERT_NE(reports[1].Find("time"), nullptr);
    EXPECT_EQ(*reports[1].Find("time"), MetricaReport::Value(std::string("47"))) << hours << " h of uptime";
  }
}

// Each step starts with the key deleted, so finding it afterwards proves that this very step wrote
// it. Comparing with PlayerJson::Write then proves that the current profile was written.
TEST_F(GameManagerTest, SavesOnPauseQuitAndTeardownOnly) {
  const char* key = "_playerSave";
  // Paused while the promo panel still fills its bar: the stored profile survives.
  prefs.SetString(key, "stored before this run");
  // No frame has run yet, so no profile is loaded. A save at this point would replace the player's
  // stored data with an empty state.
  world.Pause(true);
  EXPECT_EQ(prefs.GetString(key), "stored before this run");

  Log::SetQuiet(true);
  world.Step(0.1f);  // start: the profile loads (the stored text is repaired into a new profile)
  Log::SetQuiet(false);
  // Makes the profile differ from a newly created one, so a save of default values would fail the
  // comparison below.
  storage.ConcretePlayer().ChangeCoins(5);
  struct Step {
    const char* what;
    bool writes;
  };
  // The order matters. "resume" undoes the pause made at the top of the test, "level" changes the
  // profile yet must not write it, and "destroy" comes last because the manager is gone
  // afterwards.
  const Step steps[] = {{"resume", false}, {"level", false}, {"pause", true}, {"quit", true}, {"destroy", true}};
  for (const Step& s : steps) {
    prefs.DeleteKey(key);
    const std::string w = s.what;
    if (w == "resume") world.Pause(false);
    if (w == "level") {
      GameManager::LevelStartAction.Raise();
      GameManager::LevelFinishAction.Raise(LevelResult::Victory);
    }
    if (w == "pause") world.Pause(true);
    if (w == "quit") world.Quit();
    if (w == "destroy") {
      Destroy(managerObject);
      // Gives the destruction a frame to take effect before the key is looked up.
      world.Step(0.1f);
    }
    EXPECT_EQ(prefs.HasKey(key), s.writes) << s.what;
    if (s.writes) {
      EXPECT_EQ(prefs.GetString(key), PlayerJson::Write(storage.ConcretePlayer())) << s.what;
    }
  }
}

// Finishing the level does not cancel the death delay that is already running, so one level yields
// two results: the victory at once and the defeat a second later.
TEST_F(GameManagerTest, DefeatFollowsEvenAfterTheLevelEndedOtherwise) {
  world.Step(0.1f);
  GameManager::LevelStartAction.Raise();
  TakeTrace();
  GameManager::PlayerDieAction.Raise();
  GameManager::LevelFinishAction.Raise(LevelResult::Victory);
  // Ten frames of 0.1 s cover the 1000 ms delay.
  Run(1.f, 0.1f);
  EXPECT_EQ(TakeTrace(), (Trace{"PlayerDie", "LevelFinish Victory", "sound Win", "panel LevelResult",
                                "LevelFinish Defeat", "sound Defeat", "panel LevelResult"}));
}

// Sees what the profile holds at the moment the result panel is asked for, as the panel itself reads it.
class ResultWitness : public Component {
  GAME_COMPONENT(ResultWitness)

 public:
  PlayerStorage* storage = nullptr;
  std::vector<std::pair<LevelResult, int>> seen;  // LastLevelResult and mission at each result panel

  void OnEnable() override { UIController::ShowUIPanelAloneAction.Add(this, &ResultWitness::OnPanel); }
  void OnDisable() override { UIController::ShowUIPanelAloneAction.Remove(this, &ResultWitness::OnPanel); }

 private:
  void OnPanel(UIPanelType t) {
    if (t == UIPanelType::LevelResult)
      seen.emplace_back(storage->ConcretePlayer().LastLevelResult, storage->ConcretePlayer().PlayerCurrentMission());
  }
};

// The level's end records the result in the profile before the result panel is shown (the panel builds its
// content from it), and only a victory or a defeat has a sound.
TEST_F(GameManagerTest, TheResultIsRecordedBeforeTheResultPanelShowsAndASkipIsSilent) {
  world.Step(0.1f);
  ResultWitness* witness = world.scene().CreateGameObject("Witness")->AddComponent<ResultWitness>();
  witness->storage = &storage;
  struct Case {
    LevelResult result, before;
    int missionAfter;
    Trace trace;
  };
  const Case cases[] = {
      {LevelResult::Victory, LevelResult::Defeat, 2, {"LevelFinish Victory", "sound Win", "panel LevelResult"}},
      {LevelResult::Defeat, LevelResult::Victory, 2, {"LevelFinish Defeat", "sound Defeat", "panel LevelResult"}},
      {LevelResult::Skip, LevelResult::Victory, 2, {"LevelFinish Skip", "panel LevelResult"}},
      {LevelResult::Victory, LevelResult::Skip, 3, {"LevelFinish Victory", "sound Win", "panel LevelResult"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumNames<LevelResult>::Get()->NameOf(int(c.result)));
    GameManager::LevelStartAction.Raise();
    storage.ConcretePlayer().LastLevelResult = c.before;
    TakeTrace();
    witness->seen.clear();
    GameManager::LevelFinishAction.Raise(c.result);
    EXPECT_EQ(TakeTrace(), c.trace);
    ASSERT_EQ(witness->seen.size(), 1u);
    EXPECT_EQ(witness->seen[0].first, c.result);
    EXPECT_EQ(witness->seen[0].second, c.missionAfter);
  }
}

// A second death report within one level (a hit on a hero already dead) schedules no second defeat:
// otherwise it would end the level that the result panel's restart has just begun. The next level's own
// death is reported as usual.
TEST_F(GameManagerTest, OneDefeatPerLevelHoweverOftenThePlayerDies) {
  world.Step(0.1f);
  GameManager::LevelStartAction.Raise();
  TakeTrace();
  Raise(GameManager::PlayerDieAction);
  Run(0.5f, 0.1f);
  Raise(GameManager::PlayerDieAction);
  Run(0.6f, 0.1f);
  EXPECT_EQ(TakeTrace(), (Trace{"PlayerDie", "PlayerDie", "LevelFinish Defeat", "sound Defeat", "panel LevelResult"}));
  Raise(GameManager::PlayerDieAction);  // after the defeat, before the restart
  GameManager::LevelStartAction.Raise();  // the restart
  Run(2.f, 0.1f);
  EXPECT_EQ(TakeTrace(), (Trace{"PlayerDie", "LevelStart", "panel Game"}));
  Raise(GameManager::PlayerDieAction);
  Run(1.1f, 0.1f);
  EXPECT_EQ(TakeTrace(), (Trace{"PlayerDie", "LevelFinish Defeat", "sound Defeat", "panel LevelResult"}));
}

}  // namespace
