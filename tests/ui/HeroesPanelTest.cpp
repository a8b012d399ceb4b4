// The heroes grid and the hero-information panel: tiles of a new profile, opening an owned hero, the
// upgrade at 500 coins per level, the marker, closing both panels, and wiring that never stacks.
#include <set>

#include <gtest/gtest.h>

#include "BarAndHeroesWorld.h"
#include "platform/tween/Tween.h"
#include "profile/PlayerJson.h"
#include "profile/ProfileLimits.h"

namespace {

// The grid shown the way the main panel's heroes button asks for it.
struct HeroesScreen : BarAndHeroesWorld {
  HeroesScreen() {
    Alone(UIPanelType::HeroesPanel);
    Step();
  }
  // Tile i's marker, level label and bar.
  RectTransform* Marker(size_t i) const { return Tile(i)->heroAhtung.Get(); }
  bool LevelShown(size_t i) const { return Visible(Tile(i)->heroLevel.Get()); }
  bool BarShown(size_t i) const { return Visible(Tile(i)->heroSlider.Get()); }
  bool MarkerShown(size_t i) const { return Visible(Marker(i)); }
  // Whether the marker leaves its rest place within a second (the shake is running).
  bool Shakes(RectTransform* marker) {
    const glm::vec2 rest = marker->anchoredPosition();
    float moved = 0.f;
    for (int i = 0; i < 60; ++i) {
      Step();
      moved = std::max(moved, glm::length(marker->anchoredPosition() - rest));
    }
    return moved > 0.5f;
  }
};

TEST(HeroesPanel, NewProfileShowsNineTilesWithOnlyNulkOwned) {
  HeroesScreen s;
  EXPECT_TRUE(s.HeroesVisible());
  ASSERT_EQ(s.heroes->heroViewers.size(), 9u);
  ASSERT_EQ(s.grid->transform().childCount(), 9u);
  std::set<float> columns, rows;
  for (size_t i = 0; i < 9; ++i) {
    HeroViewer* tile = s.Tile(i);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(&tile->transform(), s.grid->transform().GetChild(i)) << "tiles in creation order";
    EXPECT_EQ(tile->BoundHeroType(), static_cast<HeroType>(i + 1));
    const glm::vec2 c = BarAndHeroesWorld::Centre(tile->gameObject().GetComponent<RectTransform>());
    columns.insert(std::round(c.x));
    rows.insert(std::round(c.y));
    EXPECT_FALSE(s.MarkerShown(i)) << "tile " << i;
  }
  EXPECT_EQ(columns.size(), 3u) << "three columns";
  EXPECT_EQ(rows.size(), 3u) << "three rows";

  HeroViewer* nulk = s.Tile(0);
  EXPECT_EQ(nulk->concreteHero, s.player().FindHero(HeroType::Nulk));
  EXPECT_TRUE(s.LevelShown(0));
  EXPECT_TRUE(s.BarShown(0));
  EXPECT_FALSE(s.Visible(nulk->lockImage.Get()));
  EXPECT_EQ(nulk->heroLevel->text, "1");
  EXPECT_EQ(nulk->heroProgress->text, "0/3");
  EXPECT_FLOAT_EQ(nulk->heroSlider->value(), 0.f);
  EXPECT_EQ(nulk->heroIcon->sprite.Get(), s.portrait);

  for (size_t i = 1; i < 9; ++i) {
    HeroViewer* tile = s.Tile(i);
    EXPECT_EQ(tile->concreteHero, nullptr) << "tile " << i;
    EXPECT_FALSE(s.LevelShown(i)) << "tile " << i;
    EXPECT_FALSE(s.BarShown(i)) << "tile " << i;
    EXPECT_TRUE(s.Visible(tile->lockImage.Get())) << "the template's lock stays";
    EXPECT_EQ(tile->heroIcon->sprite.Get(), s.notOwned) << "tile " << i;
  }
}

TEST(HeroesPanel, OnlyAnOwnedHerosTileOpensTheInformationPanelOverTheGrid) {
  HeroesScreen s;
  // Thor is not owned, the ninth tile stands for no hero: sound and buzz only.
  for (size_t i : {size_t{1}, size_t{8}}) {
    const int clicks = s.recorder->Sounds(SoundType::ButtonClick);
    const size_t buzzes = s.Vibrations();
    s.Tap(s.Tile(i));
    s.Step();
    EXPECT_FALSE(s.InfoVisible()) << "tile " << i;
    EXPECT_EQ(s.container.HeroTypeFromHeroPanel, HeroType::None);
    EXPECT_EQ(s.recorder->Sounds(SoundType::ButtonClick), clicks + 1);
    EXPECT_EQ(s.Vibrations(), buzzes + 1);
  }
  s.Tap(s.Tile(0));
  s.Step();
  EXPECT_EQ(s.container.HeroTypeFromHeroPanel, HeroType::Nulk);
  EXPECT_TRUE(s.InfoVisible());
  EXPECT_TRUE(s.HeroesVisible()) << "shown along, the grid stays";
  EXPECT_TRUE(s.BarVisible()) << "an along request leaves the bar as it was";
  EXPECT_EQ(s.infoName->text, "Nulk");
  EXPECT_EQ(s.infoPortrait->sprite.Get(), s.portrait);
  EXPECT_EQ(s.infoElement->sprite.Get(), s.mutagen);
  EXPECT_EQ(s.infoLevel->text, "1");
  EXPECT_EQ(s.infoProgress->text, "0/3");
  EXPECT_EQ(s.infoCost->text, "500");
  EXPECT_FALSE(s.Visible(s.infoAhtung));
  EXPECT_FALSE(s.infoUpgrade->interactable);
  EXPECT_FALSE(s.infoParticle->gameObject().activeSelf());

  // Closing the information panel leaves the grid; closing the grid goes back to the room.
  s.Tap(s.infoClose);
  s.Step();
  EXPECT_FALSE(s.InfoVisible());
  EXPECT_TRUE(s.HeroesVisible());
  EXPECT_EQ(s.recorder->mutationRoomTrips, 0);
  s.Tap(s.heroesClose);
  s.Step();
  EXPECT_EQ(s.recorder->mutationRoomTrips, 1);
  EXPECT_FALSE(s.HeroesVisible()) << "the main panel is shown alone";
  EXPECT_TRUE(s.BarVisible());
}

// Progress points and coins before the information panel opens, and what it then offers.
struct OfferCase {
  int progress;
  int coins;
  bool marker;
  bool interactable;
};

TEST(HeroesPanel, TheUpgradeIsOfferedWithEnoughPointsAndPaidForWithFiveHundredPerLevel) {
  const OfferCase cases[] = {
      {0, 5000, false, false},  // not enough points, whatever the coins
      {2, 5000, false, false},
      {3, 400, true, false},  // points enough, coins short
      {3, 499, true, false},
      {3, 500, true, true},
      {4, 500, true, true},  // more points than needed: the bar is simply full
  };
  for (const OfferCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "progress " << c.progress << ", coins " << c.coins);
    HeroesScreen s;
    for (int i = 0; i < c.progress; ++i) s.nulk().ProgressHero();
    s.player().ChangeCoins(c.coins);
    s.Alone(UIPanelType::HeroesPanel);  // the grid is filled on every show
    s.Step();
    EXPECT_EQ(s.MarkerShown(0), c.marker);
    if (c.marker) {
      EXPECT_TRUE(s.Shakes(s.Marker(0)));
    }
    EXPECT_EQ(s.Tile(0)->heroProgress->text, std::to_string(c.progress) + "/3");
    EXPECT_FLOAT_EQ(s.Tile(0)->heroSlider->value(), std::min(1.f, c.progress / 3.f));
    s.Tap(s.Tile(0));
    s.Step();
    ASSERT_TRUE(s.InfoVisible());
    EXPECT_EQ(s.infoCost->text, "500");
    EXPECT_EQ(s.Visible(s.infoAhtung), c.marker);
    EXPECT_EQ(s.infoUpgrade->interactable, c.interactable);
    // A tap on a disabled upgrade button buys nothing.
    s.Tap(s.infoUpgrade);
    s.Step();
    EXPECT_EQ(s.nulk().GetHeroLevel(), c.interactable ? 2 : 1);
    EXPECT_EQ(s.player().PlayerCoins(), c.interactable ? c.coins - 500 : c.coins);
    EXPECT_EQ(s.recorder->Sounds(SoundType::Upgrade), c.interactable ? 1 : 0);
  }
}

