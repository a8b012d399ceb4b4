// The loading screen: the version line, the bar filling over fillingTime, and the profile loaded once,
// when the bar is full.
#include "ScreensFixture.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Application.h"

namespace {

class PromoPanelTest : public ScreensTest {};

TEST_F(PromoPanelTest, TheBarFillsThenTheProfileLoadsOnce) {
  // A stored profile with 750 coins at mission 4, so the load shows in the profile.
  PrefStore::Current()->SetString(storage.saveKeyString,
                                  "{\"playerCoins\":750,\"playerAvailableHeroes\":[{\"heroType\":1,\"heroLevel\":1,"
                                  "\"heroProgress\":0}],\"currentHero\":1,\"nextHero\":1,\"playerCurrentMission\":4,"
                                  "\"playerAllMission\":3,\"playerExp\":0,\"isMusicOn\":true,\"isSoundOn\":true,"
                                  "\"isVibrationOn\":true}");
  BuildScreens();
  ui.promo->fillingTime = 1.5f;
  Alone(UIPanelType::Promo);

  EXPECT_TRUE(Shown(ui.promo));
  EXPECT_EQ(ui.promo->buildVersionText->text, "ver." + Application::version());
  EXPECT_EQ(ui.promo->loadingSlider->value(), 0.f);
  w.Advance(0.75f);
  const float half = ui.promo->loadingSlider->value();
  EXPECT_GT(half, 0.5f) << "OutQuad is past halfway at half time";
  EXPECT_LT(half, 1.f);
  EXPECT_EQ(rec.Count("PlayerLoaded"), 0) << "nothing loads before the bar is full";
  EXPECT_EQ(storage.ConcretePlayer().PlayerCoins(), 0);

  ASSERT_TRUE(w.AdvanceUntil([&] { return rec.Count("PlayerLoaded") > 0; }, 1.f));
  EXPECT_EQ(ui.promo->loadingSlider->value(), 1.f);
  EXPECT_EQ(storage.ConcretePlayer().PlayerCoins(), 750);
  EXPECT_EQ(storage.ConcretePlayer().PlayerCurrentMission(), 4);
  w.Advance(2.f);
  EXPECT_EQ(rec.Count("PlayerLoaded"), 1);
}

// Shown again while filling, the bar starts over and the profile still loads once.
TEST_F(PromoPanelTest, ShowingAgainRestartsTheBarWithoutASecondLoad) {
  BuildScreens();
  ui.promo->fillingTime = 1.f;
  Alone(UIPanelType::Promo);
  w.Advance(0.6f);
  Alone(UIPanelType::Promo);
  EXPECT_EQ(ui.promo->loadingSlider->value(), 0.f);
  w.Advance(0.6f);
  EXPECT_EQ(rec.Count("PlayerLoaded"), 0) << "the first fill was replaced";
  w.Advance(0.6f);
  EXPECT_EQ(rec.Count("PlayerLoaded"), 1);
  w.Advance(1.f);
  EXPECT_EQ(rec.Count("PlayerLoaded"), 1);
}

// The prefix comes straight from the field, immediately followed by the version.
TEST_F(PromoPanelTest, TheVersionLineIsThePrefixFollowedByTheVersion) {
  BuildScreens();
  for (const char* prefix : {"ver.", "", "build "}) {
    ui.promo->builVersionPrefixString = prefix;
    Alone(UIPanelType::Promo);
    EXPECT_EQ(ui.promo->buildVersionText->text, std::string(prefix) + Application::version()) << prefix;
  }
  EXPECT_EQ(PromoPanelController().builVersionPrefixString, "ver.");
}

}  // namespace
