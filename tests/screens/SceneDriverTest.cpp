// The scene driver that the screen and end-to-end tests stand on: it finds the shipped scene's objects by
// path and by name, a tap reaches only the control a finger on that spot would reach, a thumb held on the
// joystick walks the hero the way it was pushed, a scene that does not load says why, a data folder
// carries the profile from one start to the next, and the platform's stop reaches the scene before it goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "player/PlayerController.h"
#include "profile/Player.h"
#include "profile/PlayerStorage.h"
#include "support/SceneDriver.h"
#include "ui/GamePanelController.h"
#include "ui/InfoBarController.h"
#include "ui/MainPanelController.h"

namespace {

struct Starts {
  int mutations = 0;
  void Mutation() { ++mutations; }
  Starts() { GameManager::StartMutationAction.Add(this, &Starts::Mutation); }
  ~Starts() { GameManager::StartMutationAction.Remove(this, &Starts::Mutation); }
};

class SceneDriverTest : public ::testing::Test {
 protected:
  SceneDriverTest() { Log::SetQuiet(true); }
  ~SceneDriverTest() override {
    starts.reset();
    if (d) {
      const std::vector<std::string> left = d->TearDown();
      EXPECT_TRUE(left.empty()) << left.size() << " event(s) still subscribed after teardown";
    }
    Log::SetQuiet(false);
  }
  // The shipped scene, past the loading bar, in the mutation room.
  void ToMainScreen() {
    d = std::make_unique<SceneDriver>();
    ASSERT_TRUE(d->loaded());
    starts = std::make_unique<Starts>();
    main = d->FindObject<MainPanelController>();
    ASSERT_NE(main, nullptr);
    d->Step();  // every panel's content is active in the scene file until the first frame sorts them
    ASSERT_TRUE(d->AdvanceUntil([&] { return SceneDriver::PanelShown(main); }, 5.f));
  }
  std::unique_ptr<SceneDriver> d;
  std::unique_ptr<Starts> starts;
  MainPanelController* main = nullptr;
};

TEST_F(SceneDriverTest, FindsObjectsByPathAndByName) {
  ToMainScreen();
  GameObject* byPath = d->Find("UI/Safe/Main/Content/TapToPlay");
  ASSERT_NE(byPath, nullptr);
  EXPECT_EQ(byPath, &main->tapToPlayButton->gameObject());
  EXPECT_EQ(d->Find("TapToPlay"), byPath) << "a bare name finds the first object of that name";
  EXPECT_EQ(d->Get<Button>("UI/Safe/Main/Content/TapToPlay"), main->tapToPlayButton.Get());
  EXPECT_NE(d->Find("UI"), nullptr) << "a root by its name";
  // A path names a place: one step wrong finds nothing, even where the last name exists elsewhere.
  EXPECT_EQ(d->Find("UI/Safe/Heroes/Content/TapToPlay"), nullptr);
  EXPECT_EQ(d->Find("NoSuchObject"), nullptr);
  EXPECT_EQ(d->Get<Joystick>("UI/Safe/Main/Content/TapToPlay"), nullptr);
  EXPECT_FALSE(d->Tap("NoSuchObject"));
}

TEST_F(SceneDriverTest, ATapReachesOnlyWhatIsOnTopAtThatSpot) {
  ToMainScreen();
  auto* bar = d->FindObject<InfoBarController>();
  ASSERT_NE(bar, nullptr);
  // Under the open settings window's background, tap to play is covered: the tap lands on the background.
  ASSERT_TRUE(d->Tap(bar->settingsButton.Get()));
  d->Advance(0.4f);
  EXPECT_FALSE(d->Tap(main->tapToPlayButton.Get()));
  EXPECT_EQ(starts->mutations, 0);
  ASSERT_TRUE(d->Tap(bar->closeSettingsButton.Get()));
  d->Advance(0.4f);
  // Uncovered, the same tap starts the mutation; then the button is gone and a tap on its place is no tap on it.
  EXPECT_TRUE(d->Tap(main->tapToPlayButton.Get()));
  EXPECT_EQ(starts->mutations, 1);
  EXPECT_FALSE(d->Tap(main->tapToPlayButton.Get()));
  EXPECT_EQ(starts->mutations, 1);
  EXPECT_FALSE(d->Tap(static_cast<const Component*>(nullptr)));
}

TEST_F(SceneDriverTest, AThumbOnTheJoystickWalksTheHeroThatWay) {
  ToMainScreen();
  ASSERT_TRUE(d->Tap(main->tapToPlayButton.Get()));
  auto* game = d->FindObject<GamePanelController>();
  ASSERT_TRUE(d->AdvanceUntil([&] { return (game = d->FindObject<GamePanelController>()) && SceneDriver::PanelShown(game); }, 12.f));
  d->Advance(2.2f);  // past the prepare screen
  Joystick* stick = game->joystick.Get();
  PlayerController* player = d->FindObject<PlayerController>();
  ASSERT_TRUE(stick && player);
  struct Push {
    glm::vec2 world;  // x east, y north
  };
  for (const Push& p : {Push{{1.f, 0.f}}, Push{{0.f, -1.f}}, Push{{-1.f, 0.f}}}) {
    SCOPED_TRACE(std::to_string(p.world.x) + "," + std::to_string(p.world.y));
    const glm::vec3 from = player->transform().position();
    d->HoldStick(p.world);
    d->Step();
    EXPECT_TRUE(stick->isHeld());
    EXPECT_NEAR(stick->Horizontal(), p.world.x, 0.05f);
    EXPECT_NEAR(stick->Vertical(), p.world.y, 0.05f);
    d->Advance(0.4f);
    const glm::vec3 moved = player->transform().position() - from;
    EXPECT_GT(glm::dot(glm::vec2(moved.x, moved.z), p.world), 0.5f) << "the hero went " << moved.x << ", " << moved.z;
    d->ReleaseStick();
    d->Step();
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(stick->Direction(), glm::vec2(0.f));
  }
}

TEST(SceneDriverLoad, AMissingSceneReportsItsErrorsAndLeavesAnEmptyWorld) {
  Log::SetQuiet(true);
  SceneDriverOptions o;
  o.scenePath = "scenes/NoSuchScene.json";
  SceneDriver d(o);
  EXPECT_FALSE(d.loaded());
  ASSERT_FALSE(d.loadErrors().empty());
  EXPECT_NE(d.loadErrors().front().find("NoSuchScene"), std::string::npos) << d.loadErrors().front();
  EXPECT_EQ(d.scene().objectCount(), 0u);
  d.Advance(0.1f);  // an empty world still runs
  EXPECT_TRUE(d.TearDown().empty());
  Log::SetQuiet(false);
}

// Writes down what the platform and the scene's end deliver to it, in order.
class LifeLog : public Component {
  GAME_COMPONENT(LifeLog)

