// The found-mutagen overlay: shown along the game panel with the next hero's mutagen and name; its button
// clicks (without vibrating), lets the hero move and closes the overlay only.
#include "ScreensFixture.h"

namespace {

class MutatorBoxPanelTest : public ScreensTest {};

TEST_F(MutatorBoxPanelTest, TheOverlayNamesTheNextHeroOverTheGamePanel) {
  BuildScreens();
  Alone(UIPanelType::Game);
  for (HeroType next : {HeroType::Vinom, HeroType::Thor}) {
    SCOPED_TRACE(int(next));
    storage.ConcretePlayer().SetNextHero(next);
    Along(UIPanelType::MutatorBox);
    EXPECT_TRUE(Shown(ui.mutatorBox));
    EXPECT_TRUE(Shown(ui.game)) << "the game panel stays under the overlay";
    const Hero* hero = skins.GetHeroByType(next);
    EXPECT_EQ(ui.mutatorBox->nextHeroIcon->sprite.Get(), hero->GetMutagenIcon());
    EXPECT_EQ(ui.mutatorBox->nextHeroText->text, hero->HeroName());

    rec.Clear();
    vibrator().ClearRecord();
    Tap(ui.mutatorBox->goodButton.Get());
    EXPECT_EQ(rec.log, (std::vector<std::string>{"sound ButtonClick", "moving true"}));
    EXPECT_TRUE(vibrator().record().empty()) << "this button does not vibrate";
    EXPECT_FALSE(Shown(ui.mutatorBox));
    EXPECT_TRUE(Shown(ui.game));
  }
  EXPECT_EQ(ui.mutatorBox->goodButton->onClick.listenerCount(), 1u);
}

// The next "alone" request closes the overlay as well.
TEST_F(MutatorBoxPanelTest, TheNextAloneRequestHidesTheOverlay) {
  BuildScreens();
  Alone(UIPanelType::Game);
  Along(UIPanelType::MutatorBox);
  storage.ConcretePlayer().LastLevelResult = LevelResult::Victory;
  Alone(UIPanelType::LevelResult);
  EXPECT_FALSE(Shown(ui.mutatorBox));
  EXPECT_FALSE(Shown(ui.game));
  EXPECT_TRUE(Shown(ui.result));
}

}  // namespace
