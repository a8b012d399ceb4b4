// Whole runs of the shipped game in one process, played only through the screen: the bot or a test
// finger on the real buttons and the joystick, on a fresh profile in a file-backed preference store.
// What the player does differently from the bot (keeping out of its reach in a fight, walking to a mutagen box,
// opening the hero panels and the settings) the test does with its own finger; nothing calls game code
// to win, lose or save. Each scenario ends with the platform's stop and checks that the torn-down scene
// left no static event subscribed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/GameProcess.h"
#include "e2e/RunWatch.h"
#include "e2e/ShippedGame.h"
#include "enemies/EnemyController.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "player/PlayerController.h"
#include "presentation/SoundManager.h"
#include "presentation/VibrationController.h"
#include "profile/Hero.h"
#include "profile/SkinsStorage.h"
#include "rooms/PlatformController.h"
#include "rewards/MutagenBoxController.h"
#include "rewards/MutatorController.h"
#include "rewards/RewardCoinObject.h"
#include "ui/GamePanelController.h"
#include "ui/HeroInfoController.h"
#include "ui/HeroViewer.h"
#include "ui/HeroesPanelController.h"
#include "ui/InfoBarController.h"
#include "ui/MainPanelController.h"
#include "ui/MutatorBoxPanelController.h"
#include "ui/ResultPanelController.h"
#include "world/WorldGenerator.h"

namespace {

using e2e::LiveProfile;

// The screens and the characters the scenarios look at, found once the scene has loaded.
struct Screens {
  MainPanelController* main = nullptr;
  GamePanelController* game = nullptr;
  ResultPanelController* result = nullptr;
  MutatorBoxPanelController* mutagen = nullptr;
  HeroesPanelController* heroes = nullptr;
  HeroInfoController* heroInfo = nullptr;
  InfoBarController* infoBar = nullptr;
  PlayerController* player = nullptr;
  WorldGenerator* generator = nullptr;
  MutatorController* mutator = nullptr;

  explicit Screens(ShippedGame& g)
      : main(g.FindObject<MainPanelController>()),
        game(g.FindObject<GamePanelController>()),
        result(g.FindObject<ResultPanelController>()),
        mutagen(g.FindObject<MutatorBoxPanelController>()),
        heroes(g.FindObject<HeroesPanelController>()),
        heroInfo(g.FindObject<HeroInfoController>()),
        infoBar(g.FindObject<InfoBarController>()),
        player(g.FindObject<PlayerController>()),
        generator(g.FindObject<WorldGenerator>()),
        mutator(g.FindObject<MutatorController>()) {}
  bool complete() const {
    return main && game && result && mutagen && heroes && heroInfo && infoBar && player && generator && mutator;
  }
  // The main panel with its play button after the profile has loaded: the mutation room waits. (Before
  // the first frame every panel of the scene file still stands as saved.)
  bool Menu() const {
    return main->playerStorageSO && main->playerStorageSO->IsLoaded() && ShippedGame::PanelShown(main) &&
           ShippedGame::Shown(main->tapToPlayButton.Get());
  }
  bool Result() const { return ShippedGame::PanelShown(result); }
  bool Defeat() const { return Result() && ShippedGame::Shown(result->restartButton.Get()); }
};

std::vector<LevelResult> Results(std::initializer_list<LevelResult> r) { return r; }

// The rooms of the level on the ground now.
std::vector<Ref<PlatformController>> Rooms(const WorldGenerator& gen) { return gen.platforms; }

// Whether the hero model's animator plays the state.
bool Plays(const PlayerController& p, const char* state) {
  const Animator* a = p.AnimatorController();
  return a && a->GetCurrentStateInfo().IsName(state) && !a->IsInTransition();
}

const Hero* CatalogueHero(const PlayerController& p, HeroType type) {
  return p.skinsStorageSO ? p.skinsStorageSO->GetHeroByType(type) : nullptr;
}

class RunScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ShippedSceneExists()) GTEST_SKIP() << "needs assets/scenes/Main.json";
    // Each scenario stands for a fresh process, whose feedback switches start on.
    SoundManager::CanPlayMusic = SoundManager::CanPlaySounds = VibrationController::CanVibration = true;
  }
};

}  // namespace

