// The main screen: tap to play starts the mutation and hides both buttons until the next Show(), the
// heroes button asks for the heroes panel, and the badge shakes, once, exactly while an upgrade is
// affordable.
#include "ScreensFixture.h"
#include "platform/tween/Tween.h"

namespace {

class MainPanelTest : public ScreensTest {
 protected:
  void MakeUpgradeable() {
    // Nulk at level 1 needs 3 progress points.
    for (int i = 0; i < 3; ++i) storage.ConcretePlayer().ProgressHero();
    ASSERT_TRUE(storage.ConcretePlayer().CanUpgradeAnyHero());
  }
  RectTransform* Badge() { return ui.main->heroAhtung.Get(); }
};

TEST_F(MainPanelTest, TapToPlayStartsTheMutationAndHidesBothButtonsUntilTheNextShow) {
  BuildScreens();
  Alone(UIPanelType::Main);
  ASSERT_TRUE(Shown(ui.main));
  rec.Clear();
  Tap(ui.main->tapToPlayButton.Get());
  EXPECT_EQ(rec.log, (std::vector<std::string>{"sound Start", "StartMutation"}));
  EXPECT_EQ(Vibrations30(), 1);
  EXPECT_FALSE(Active(ui.main->tapToPlayButton.Get()));
  EXPECT_FALSE(Active(ui.main->heroesButton.Get()));
  EXPECT_TRUE(Shown(ui.main)) << "the panel itself stays";

  // A second tap where the button was hits nothing.
  Tap(ui.main->tapToPlayButton.Get());
  w.Advance(1.f);
  EXPECT_EQ(rec.Count("StartMutation"), 1);
  EXPECT_FALSE(Active(ui.main->tapToPlayButton.Get()));

  Alone(UIPanelType::Main);
  EXPECT_TRUE(Active(ui.main->tapToPlayButton.Get()));
  EXPECT_TRUE(Active(ui.main->heroesButton.Get()));
}

TEST_F(MainPanelTest, TheHeroesButtonAsksForTheHeroesPanelAlone) {
  BuildScreens();
  Alone(UIPanelType::Main);
  rec.Clear();
  Tap(ui.main->heroesButton.Get());
  EXPECT_EQ(rec.log, (std::vector<std::string>{"sound ButtonClick", "alone HeroesPanel"}));
  EXPECT_EQ(Vibrations30(), 1);
  // No heroes panel in this canvas: the request hides every panel, the main one included.
  EXPECT_FALSE(Shown(ui.main));
}

// Wiring runs once, at creation; showing the panel many times leaves one handler on each button.
TEST_F(MainPanelTest, ManyShowsLeaveOneHandlerPerButton) {
  BuildScreens();
  for (int i = 0; i < 6; ++i) Alone(UIPanelType::Main);
  EXPECT_EQ(ui.main->tapToPlayButton->onClick.listenerCount(), 1u);
  EXPECT_EQ(ui.main->heroesButton->onClick.listenerCount(), 1u);
  rec.Clear();
  Tap(ui.main->heroesButton.Get());
  EXPECT_EQ(rec.Count("alone HeroesPanel"), 1);
  Alone(UIPanelType::Main);
  Tap(ui.main->tapToPlayButton.Get());
  EXPECT_EQ(rec.Count("StartMutation"), 1);
}

TEST_F(MainPanelTest, WithNoUpgradeTheBadgeIsHiddenAndStill) {
  BuildScreens();
  const glm::vec2 rest = Badge()->anchoredPosition();
  Alone(UIPanelType::Main);
  EXPECT_FALSE(Badge()->gameObject().activeSelf());
  EXPECT_FALSE(Tween::IsTweening(Badge()));
  w.Advance(0.5f);
  EXPECT_EQ(Badge()->anchoredPosition(), rest);
}

// Every Show() replaces the badge's shake: one shake runs however often the panel is shown, it stays
// within its strength of the badge's place, and stopping it puts the badge back exactly.
TEST_F(MainPanelTest, BadgeShakesNeverPileUpAndStopOnTheBadgesPlace) {
  MakeUpgradeable();
  BuildScreens();
  const glm::vec2 rest = Badge()->anchoredPosition();
  Alone(UIPanelType::Main);
  ASSERT_TRUE(Badge()->gameObject().activeInHierarchy());
  ASSERT_TRUE(Tween::IsTweening(Badge()));
  float maxOffset = 0.f;
  for (int show = 0; show < 8; ++show) {
    for (int f = 0; f < 23; ++f) {  // stopped at a different point of the shake each time
      w.Step();
      maxOffset = std::max(maxOffset, glm::length(Badge()->anchoredPosition() - rest));
    }
    Alone(UIPanelType::Main);
    EXPECT_EQ(Badge()->anchoredPosition(), rest) << "a new shake starts from the badge's place";
  }
  EXPECT_GT(maxOffset, 1.f) << "it does shake";
  EXPECT_LE(maxOffset, MainPanelController::kAhtungShakeStrength + 1e-3f) << "one shake's strength, not several";
  // Endless: still running after many seconds.
  w.Advance(5.f);
  EXPECT_TRUE(Tween::IsTweening(Badge()));
  EXPECT_EQ(Tween::Kill(Badge()), 1) << "exactly one shake runs";
}

TEST_F(MainPanelTest, TheBadgeStopsWhenThePanelGoesInactiveOrNothingIsUpgradeable) {
  MakeUpgradeable();
  BuildScreens();
  const glm::vec2 rest = Badge()->anchoredPosition();
  Alone(UIPanelType::Main);
  w.Advance(0.37f);
  ui.main->gameObject().SetActive(false);
  EXPECT_FALSE(Tween::IsTweening(Badge()));
  EXPECT_EQ(Badge()->anchoredPosition(), rest);
  ui.main->gameObject().SetActive(true);

  // The upgrade was bought meanwhile: the next Show() hides the badge and leaves it still.
  Alone(UIPanelType::Main);
  ASSERT_TRUE(Tween::IsTweening(Badge()));
  w.Advance(0.2f);
  storage.ConcretePlayer().FindHero(HeroType::Nulk)->UpgradeHero();
  ASSERT_FALSE(storage.ConcretePlayer().CanUpgradeAnyHero());
  Alone(UIPanelType::Main);
  EXPECT_FALSE(Badge()->gameObject().activeSelf());
  EXPECT_FALSE(Tween::IsTweening(Badge()));
  EXPECT_EQ(Badge()->anchoredPosition(), rest);
}

}  // namespace
