// The screens in the game flow: the game-flow controller's requests move through the panels from the
// loading bar to the result and back, and a won level pays its reward once.
#include "ScreensFixture.h"

namespace {

class ScreensFlowTest : public ScreensTest {
 protected:
  std::vector<InterfacePanel*> Panels() {
    return {ui.promo, ui.main, ui.game, ui.result, ui.mutatorBox};
  }
  // Which of the five panels are shown, as a string of 0 / 1 in builder order.
  std::string Visible() {
    std::string s;
    for (InterfacePanel* p : Panels()) s += Shown(p) ? '1' : '0';
    return s;
  }
};

TEST_F(ScreensFlowTest, APlayedLevelMovesThroughThePanels) {
  BuildScreens();
  ui.promo->fillingTime = 0.5f;
  GameObject* flow = w.scene().CreateGameObject("GameManager");
  flow->SetActive(false);
  flow->AddComponent<GameManager>()->playerStorageSO.Set(&storage);
  flow->SetActive(true);

  w.Step();  // GameManager's Start raises the game start: the promo panel
  EXPECT_EQ(Visible(), "10000");
  ASSERT_TRUE(w.AdvanceUntil([&] { return Shown(ui.main); }, 1.f));
  EXPECT_EQ(Visible(), "01000");
  EXPECT_EQ(rec.Count("PlayerLoaded"), 1);

  Tap(ui.main->tapToPlayButton.Get());
  EXPECT_EQ(rec.Count("StartMutation"), 1);
  // The level generator would raise these; the flow turns them into panels.
  GameManager::LevelStartAction.Raise();
  EXPECT_EQ(Visible(), "00100");
  UIController::ShowUIPanelAlongAction.Raise(UIPanelType::MutatorBox);
  EXPECT_EQ(Visible(), "00101");
  Tap(ui.mutatorBox->goodButton.Get());
  EXPECT_EQ(Visible(), "00100");
  w.Advance(1.f);

  GameManager::LevelFinishAction.Raise(LevelResult::Victory);
  EXPECT_EQ(Visible(), "00010");
  EXPECT_TRUE(Active(ui.result->rewardContainer.Get()));
  Tap(ui.result->menuButton.Get());
  EXPECT_EQ(Visible(), "01000");
  EXPECT_EQ(storage.ConcretePlayer().PlayerCoins(), 1000);
  EXPECT_TRUE(Active(ui.main->tapToPlayButton.Get())) << "back in the room, tap to play is offered again";

  // A lost level: restart prepares it again without leaving the result panel by itself.
  Tap(ui.main->tapToPlayButton.Get());
  GameManager::LevelStartAction.Raise();
  GameManager::LevelFinishAction.Raise(LevelResult::Defeat);
  EXPECT_EQ(Visible(), "00010");
  rec.Clear();
  Tap(ui.result->restartButton.Get());
  EXPECT_EQ(rec.Count("LevelPrepare"), 1);
  GameManager::LevelStartAction.Raise();
  EXPECT_EQ(Visible(), "00100");
  EXPECT_EQ(storage.ConcretePlayer().PlayerCoins(), 1000);
}

}  // namespace