// The hero keeps out of its own reach of a shooter in the first battle and falls; the result panel shows
// the defeat; restart prepares the same level again on a new layout with the hero whole, and the bot then
// wins it.
TEST_F(RunScenario, ADefeatThenRestartPreparesTheLevelAgainAndItIsWon) {
  // A fair room is won by a hero that fights, so the defeat is made the one way a player can always make
  // it: standing where a shooter hits and the hero's own strikes fall short. Which seed's first battle has
  // such a shooter depends on the rooms the content holds, so the case looks for one among a few.
  std::unique_ptr<ShippedGame> game;
  std::unique_ptr<Screens> screens;
  std::unique_ptr<RunWatch> watch;
  std::string dir;
  PlatformController::EnemyEntry shooter;
  float standOff = 0.f;
  std::string tried;
  for (uint64_t seed : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43}) {
    watch.reset();
    screens.reset();
    game.reset();
    dir = FreshDataDir(("defeat_restart" + std::to_string(seed)).c_str());
    game = std::make_unique<ShippedGame>(dir, seed);
    ASSERT_TRUE(game->loaded()) << game->LoadErrorText();
    screens = std::make_unique<Screens>(*game);
    ASSERT_TRUE(screens->complete()) << "a screen or the player is missing from the scene";
    watch = std::make_unique<RunWatch>(*game);
    game->BotPlays(true);
    ASSERT_TRUE(game->AdvanceUntil([&] { return watch->battles >= 1; }, 60)) << "the bot never reached a battle";
    game->BotPlays(false);
    const WorldGenerator& gen = *screens->generator;
    const PlatformController* room = gen.platforms[size_t(gen.activePlatformNumber)].Get();
    ASSERT_NE(room, nullptr);
    ASSERT_NE(screens->player->ConcreteHero(), nullptr);
    // How far past its distance a hero's strike lands: the hand's start ahead of the hero, the strike's
    // trigger radius and the target's body (a Brawn strike was seen to land 9.3 units out).
    constexpr float kStrikeOverreach = 2.6f;
    const float heroReach = screens->player->ConcreteHero()->attackDistance + kStrikeOverreach;
    for (const PlatformController::EnemyEntry& e : room->enemies) {
      const auto* c = dynamic_cast<const EnemyController*>(e.enemy.Get());
      if (!c || !c->ConcreteEnemy() || c->enemyHP <= 0) continue;
      // It fires from where it stops; the hero stands just inside that.
      const float at = c->ConcreteEnemy()->SwitchToAttackDistance() - 0.4f;
      if (at > heroReach + 0.3f && at > standOff) {
        shooter = e;
        standOff = at;
      }
    }
    tried += (tried.empty() ? "" : ", ") + std::to_string(seed) + " " + room->gameObject().name;
    if (shooter.enemy) break;
  }
  ASSERT_TRUE(shooter.enemy) << "no first battle of the seeds tried has an enemy that outreaches the starting hero ("
                             << tried << "): add a seed whose first room has a shooter";
  ShippedGame& g = *game;
  Screens& s = *screens;
  RunWatch& w = *watch;
  auto room = [&]() -> std::string {
    const WorldGenerator* gen = g.FindObject<WorldGenerator>();
    const int a = gen ? gen->activePlatformNumber : -1;
    const PlatformController* p = a >= 0 && a < int(gen->platforms.size()) ? gen->platforms[size_t(a)].Get() : nullptr;
    return p ? p->gameObject().name : "none";
  };
  // The thumb keeps the hero at the stand-off: toward the shooter when it is farther, away when nearer.
  bool shooterDown = false;
  ASSERT_TRUE(g.AdvanceUntil(
      [&] {
        if (s.Result()) return true;
        const auto* c = dynamic_cast<const EnemyController*>(shooter.enemy.Get());
        if (!c || c->enemyHP <= 0) {
          shooterDown = true;
          return true;
        }
        const glm::vec3 d = shooter.enemy->transform().position() - s.player->transform().position();
        const float dist = glm::length(glm::vec2(d.x, d.z));
        if (dist > standOff + 0.25f) g.HoldStick({d.x, d.z});
        else if (dist < standOff - 0.75f) g.HoldStick({-d.x, -d.z});
        else g.ReleaseStick();
        return false;
      },
      150))
      << "keeping a shooter's distance in the first battle (" << room() << ") for 150 s neither killed the hero nor "
      << "won; hero health " << s.player->playerHP;
  g.ReleaseStick();
  ASSERT_FALSE(shooterDown) << "the shooter in " << room() << " went down from beyond the hero's reach";
  const float shownAt = g.seconds();

  // The defeat, as the panel and the profile show it.
  ASSERT_EQ(w.finishes, Results({LevelResult::Defeat}))
      << "the hero kept out of its reach won its first battle (" << room() << ")";
  EXPECT_EQ(w.deaths, 1);
  EXPECT_GE(shownAt - w.lastDeathAt, 1.f - 1e-3f) << "the result came sooner than a second after the death";
  EXPECT_LT(shownAt - w.lastDeathAt, 1.2f);
  EXPECT_TRUE(s.Defeat());
  EXPECT_TRUE(ShippedGame::Shown(s.result->loseContainer.Get()));
  EXPECT_FALSE(ShippedGame::Shown(s.result->winContainer.Get()));
  EXPECT_FALSE(ShippedGame::Shown(s.result->rewardContainer.Get()));
  EXPECT_EQ(s.player->playerHP, 0);
  EXPECT_FALSE(s.player->canMove);
  EXPECT_TRUE(Plays(*s.player, "Die"));
  const Player* p = LiveProfile(g);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->LastLevelResult, LevelResult::Defeat);
  EXPECT_EQ(p->PlayerCurrentMission(), 1);
  EXPECT_EQ(p->PlayerAllMission(), 1);
  EXPECT_EQ(p->FindHero(HeroType::Nulk)->GetHeroProgress(), 0);

  // Restart, tapped on the panel's button.
  const std::vector<Ref<PlatformController>> before = Rooms(*s.generator);
  const int prepares = w.prepares;
  g.Tap(s.result->restartButton.Get());
  EXPECT_EQ(w.prepares, prepares + 1) << "the restart button did not prepare the level";
  ASSERT_TRUE(g.AdvanceUntil([&] { return w.starts >= 2; }, 5)) << "the restarted level never started";
  g.Advance(0.5f);  // the health bar's refill tween
  for (const auto& room : before) EXPECT_FALSE(room) << "a room of the lost level is still there";
  const std::vector<Ref<PlatformController>> after = Rooms(*s.generator);
  ASSERT_GE(after.size(), 3u);
  for (const auto& room : after) EXPECT_TRUE(room);
  EXPECT_TRUE(ShippedGame::PanelShown(s.game));
  EXPECT_FALSE(s.Result());
  ASSERT_NE(s.player->ConcreteHero(), nullptr);
  EXPECT_EQ(s.player->ConcreteHero()->heroType, HeroType::Nulk);
  EXPECT_EQ(s.player->playerHP, s.player->ConcreteHero()->heroHP);
  EXPECT_FLOAT_EQ(s.player->playerHPSlider->value(), 1.f);
  EXPECT_TRUE(ShippedGame::Shown(s.player->playerHPSlider.Get())) << "the bars stay hidden after the restart";
  EXPECT_TRUE(Plays(*s.player, "Locomotion")) << "the hero did not get up (Restore)";
  EXPECT_TRUE(s.player->canMove);
  // A restart plays the same level with the same hero and counts no new start from the mutation room.
  EXPECT_EQ(p->PlayerCurrentMission(), 1);
  EXPECT_EQ(p->PlayerAllMission(), 1);
  EXPECT_EQ(p->GetCurrentHero(), HeroType::Nulk);

  // The bot plays it again, to a victory on the same run (a try it loses too it restarts in turn).
  g.BotPlays(true);
  ASSERT_TRUE(g.AdvanceUntil([&] { return w.Victories() >= 1; }, 300)) << "the restarted level was never won";
  for (size_t i = 0; i + 1 < w.finishes.size(); ++i) EXPECT_EQ(w.finishes[i], LevelResult::Defeat);
  EXPECT_EQ(w.deaths, static_cast<int>(w.finishes.size()) - 1);
  EXPECT_EQ(w.starts, static_cast<int>(w.finishes.size()));
  EXPECT_TRUE(s.Result() && !s.Defeat());
  EXPECT_TRUE(ShippedGame::Shown(s.result->winContainer.Get()));
  EXPECT_EQ(p->PlayerCurrentMission(), 2);
  EXPECT_EQ(p->PlayerAllMission(), 1);
  EXPECT_EQ(p->FindHero(HeroType::Nulk)->GetHeroProgress(), 1);
  ASSERT_TRUE(g.AdvanceUntil([&] { return s.Menu(); }, 10)) << "the menu button did not lead back to the menu";
  EXPECT_EQ(p->PlayerCoins(), 1000);

  // Every try reports level 1, started and finished in turn: defeats, then the victory.
  std::vector<std::string> reports, expected;
  for (const auto& r : e2e::Reports(dir)) reports.push_back(r.event + " " + r.level + " " + r.result);
  for (LevelResult r : w.finishes) {
    expected.push_back("level_start 1 ");
    expected.push_back(r == LevelResult::Victory ? "level_finish 1 victory" : "level_finish 1 defeat");
  }
  EXPECT_EQ(reports, expected);

  w.Detach();
  const auto left = g.Stop();
  EXPECT_EQ(left, std::vector<std::string>{}) << "events still subscribed after the stop";
  const auto stored = e2e::StoredProfile(dir);
  EXPECT_EQ(stored.value("playerCurrentMission", 0), 2) << stored.dump();
  EXPECT_EQ(stored.value("playerCoins", 0), 1000) << stored.dump();
}

