// The level screen: the joystick published once at creation, and the prepare screen with the current
// hero's icon, growing to full size and gone after 2 s.
#include "ScreensFixture.h"
#include "platform/tween/Tween.h"

namespace {

class GamePanelTest : public ScreensTest {
 protected:
  Transform* Prepare() { return ui.game->prepareScreen.Get(); }
};

TEST_F(GamePanelTest, TheJoystickIsPublishedWhenThePanelIsCreated) {
  EXPECT_FALSE(container.Joystick);
  BuildScreens();
  ASSERT_TRUE(ui.game->joystick);
  EXPECT_EQ(container.Joystick.Get(), ui.game->joystick.Get()) << "before the panel was ever shown";
  EXPECT_FALSE(Shown(ui.game));
}

TEST_F(GamePanelTest, ThePrepareScreenShowsTheCurrentHeroForTwoSeconds) {
  storage.ConcretePlayer().SetNextHero(HeroType::Thor);
  storage.ConcretePlayer().StartLevel();  // Thor is now the current hero
  BuildScreens();
  Alone(UIPanelType::Game);
  EXPECT_TRUE(Shown(ui.game));
  EXPECT_EQ(ui.game->heroIcon->sprite.Get(), skins.GetHeroByType(HeroType::Thor)->HeroIcon());
  ASSERT_TRUE(Active(Prepare()));
  EXPECT_FLOAT_EQ(Prepare()->localScale().x, 0.6f) << "the screen starts at the scene's scale";
  w.Advance(1.f);
  EXPECT_GT(Prepare()->localScale().x, 0.6f);
  EXPECT_LT(Prepare()->localScale().x, 1.f);
  w.Advance(0.9f);
  EXPECT_TRUE(Active(Prepare()));
  w.Advance(0.15f);
  EXPECT_FALSE(Active(Prepare()));
  EXPECT_EQ(Prepare()->localScale(), glm::vec3(1.f));
  EXPECT_TRUE(Shown(ui.game)) << "the joystick stays";
  EXPECT_TRUE(Active(ui.game->joystick.Get()));
}

// A level restarted while the prepare screen is up: the new 2 s count from the new Show().
TEST_F(GamePanelTest, AShowDuringThePrepareScreenCountsTwoSecondsAgain) {
  BuildScreens();
  Alone(UIPanelType::Game);
  w.Advance(1.5f);
  Alone(UIPanelType::Game);
  w.Advance(1.f);
  EXPECT_TRUE(Active(Prepare())) << "the first timer must not hide the second screen";
  w.Advance(1.1f);
  EXPECT_FALSE(Active(Prepare()));
  // Shown at full size already, the tween is a plain 2 s delay.
  Alone(UIPanelType::Game);
  EXPECT_TRUE(Active(Prepare()));
  w.Advance(1.9f);
  EXPECT_TRUE(Active(Prepare()));
  w.Advance(0.15f);
  EXPECT_FALSE(Active(Prepare()));
}

// The prepare screen lets the finger through to the joystick beneath it.
TEST_F(GamePanelTest, TheJoystickSteersWhileThePrepareScreenIsUp) {
  BuildScreens();
  Alone(UIPanelType::Game);
  w.Step();
  Canvas::UpdateAllLayouts();
  const glm::vec2 at(540.f, 400.f);
  UiInput::Current()->PointerDown(3, at);
  UiInput::Current()->PointerMove(3, at + glm::vec2(120.f, 0.f));
  EXPECT_GT(container.Joystick->Horizontal(), 0.5f);
  UiInput::Current()->PointerUp(3, at + glm::vec2(120.f, 0.f));
  EXPECT_EQ(container.Joystick->Horizontal(), 0.f);
}

}  // namespace
