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

TEST_F(ScreensFlowTest, ADoubleTapOnTheMenuButtonGoesToTheRoomAndStartsNothing) {
  BuildScreens();
  ui.promo->fillingTime = 0.1f;
  GameObject* flow = w.scene().CreateGameObject("GameManager");
  flow->SetActive(false);
  flow->AddComponent<GameManager>()->playerStorageSO.Set(&storage);
  flow->SetActive(true);
  ASSERT_TRUE(w.AdvanceUntil([&] { return Shown(ui.main); }, 1.f));
  // Tap to play sits where the menu button is: the second tap of a double tap lands on it.
  Canvas::UpdateAllLayouts();
  Alone(UIPanelType::LevelResult);
  Canvas::UpdateAllLayouts();
  const glm::vec2 at = Centre(ui.result->menuButton.Get());
  const RectTransform* play = ui.main->tapToPlayButton->gameObject().GetComponent<RectTransform>();
  ASSERT_TRUE(play->ContainsScreenPoint(at));
  w.Advance(InterfacePanel::kOpeningSeconds + 0.1f);
  rec.Clear();
  auto tap = [&] {
    UiInput::Current()->PointerDown(0, at);
    UiInput::Current()->PointerUp(0, at);
  };

  tap();
  tap();  // in the same burst of events as the first
  EXPECT_EQ(rec.Count("GoToMutationRoom"), 1);
  ASSERT_TRUE(Shown(ui.main));
  EXPECT_EQ(rec.Count("StartMutation"), 0) << "the second tap of a double tap skipped the mutation room";
  // A frame later, and until the main panel has opened, a tap there still starts nothing.
  w.Step();
  tap();
  w.Advance(InterfacePanel::kOpeningSeconds - 0.1f);
  tap();
  EXPECT_EQ(rec.Count("StartMutation"), 0);
  w.Advance(0.1f);
  tap();
  EXPECT_EQ(rec.Count("StartMutation"), 1) << "once open, tap to play works";
}

}  // namespace