// A mutagen box in the first room: once the fight there is over the player walks into it; the carried
// hero is owned and next at once, the overlay shows it, the level is won; the mutation room shows its
// mutagen, the mutation turns the hero into it, and the next level is played and won as that hero.
TEST_F(RunScenario, AMutagenPickedUpMakesTheNextLevelPlayedAsItsHero) {
  const std::string dir = FreshDataDir("mutagen");
  // Seed 12 lays the first level out as a start room, a room with a mutagen box, the finish.
  ShippedGame g(dir, 12);
  ASSERT_TRUE(g.loaded()) << g.LoadErrorText();
  Screens s(g);
  ASSERT_TRUE(s.complete()) << "a screen or the player is missing from the scene";
  RunWatch w(g);

  g.BotPlays(true);
  ASSERT_TRUE(g.AdvanceUntil([&] { return w.starts >= 1; }, 30)) << "the first level never started";
  MutagenBoxController* box = nullptr;
  int boxRoom = -1;
  for (size_t i = 0; i < s.generator->platforms.size() && !box; ++i)
    if (PlatformController* room = s.generator->platforms[i].Get())
      if ((box = room->gameObject().GetComponentInChildren<MutagenBoxController>(true))) boxRoom = static_cast<int>(i);
  ASSERT_NE(box, nullptr) << "seed 12 no longer lays out a mutagen box in level 1 (the rooms or the generator "
                             "changed): pick a seed whose layout has one";
  ASSERT_GE(boxRoom, 1);
  const HeroType carried = box->nextHero;
  ASSERT_NE(carried, HeroType::None);
  ASSERT_NE(carried, HeroType::Nulk) << "a box never carries the hero of the level being built";
  const Player* p = LiveProfile(g);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->FindHero(carried), nullptr);
  const Hero* hero = CatalogueHero(*s.player, carried);
  ASSERT_NE(hero, nullptr);

  // Rooms before it are regular rooms fought through in order: its own fight is the boxRoom-th.
  ASSERT_TRUE(g.AdvanceUntil([&] { return w.battlesWon >= boxRoom; }, 120)) << "the box's room was never cleared";
  ASSERT_EQ(s.generator->activePlatformNumber, boxRoom);
  g.BotPlays(false);
  const bool opened = g.AdvanceUntil(
      [&] {
        const glm::vec3 d = box->transform().position() - s.player->transform().position();
        g.HoldStick({d.x, d.z});
        return ShippedGame::PanelShown(s.mutagen);
      },
      20);
  g.HoldStick({0.f, 0.f});
  ASSERT_TRUE(opened) << "walking to the box for 20 s never opened it";

  // Owned and next from the moment of the touch, before the level ends; the hero stops for the overlay.
  ASSERT_NE(p->FindHero(carried), nullptr);
  EXPECT_EQ(p->FindHero(carried)->GetHeroLevel(), 1);
  EXPECT_EQ(p->GetNextHero(), carried);
  EXPECT_EQ(p->GetCurrentHero(), HeroType::Nulk);
  EXPECT_FALSE(s.player->canMove);
  EXPECT_TRUE(ShippedGame::PanelShown(s.game)) << "the overlay stands over the game panel";
  EXPECT_EQ(s.mutagen->nextHeroText->text, hero->heroName);
  EXPECT_FALSE(ShippedGame::Shown(box->boxTransform.Get()));
  EXPECT_FALSE(box->triggerCollider->enabled());
  // The mutagen rises out of the box as a pickup, to fly to the hero.
  RewardCoinObject* pickup = nullptr;
  std::vector<RewardCoinObject*> pickups;
  for (GameObject* root : g.scene().roots()) root->GetComponentsInChildren<RewardCoinObject>(pickups);
  for (RewardCoinObject* r : pickups)
    if (r->concreteRewardType == RewardType::Mutagen && r->concreteHeroType == carried) pickup = r;
  ASSERT_NE(pickup, nullptr) << "no mutagen pickup came out of the box";

  // The bot confirms the find and wins the level (a lost try it restarts: the find stays).
  g.BotPlays(true);
  ASSERT_TRUE(g.AdvanceUntil([&] { return w.Victories() >= 1; }, 300)) << "the level with the box was never won";
  EXPECT_FALSE(ShippedGame::Shown(pickup)) << "the mutagen pickup never reached the hero";
  EXPECT_EQ(p->GetNextHero(), carried);
  EXPECT_EQ(p->FindHero(HeroType::Nulk)->GetHeroProgress(), 1) << "the level was won as Nulk";
  EXPECT_EQ(p->FindHero(carried)->GetHeroProgress(), 0);

  // The mutation room shows the carried hero's mutagen, and only it.
  ASSERT_TRUE(g.AdvanceUntil([&] { return s.Menu(); }, 10)) << "no way back to the mutation room";
  g.Step();  // the machine's old model goes at the end of the frame it was replaced in
  Transform* element = s.mutator->elementContainer.Get();
  ASSERT_NE(element, nullptr);
  ASSERT_EQ(element->childCount(), 1u);
  ASSERT_NE(hero->GetMutagenPrefab(), nullptr);
  EXPECT_EQ(element->GetChild(0)->gameObject().name, hero->GetMutagenPrefab()->name);

  // The mutation turns the player into it, and the next level is played as it.
  ASSERT_TRUE(g.AdvanceUntil([&] { return w.starts >= 2; }, 30)) << "the next level never started";
  ASSERT_NE(s.player->ConcreteHero(), nullptr);
  EXPECT_EQ(s.player->ConcreteHero()->heroType, carried);
  EXPECT_EQ(s.player->playerHP, hero->heroHP);
  EXPECT_EQ(p->GetCurrentHero(), carried);
  EXPECT_EQ(p->PlayerAllMission(), 2);
  ASSERT_TRUE(g.AdvanceUntil([&] { return w.Victories() >= 2; }, 300)) << "the level as the new hero was never won";
  EXPECT_EQ(s.player->ConcreteHero()->heroType, carried);
  EXPECT_EQ(p->PlayerAllMission(), 2) << "a restart counted as a start from the mutation room";
  EXPECT_EQ(p->FindHero(carried)->GetHeroProgress(), 1);
  EXPECT_EQ(p->FindHero(HeroType::Nulk)->GetHeroProgress(), 1);

  // The next start finds it so.
  w.Detach();
  const auto left = g.Stop();
  EXPECT_EQ(left, std::vector<std::string>{}) << "events still subscribed after the stop";
  const auto stored = e2e::StoredProfile(dir);
  EXPECT_EQ(stored.value("currentHero", 0), static_cast<int>(carried)) << stored.dump();
  EXPECT_EQ(stored.value("nextHero", 0), static_cast<int>(carried)) << stored.dump();
  EXPECT_EQ(stored.value("playerCurrentMission", 0), 3) << stored.dump();
  const nlohmann::json* entry = e2e::StoredHero(stored, carried);
  ASSERT_NE(entry, nullptr) << stored.dump();
  EXPECT_EQ(entry->value("heroProgress", -1), 1);
  // Owned heroes keep the order in which they became owned.
  EXPECT_EQ(stored["playerAvailableHeroes"][0].value("heroType", 0), static_cast<int>(HeroType::Nulk));
  EXPECT_EQ(stored["playerAvailableHeroes"][1].value("heroType", 0), static_cast<int>(carried));
}