 public:
  std::vector<std::string>* out = nullptr;
  void OnApplicationPause(bool paused) override { out->push_back(paused ? "pause" : "resume"); }
  void OnApplicationQuit() override { out->push_back("quit"); }
  void OnDestroy() override { out->push_back("destroy"); }
};

// On an empty world (a scene that is not there), so only the driver's own frames and stop are seen.
struct EmptyWorld {
  SceneDriver d{[] {
    SceneDriverOptions o;
    o.scenePath = "scenes/NoSuchScene.json";
    return o;
  }()};
  EmptyWorld() { Log::SetQuiet(true); }
  ~EmptyWorld() { Log::SetQuiet(false); }
};

TEST(SceneDriverFrames, TheBeforeHookSeesTheFrameToComeAndTheAfterHookTheFrameJustRun) {
  EmptyWorld e;
  std::vector<int64_t> before, after;
  e.d.SetEveryFrame([&](float) { before.push_back(Time::frameCount); });
  e.d.SetAfterEveryFrame([&](float) { after.push_back(Time::frameCount); });
  for (int i = 0; i < 3; ++i) e.d.Step();
  ASSERT_EQ(before.size(), 3u);
  ASSERT_EQ(after.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(after[i], before[i] + 1) << "frame " << i;
    if (i > 0) {
      EXPECT_EQ(before[i], after[i - 1]) << "frame " << i;
    }
  }
  e.d.SetEveryFrame(nullptr);
  e.d.SetAfterEveryFrame(nullptr);
  e.d.Step();
  EXPECT_EQ(before.size(), 3u) << "a cleared hook still ran";
  EXPECT_EQ(after.size(), 3u) << "a cleared hook still ran";
}

TEST(SceneDriverStop, ThePlatformsStopPausesAndQuitsBeforeTheSceneGoesAndATearDownDoesNeither) {
  struct Case {
    bool platformStop;
    std::vector<std::string> expected;
  };
  for (const Case& c : {Case{true, {"pause", "quit", "destroy"}}, Case{false, {"destroy"}}}) {
    SCOPED_TRACE(c.platformStop ? "Stop" : "TearDown");
    std::vector<std::string> seen;
    EmptyWorld e;
    e.d.scene().CreateGameObject("Watcher")->AddComponent<LifeLog>()->out = &seen;
    e.d.Step();
    EXPECT_TRUE((c.platformStop ? e.d.Stop() : e.d.TearDown()).empty());
    EXPECT_EQ(seen, c.expected);
    // A second end of either kind finds nothing left to end.
    EXPECT_TRUE(e.d.Stop().empty());
    EXPECT_TRUE(e.d.TearDown().empty());
    EXPECT_EQ(seen, c.expected);
  }
}

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The shipped scene past its loading bar; the profile as the main panel reads it.
const Player* MainScreenProfile(SceneDriver& d) {
  auto* main = d.FindObject<MainPanelController>();
  if (!main) return nullptr;
  d.Step();
  if (!d.AdvanceUntil([&] { return SceneDriver::PanelShown(main); }, 5.f)) return nullptr;
  return main->playerStorageSO ? &main->playerStorageSO->ConcretePlayer() : nullptr;
}

TEST(SceneDriverData, ADataFolderCarriesTheProfileFromOneStartToTheNext) {
  Log::SetQuiet(true);
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / ("scene-driver-data-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  SceneDriverOptions o;
  o.dataDir = dir.string();

  {
    SceneDriver d(o);
    ASSERT_TRUE(d.loaded()) << d.LoadErrorText();
    ASSERT_NE(MainScreenProfile(d), nullptr);
    EXPECT_TRUE(d.Stop().empty());
  }
  // The stop wrote the profile into the folder's preference file; a changed coin count there must be
  // what the next start shows, which only a store that reads the file can give.
  auto prefs = nlohmann::json::parse(ReadText(dir / "prefs.json"), nullptr, false);
  ASSERT_TRUE(prefs.is_object() && prefs.contains("_playerSave")) << "the stop stored no profile in " << dir;
  auto profile = nlohmann::json::parse(prefs["_playerSave"].get<std::string>(), nullptr, false);
  ASSERT_TRUE(profile.is_object());
  ASSERT_NE(profile.value("playerCoins", -1), 4321);
  profile["playerCoins"] = 4321;
  prefs["_playerSave"] = profile.dump();
  std::ofstream(dir / "prefs.json") << prefs.dump();

  {
    SceneDriver d(o);
    ASSERT_TRUE(d.loaded()) << d.LoadErrorText();
    const Player* p = MainScreenProfile(d);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->PlayerCoins(), 4321);
    EXPECT_TRUE(d.Stop().empty());
  }
  // Without a folder the same start knows nothing of that file.
  {
    SceneDriver d;
    const Player* p = MainScreenProfile(d);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->PlayerCoins(), 4321);
  }
  fs::remove_all(dir);
  Log::SetQuiet(false);
}

}  // namespace
