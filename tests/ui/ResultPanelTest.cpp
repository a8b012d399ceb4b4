// The result screen: its content per LastLevelResult, the reward credited once after a victory, restart
// after a defeat, and one handler per button however often it is shown.
#include "ScreensFixture.h"

namespace {

class ResultPanelTest : public ScreensTest {
 protected:
  void ShowResult(LevelResult r) {
    storage.ConcretePlayer().LastLevelResult = r;
    Alone(UIPanelType::LevelResult);
  }
  int Coins() const { return storage.ConcretePlayer().PlayerCoins(); }
};

struct ContentCase {
  LevelResult result;
  bool win, lose, restart, menu, reward;
};

TEST_F(ResultPanelTest, ContentFollowsTheLastLevelResult) {
  BuildScreens();
  const ContentCase cases[] = {
      {LevelResult::Victory, true, false, false, true, true},
      {LevelResult::Defeat, false, true, true, true, false},
      {LevelResult::Skip, true, false, false, true, false},
      {static_cast<LevelResult>(7), true, false, false, true, false},  // any other value reads as a skip
      {LevelResult::Victory, true, false, false, true, true},          // and back: nothing left over
  };
  for (const ContentCase& c : cases) {
    SCOPED_TRACE(int(c.result));
    ShowResult(c.result);
    EXPECT_TRUE(Shown(ui.result));
    EXPECT_EQ(Active(ui.result->winContainer.Get()), c.win);
    EXPECT_EQ(Active(ui.result->loseContainer.Get()), c.lose);
    EXPECT_EQ(Active(ui.result->restartButton.Get()), c.restart);
    EXPECT_EQ(Active(ui.result->menuButton.Get()), c.menu);
    EXPECT_EQ(Active(ui.result->rewardContainer.Get()), c.reward);
    if (c.reward) {
      EXPECT_EQ(ui.result->rewardText->text, "1000");
    }
  }
}

// The reward line is a plain decimal, unlike the coin counter.
TEST_F(ResultPanelTest, TheRewardIsAPlainDecimal) {
  BuildScreens();
  for (auto [reward, text] : {std::pair{1250, "1250"}, std::pair{0, "0"}, std::pair{1000000, "1000000"}}) {
    game.gameBaseParameters.levelReward = reward;
    ShowResult(LevelResult::Victory);
    EXPECT_EQ(ui.result->rewardText->text, text);
  }
}

TEST_F(ResultPanelTest, TheMenuButtonAfterAVictoryCreditsTheRewardOnceThenGoesToTheRoom) {
  BuildScreens();
  storage.ConcretePlayer().ChangeCoins(200);
  ShowResult(LevelResult::Victory);
  rec.Clear();
  Tap(ui.result->menuButton.Get());
  EXPECT_EQ(rec.log, (std::vector<std::string>{"money animation", "coins", "sound ButtonClick", "GoToMutationRoom"}));
  EXPECT_EQ(Coins(), 1200);
  EXPECT_EQ(Vibrations30(), 1);

  // Pressed again before the panel goes (nothing here hides it): no second reward.
  Tap(ui.result->menuButton.Get());
  EXPECT_EQ(Coins(), 1200);
  EXPECT_EQ(rec.Count("coins"), 1);
  EXPECT_EQ(rec.Count("money animation"), 1);
  EXPECT_EQ(rec.Count("GoToMutationRoom"), 2);

  // The next victory pays again.
  ShowResult(LevelResult::Victory);
  Tap(ui.result->menuButton.Get());
  EXPECT_EQ(Coins(), 2200);
  EXPECT_EQ(rec.Count("money animation"), 2);
}

TEST_F(ResultPanelTest, AfterADefeatOrSkipTheMenuButtonPaysNothing) {
  BuildScreens();
  for (LevelResult r : {LevelResult::Defeat, LevelResult::Skip}) {
    SCOPED_TRACE(int(r));
    ShowResult(r);
    rec.Clear();
    Tap(ui.result->menuButton.Get());
    EXPECT_EQ(rec.log, (std::vector<std::string>{"sound ButtonClick", "GoToMutationRoom"}));
    EXPECT_EQ(Coins(), 0);
  }
}

TEST_F(ResultPanelTest, RestartAfterADefeatPreparesTheLevel) {
  BuildScreens();
  ShowResult(LevelResult::Defeat);
  rec.Clear();
  Tap(ui.result->restartButton.Get());
  EXPECT_EQ(rec.log, (std::vector<std::string>{"sound ButtonClick", "LevelPrepare"}));
  EXPECT_EQ(Vibrations30(), 1);
  EXPECT_EQ(Coins(), 0);
}

// Wiring runs at every Show(): still exactly one handler per button after many.
TEST_F(ResultPanelTest, ManyShowsLeaveOneHandlerPerButton) {
  BuildScreens();
  for (int i = 0; i < 7; ++i) ShowResult(i % 2 ? LevelResult::Victory : LevelResult::Defeat);
  EXPECT_EQ(ui.result->restartButton->onClick.listenerCount(), 1u);
  EXPECT_EQ(ui.result->menuButton->onClick.listenerCount(), 1u);
  rec.Clear();
  Tap(ui.result->restartButton.Get());
  EXPECT_EQ(rec.Count("LevelPrepare"), 1);
  ShowResult(LevelResult::Victory);
  rec.Clear();
  Tap(ui.result->menuButton.Get());
  EXPECT_EQ(rec.Count("GoToMutationRoom"), 1);
  EXPECT_EQ(Coins(), 1000);
}

}  // namespace