// Three victories earn Nulk its first upgrade, bought in the hero panels; vibration is switched off in
// the settings window. The platform pauses the app (the profile is written), music goes off, the app
// resumes (nothing is written) and quits (written again). A new start on the same preference file shows
// all of it, and stopping that start unchanged writes the same text back, byte for byte.
TEST_F(RunScenario, AnUpgradeAndSettingsSurviveThePlatformsStopIntoTheNextStart) {
  const std::string dir = FreshDataDir("upgrade_settings");
  std::string paused, quit;
  {
    ShippedGame g(dir, 3);
    ASSERT_TRUE(g.loaded()) << g.LoadErrorText();
    Screens s(g);
    ASSERT_TRUE(s.complete()) << "a screen or the player is missing from the scene";
    RunWatch w(g);
    g.BotPlays(true);
    // Lost tries the bot restarts; progress comes with victories only.
    ASSERT_TRUE(g.AdvanceUntil([&] { return w.Victories() >= 3; }, 600)) << "the bot did not win 3 levels";
    g.BotPlays(false);  // the third victory's result is on screen: from here the test's finger plays
    ASSERT_TRUE(s.Result());
    g.Tap(s.result->menuButton.Get());
    ASSERT_TRUE(g.AdvanceUntil([&] { return s.Menu(); }, 10));
    const Player* p = LiveProfile(g);
    ASSERT_NE(p, nullptr);
    const int coins = p->PlayerCoins();
    EXPECT_GE(coins, 3000) << "three level rewards and any coin pickups";
    EXPECT_EQ(p->FindHero(HeroType::Nulk)->GetHeroProgress(), 3);
    EXPECT_TRUE(ShippedGame::Shown(s.main->heroAhtung.Get())) << "the main panel does not mark the possible upgrade";

    // The upgrade: heroes button, Nulk's tile, the upgrade button.
    g.Tap(s.main->heroesButton.Get());
    ASSERT_TRUE(ShippedGame::PanelShown(s.heroes));
    ASSERT_EQ(s.heroes->heroViewers.size(), 9u);
    HeroViewer* tile = s.heroes->heroViewers[0].Get();
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->heroLevel->text, "1");
    EXPECT_EQ(tile->heroProgress->text, "3/3");
    EXPECT_TRUE(ShippedGame::Shown(tile->heroAhtung.Get()));
    g.Tap(tile->openHeroButton.Get());
    ASSERT_TRUE(ShippedGame::PanelShown(s.heroInfo)) << "Nulk's tile did not open the hero information";
    EXPECT_EQ(s.heroInfo->upgradeCostText->text, "500");
    ASSERT_TRUE(s.heroInfo->upgradeButton->interactable);
    g.Tap(s.heroInfo->upgradeButton.Get());
    EXPECT_EQ(p->PlayerCoins(), coins - 500);
    EXPECT_EQ(p->FindHero(HeroType::Nulk)->GetHeroLevel(), 2);
    EXPECT_EQ(p->FindHero(HeroType::Nulk)->GetHeroProgress(), 0);
    EXPECT_EQ(s.heroInfo->progressText->text, "0/4");
    EXPECT_EQ(s.heroInfo->upgradeCostText->text, "1000");
    EXPECT_FALSE(s.heroInfo->upgradeButton->interactable) << "a second upgrade is offered without the progress";
    EXPECT_EQ(tile->heroLevel->text, "2") << "the tile under the panel was not refreshed";
    EXPECT_EQ(tile->heroProgress->text, "0/4");
    EXPECT_FALSE(ShippedGame::Shown(tile->heroAhtung.Get()));
    g.Tap(s.heroInfo->closeButton.Get());
    EXPECT_FALSE(ShippedGame::PanelShown(s.heroInfo));
    EXPECT_TRUE(ShippedGame::PanelShown(s.heroes));
    g.Tap(s.heroes->closeButton.Get());
    ASSERT_TRUE(g.AdvanceUntil([&] { return s.Menu(); }, 2)) << "closing the heroes panel did not return to the menu";

    // Vibration off, saved in the settings window.
    InfoBarController& bar = *s.infoBar;
    g.Tap(bar.settingsButton.Get());
    g.Advance(0.5f);
    ASSERT_TRUE(ShippedGame::Shown(bar.settingsPanel.Get()));
    ASSERT_TRUE(bar.vibrationButton->isOn());
    g.Tap(bar.vibrationButton.Get());
    EXPECT_FALSE(bar.vibrationButton->isOn());
    g.Tap(bar.saveButton.Get());
    g.Advance(0.5f);
    EXPECT_FALSE(ShippedGame::Shown(bar.settingsPanel.Get()));
    EXPECT_FALSE(p->IsVibrationOn());
    EXPECT_FALSE(VibrationController::CanVibration);
    EXPECT_TRUE(e2e::StoredProfileText(dir).empty()) << "something other than the platform's stop wrote the profile";

    // Pause writes the profile; resume does not, nor does the settings window.
    g.Pause(true);
    paused = e2e::StoredProfileText(dir);
    const auto atPause = nlohmann::json::parse(paused, nullptr, false);
    ASSERT_TRUE(atPause.is_object()) << "the pause wrote no readable profile";
    EXPECT_EQ(atPause.value("playerCoins", 0), coins - 500);
    EXPECT_EQ(atPause.value("playerCurrentMission", 0), 4);
    EXPECT_EQ(atPause.value("isVibrationOn", true), false);
    ASSERT_NE(e2e::StoredHero(atPause, HeroType::Nulk), nullptr);
    EXPECT_EQ(e2e::StoredHero(atPause, HeroType::Nulk)->value("heroLevel", 0), 2);
    // Music goes off while the app is away (its frames still run here), so the resume has something new
    // it could wrongly write.
    g.Tap(bar.settingsButton.Get());
    g.Advance(0.5f);
    g.Tap(bar.musicButton.Get());
    g.Tap(bar.saveButton.Get());
    g.Advance(0.5f);
    EXPECT_FALSE(p->IsMusicOn());
    EXPECT_FALSE(SoundManager::CanPlayMusic);
    g.Pause(false);
    g.Advance(0.5f);
    EXPECT_EQ(e2e::StoredProfileText(dir), paused) << "the resume or the settings window wrote the profile";

    w.Detach();
    const auto left = g.Stop();
    EXPECT_EQ(left, std::vector<std::string>{}) << "events still subscribed after the stop";
    quit = e2e::StoredProfileText(dir);
    const auto atQuit = nlohmann::json::parse(quit, nullptr, false);
    ASSERT_TRUE(atQuit.is_object());
    EXPECT_EQ(atQuit.value("isMusicOn", true), false);
    EXPECT_EQ(atQuit.value("isVibrationOn", true), false);
    EXPECT_EQ(atQuit.value("isSoundOn", false), true);
  }

  // The next start: a new process's switches are on until its profile loads.
  SoundManager::CanPlayMusic = SoundManager::CanPlaySounds = VibrationController::CanVibration = true;
  ShippedGame g(dir, 99);
  ASSERT_TRUE(g.loaded()) << g.LoadErrorText();
  Screens s(g);
  ASSERT_TRUE(g.AdvanceUntil([&] { return s.Menu(); }, 10)) << "the next start never reached the menu";
  const Player* p = LiveProfile(g);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->FindHero(HeroType::Nulk)->GetHeroLevel(), 2);
  EXPECT_FALSE(p->IsMusicOn());
  EXPECT_FALSE(p->IsVibrationOn());
  EXPECT_FALSE(SoundManager::CanPlayMusic);
  EXPECT_TRUE(SoundManager::CanPlaySounds);
  EXPECT_FALSE(VibrationController::CanVibration);
  EXPECT_FALSE(ShippedGame::Shown(s.main->heroAhtung.Get())) << "no upgrade is possible any more";
  g.Tap(s.main->heroesButton.Get());
  ASSERT_TRUE(ShippedGame::PanelShown(s.heroes));
  EXPECT_EQ(s.heroes->heroViewers[0]->heroLevel->text, "2");
  EXPECT_EQ(s.heroes->heroViewers[0]->heroProgress->text, "0/4");
  g.Tap(s.heroes->closeButton.Get());
  g.Tap(s.infoBar->settingsButton.Get());
  g.Advance(0.5f);
  EXPECT_FALSE(s.infoBar->musicButton->isOn());
  EXPECT_TRUE(s.infoBar->soundButton->isOn());
  EXPECT_FALSE(s.infoBar->vibrationButton->isOn());
  g.Tap(s.infoBar->closeSettingsButton.Get());
  const auto left = g.Stop();
  EXPECT_EQ(left, std::vector<std::string>{}) << "events still subscribed after the stop";
  EXPECT_EQ(e2e::StoredProfileText(dir), quit) << "a start that changed nothing wrote another text";
}