// A stored level can price an upgrade past what 32 bits hold; the price stays exact and out of reach of
// any balance below it, and the one that matches it exactly pays it.
TEST(HeroesPanel, AnUpgradeIsNeverAffordableWithFewerCoinsThanItsPrice) {
  struct Case {
    int level;
    int coins;
    const char* price;
    bool affordable;
  };
  const Case cases[] = {
      {4294968, 0, "2147484000", false},  // 500 x level wraps to a negative int
      {4294968, ProfileLimits::kMaxCoins, "2147484000", false},
      {ProfileLimits::kMaxCount, ProfileLimits::kMaxCoins, "500000000000", false},
      {4000000, ProfileLimits::kMaxCoins, "2000000000", true},
      {4000000, ProfileLimits::kMaxCoins - 1, "2000000000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", coins " << c.coins);
    HeroesScreen s;
    const std::string level = std::to_string(c.level);
    PlayerReadResult read = PlayerJson::Read(
        R"({"playerCoins":)" + std::to_string(c.coins) + R"(,"playerAvailableHeroes":[{"heroType":1,"heroLevel":)" +
        level + R"(,"heroProgress":)" + std::to_string(ProfileLimits::kMaxCount) +
        R"(}],"currentHero":1,"nextHero":1,"playerCurrentMission":3,"playerAllMission":2,"playerExp":0,)"
        R"("isMusicOn":true,"isSoundOn":true,"isVibrationOn":true})");
    ASSERT_TRUE(read.complete) << read.problems;
    s.player() = std::move(read.player);
    const bool canUpgrade = s.nulk().CanUpgradeHero();
    s.Alone(UIPanelType::HeroesPanel);
    s.Step();
    s.Tap(s.Tile(0));
    s.Step();
    ASSERT_TRUE(s.InfoVisible());
    EXPECT_EQ(s.infoCost->text, c.price);
    EXPECT_EQ(s.infoUpgrade->interactable, c.affordable && canUpgrade);
    s.Tap(s.infoUpgrade);
    s.Step();
    const bool bought = c.affordable && canUpgrade;
    EXPECT_EQ(s.player().PlayerCoins(), bought ? 0 : c.coins);
    EXPECT_EQ(s.nulk().GetHeroLevel(), bought ? c.level + 1 : c.level);
  }
}

TEST(HeroesPanel, UpgradingWithSixHundredCoinsRefreshesThePanelAndTheTileAndSwellsThePortrait) {
  HeroesScreen s;
  for (int i = 0; i < 3; ++i) s.nulk().ProgressHero();
  s.player().ChangeCoins(600);
  s.Alone(UIPanelType::HeroesPanel);
  s.Step();
  s.Tap(s.Tile(0));
  s.Step();
  ASSERT_TRUE(s.infoUpgrade->interactable);
  const size_t buzzes = s.Vibrations();

  s.Tap(s.infoUpgrade);
  // At once, before any frame: profile, panel and the tile under it.
  EXPECT_EQ(s.player().PlayerCoins(), 100);
  EXPECT_EQ(s.nulk().GetHeroLevel(), 2);
  EXPECT_EQ(s.nulk().GetHeroProgress(), 0);
  EXPECT_EQ(s.infoLevel->text, "2");
  EXPECT_EQ(s.infoProgress->text, "0/4");
  EXPECT_EQ(s.infoCost->text, "1000");
  EXPECT_FALSE(s.Visible(s.infoAhtung));
  EXPECT_FALSE(s.infoUpgrade->interactable);
  EXPECT_EQ(s.Tile(0)->heroLevel->text, "2");
  EXPECT_EQ(s.Tile(0)->heroProgress->text, "0/4");
  EXPECT_FLOAT_EQ(s.Tile(0)->heroSlider->value(), 0.f);
  EXPECT_FALSE(s.MarkerShown(0));
  EXPECT_EQ(s.counter->text, "$100") << "the bar's counter follows the coins";
  EXPECT_EQ(s.recorder->Sounds(SoundType::Upgrade), 1);
  EXPECT_EQ(s.Vibrations(), buzzes + 1);
  EXPECT_TRUE(s.infoParticle->gameObject().activeSelf());
  EXPECT_TRUE(s.infoParticle->isPlaying());

  // The portrait swells to 1.3 in T and comes back to 1 in T; the effect goes at the turn.
  Transform& portrait = s.infoPortrait->transform();
  float peak = 0.f;
  float scaleWhenEffectWent = 0.f;
  for (int i = 0; i < static_cast<int>(2.f * s.T() * 60.f) + 4; ++i) {
    const bool effectBefore = s.infoParticle->gameObject().activeSelf();
    s.Step();
    const float scale = portrait.localScale().x;
    peak = std::max(peak, scale);
    if (effectBefore && !s.infoParticle->gameObject().activeSelf()) scaleWhenEffectWent = scale;
  }
  EXPECT_NEAR(peak, 1.3f, 1e-3f);
  EXPECT_NEAR(scaleWhenEffectWent, 1.3f, 1e-3f) << "the effect plays while swelling and goes at the turn";
  EXPECT_NEAR(portrait.localScale().x, 1.f, 1e-4f);
  EXPECT_FALSE(s.infoParticle->gameObject().activeSelf());
  EXPECT_FALSE(Tween::IsTweening(portrait));
}

TEST(HeroesPanel, ManyShowsLeaveOneHandlerPerButtonAndOneRefreshPerUpgrade) {
  HeroesScreen s;
  for (int i = 0; i < 3; ++i) s.nulk().ProgressHero();
  s.player().ChangeCoins(5000);
  for (int i = 0; i < 12; ++i) {
    s.Alone(UIPanelType::HeroesPanel);
    if (i % 3 == 0) s.Alone(UIPanelType::HeroesPanel);  // shown again while visible
    s.Step();
    s.Tap(s.Tile(0));
    s.Step();
    s.Tap(s.infoClose);
    s.Alone(UIPanelType::Main);
    s.Step();
  }
  s.Alone(UIPanelType::HeroesPanel);
  s.Step();
  // Nine tiles and the information panel, each subscribed once.
  EXPECT_EQ(PlayerHero::UpgradeHeroAction.HandlerCount(), 10u);
  EXPECT_EQ(s.heroesClose->onClick.listenerCount(), 1u);
  EXPECT_EQ(s.infoClose->onClick.listenerCount(), 1u);
  EXPECT_EQ(s.infoUpgrade->onClick.listenerCount(), 1u);
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(s.Tile(i)->openHeroButton->onClick.listenerCount(), 1u);
  EXPECT_EQ(s.heroes->heroViewers.size(), 9u) << "the tiles are made once";
  EXPECT_EQ(s.grid->transform().childCount(), 9u);

  // The marker returns to its place once the grid hides, however often its shake was restarted.
  RectTransform* marker = s.Marker(0);
  s.Alone(UIPanelType::Main);
  const glm::vec2 rest = marker->anchoredPosition();
  s.Advance(0.5f);
  EXPECT_EQ(marker->anchoredPosition(), rest);
  EXPECT_FALSE(Tween::IsTweening(marker));

  // One tap on each button does its work once.
  s.Alone(UIPanelType::HeroesPanel);
  s.Step();
  const int clicks = s.recorder->Sounds(SoundType::ButtonClick);
  s.Tap(s.Tile(0));
  EXPECT_EQ(s.recorder->Sounds(SoundType::ButtonClick), clicks + 1);
  s.Tap(s.infoUpgrade);
  EXPECT_EQ(s.player().PlayerCoins(), 4500);
  EXPECT_EQ(s.recorder->Sounds(SoundType::Upgrade), 1);
  s.Tap(s.infoClose);
  s.Tap(s.heroesClose);
  EXPECT_EQ(s.recorder->mutationRoomTrips, 1);
}

TEST(HeroesPanel, TheGridShowsWhatChangedSinceItWasLastShown) {
  HeroesScreen s;
  s.Alone(UIPanelType::Main);
  // During a level: a mutagen box gives Thor, and Nulk wins enough levels for an upgrade.
  s.player().AddHero(HeroType::Thor, UnlockType::Starting);
  for (int i = 0; i < 3; ++i) s.nulk().ProgressHero();
  s.Alone(UIPanelType::HeroesPanel);
  s.Step();
  EXPECT_TRUE(s.LevelShown(1));
  EXPECT_TRUE(s.BarShown(1));
  EXPECT_EQ(s.Tile(1)->heroLevel->text, "1");
  EXPECT_EQ(s.Tile(1)->heroIcon->sprite.Get(), s.portrait);
  EXPECT_TRUE(s.MarkerShown(0));
  EXPECT_FALSE(s.MarkerShown(1));
  s.Tap(s.Tile(1));
  s.Step();
  EXPECT_TRUE(s.InfoVisible());
  EXPECT_EQ(s.infoName->text, "Thor");
  EXPECT_FALSE(s.MarkerShown(8));
}

TEST(HeroesPanel, AnUpgradeWhileTheGridIsHiddenReachesOnlyTheInformationPanel) {
  HeroesScreen s;
  s.Alone(UIPanelType::Main);
  ASSERT_FALSE(s.HeroesVisible());
  // Hidden tiles are not subscribed; the panel refreshes with nothing owned to show and offers nothing.
  EXPECT_EQ(PlayerHero::UpgradeHeroAction.HandlerCount(), 1u);
  for (int i = 0; i < 3; ++i) s.nulk().ProgressHero();
  s.nulk().UpgradeHero();
  EXPECT_FALSE(s.infoUpgrade->interactable);
  EXPECT_EQ(s.Tile(0)->heroLevel->text, "1") << "refilled on the next show, not before";
  s.Alone(UIPanelType::HeroesPanel);
  EXPECT_EQ(s.Tile(0)->heroLevel->text, "2");
}

}  // namespace
