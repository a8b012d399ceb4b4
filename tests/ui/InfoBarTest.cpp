// The info bar: visibility per panel request, the counter, the settings window's pending toggles and
// save, and the coin flight with its pulse and jiggle.
#include <vector>

#include <gtest/gtest.h>

#include "BarAndHeroesWorld.h"
#include "platform/tween/Tween.h"

namespace {

TEST(InfoBar, ShowsItselfOnlyForTheAloneRequestsOfItsPanelTypes) {
  struct Case {
    int type;
    bool shown;
  };
  const Case cases[] = {
      {0, false},  {1, true},  {2, false}, {3, false}, {4, true},  {5, true}, {6, true},
      {7, false},  {8, false}, {9, true},  {10, false},
      {11, false}, {-1, false},  // outside the enumeration
  };
  BarAndHeroesWorld s;
  EXPECT_FALSE(s.BarVisible()) << "hidden until a panel asks";
  for (const Case& c : cases) {
    // From both starting states, so a value can neither leave the bar shown nor hidden by accident.
    for (UIPanelType before : {UIPanelType::Main, UIPanelType::Promo}) {
      s.Alone(before);
      s.Alone(static_cast<UIPanelType>(c.type));
      EXPECT_EQ(s.BarVisible(), c.shown) << "type " << c.type;
    }
  }
  // "Along" requests leave the bar as it was.
  for (UIPanelType before : {UIPanelType::Game, UIPanelType::Promo}) {
    s.Alone(before);
    const bool was = s.BarVisible();
    s.Along(UIPanelType::MutatorBox);
    s.Along(UIPanelType::HeroInfo);
    EXPECT_EQ(s.BarVisible(), was);
  }
}

TEST(InfoBar, CounterReadsTheBalanceInTheMoneyFormatAtEveryChange) {
  BarAndHeroesWorld s;
  s.Alone(UIPanelType::Main);
  EXPECT_EQ(s.counter->text, "$0");
  s.player().ChangeCoins(1250);
  EXPECT_EQ(s.counter->text, "$1,250");
  s.player().ChangeCoins(-2500);
  EXPECT_EQ(s.counter->text, "-$1,250");
  s.game.gameBaseParameters.formatingMoneyString = "#,0 coins";
  InfoBarController::FillUserInfoPanelAction.Raise();
  EXPECT_EQ(s.counter->text, "-1,250 coins");
}

// ---- Settings ----

struct SettingsScreen : BarAndHeroesWorld {
  explicit SettingsScreen(BarAndHeroesOptions o = {}) : BarAndHeroesWorld(o) {
    Alone(UIPanelType::Main);
    Advance(T() + 0.05f);  // the closing scale of creation is over
  }
  void Open() {
    Tap(settingsButton);
    Advance(T() + 0.05f);  // scaled open: the toggles take taps
  }
  bool WindowOpen() const { return settingsPanel->gameObject().activeSelf(); }
};

TEST(InfoBar, SettingsWindowOpensScaledClosesAfterItsScaleAndStartsClosed) {
  SettingsScreen s;
  EXPECT_FALSE(s.WindowOpen());
  EXPECT_FALSE(s.settingsBackground->gameObject().activeSelf());
  s.Tap(s.settingsButton);
  EXPECT_TRUE(s.WindowOpen());
  EXPECT_TRUE(s.settingsBackground->gameObject().activeSelf());
  s.Advance(s.T() + 0.05f);
  EXPECT_EQ(s.settingsContainer->transform().localScale(), glm::vec3(1.f));
  s.Tap(s.closeSettings);
  s.Advance(s.T() * 0.5f);
  EXPECT_TRUE(s.WindowOpen()) << "still scaling down";
  // Opened again before the close ended: the old close must not hide it.
  s.Tap(s.settingsButton);
  s.Advance(s.T() + 0.05f);
  EXPECT_TRUE(s.WindowOpen());
  EXPECT_EQ(s.settingsContainer->transform().localScale(), glm::vec3(1.f));
  s.Tap(s.closeSettings);
  s.Advance(s.T() + 0.05f);
  EXPECT_FALSE(s.WindowOpen());
  EXPECT_FALSE(s.settingsBackground->gameObject().activeSelf());
  EXPECT_EQ(s.settingsContainer->transform().localScale(), glm::vec3(0.f));
}

TEST(InfoBar, TogglesArePendingUntilSavedAndCloseWithoutSavingChangesNothing) {
  SettingsScreen s;
  s.Open();
  const int clicks = s.recorder->Sounds(SoundType::ButtonClick);
  const size_t buzzes = s.Vibrations();
  s.Tap(s.music);
  s.Tap(s.sound);
  s.Tap(s.vibration);
  EXPECT_FALSE(s.music->isOn());
  EXPECT_FALSE(s.bar->isMusicOn);
  EXPECT_FALSE(s.bar->isSoundOn);
  EXPECT_FALSE(s.bar->isVibrationOn);
  EXPECT_EQ(s.recorder->Sounds(SoundType::ButtonClick), clicks + 3) << "each toggle gives feedback";
  EXPECT_EQ(s.Vibrations(), buzzes + 3);
  EXPECT_TRUE(s.player().IsMusicOn());
  EXPECT_TRUE(s.player().IsSoundOn());
  EXPECT_TRUE(s.player().IsVibrationOn());

  s.Tap(s.closeSettings);
  s.Advance(s.T() + 0.05f);
  EXPECT_TRUE(s.player().IsMusicOn());
  EXPECT_TRUE(SoundManager::CanPlayMusic);
  EXPECT_TRUE(SoundManager::CanPlaySounds);
  EXPECT_TRUE(VibrationController::CanVibration);
  EXPECT_FALSE(s.music->isOn()) << "left where the player put them until the next opening";

  // Opening again reads the profile back into the toggles, and the pending flags follow.
  s.Open();
  EXPECT_TRUE(s.music->isOn());
  EXPECT_TRUE(s.sound->isOn());
  EXPECT_TRUE(s.vibration->isOn());
  EXPECT_TRUE(s.bar->isMusicOn);
  EXPECT_TRUE(s.bar->isSoundOn);
  EXPECT_TRUE(s.bar->isVibrationOn);
}

TEST(InfoBar, SavingWritesTheProfileAndSetsTheSwitches) {
  struct Case {
    bool music, sound, vibration;
  };
  const Case cases[] = {{false, true, true}, {true, false, true}, {true, true, false}, {false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "music " << c.music << " sound " << c.sound << " vibration " << c.vibration);
    SettingsScreen s;
    s.Open();
    if (!c.music) s.Tap(s.music);
    if (!c.sound) s.Tap(s.sound);
    if (!c.vibration) s.Tap(s.vibration);
    s.Tap(s.save);
    EXPECT_EQ(s.player().IsMusicOn(), c.music);
    EXPECT_EQ(s.player().IsSoundOn(), c.sound);
    EXPECT_EQ(s.player().IsVibrationOn(), c.vibration);
    EXPECT_EQ(SoundManager::CanPlayMusic, c.music);
    EXPECT_EQ(SoundManager::CanPlaySounds, c.sound);
    EXPECT_EQ(VibrationController::CanVibration, c.vibration);
    s.Advance(s.T() + 0.05f);
    EXPECT_FALSE(s.WindowOpen());
    // With vibration off, the next button gives no buzz.
    const size_t buzzes = s.Vibrations();
    s.Tap(s.settingsButton);
    EXPECT_EQ(s.Vibrations(), buzzes + (c.vibration ? 1 : 0));
  }
}

TEST(InfoBar, MusicOffStopsTheMelodyWithinAPollAndOnStartsItOnce) {
  SettingsScreen s({.soundManager = true});
  BarAndHeroesWorld::StartMelody();
  s.Step();
  ASSERT_TRUE(s.MelodyPlays());

  // Off and closed without saving: the melody goes on.
  s.Open();
  s.Tap(s.music);
  s.Tap(s.closeSettings);
  s.Advance(0.6f);
  EXPECT_TRUE(s.MelodyPlays());

  // Off and saved: silent within 250 ms.
  s.Open();
  s.Tap(s.music);
  s.Tap(s.save);
  float elapsed = 0.f;
  while (s.MelodyPlays() && elapsed < 1.f) {
    s.Step();
    elapsed += 1.f / 60.f;
  }
  EXPECT_FALSE(s.MelodyPlays());
  EXPECT_LE(elapsed, 0.25f + 1e-3f);
  s.Advance(0.5f);
  EXPECT_EQ(s.MelodySources(), 0);

  // On and saved: it plays again, once; saving again while it plays starts no second one.
  s.Open();
  s.Tap(s.music);
  s.Tap(s.save);
  s.Step();
  EXPECT_TRUE(s.MelodyPlays());
  s.Open();
  s.Tap(s.save);
  s.Advance(0.6f);
  EXPECT_TRUE(s.MelodyPlays());
  EXPECT_EQ(s.MelodySources(), 1);
}

// ---- Coin flight ----

struct CoinScreen : BarAndHeroesWorld {
  CoinScreen() {
    Alone(UIPanelType::Main);
    Step();
    rest = coinIcon->anchoredPosition();
  }
  int Flying() const {
    int n = 0;
    for (const auto& c : bar->animsList) n += c->gameObject().activeSelf() ? 1 : 0;
    return n;
  }
  int Drops() const { return recorder->Sounds(SoundType::CoinDrop); }
  // Frames until no coin flies and no pulse runs, sampling the counter's scale on the way.
  void RunOut(float maxSeconds = 2.f) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 60.f) && (Flying() > 0 || bar->IsPulsing()); ++i) {
      Step();
      Sample();
    }
  }
  void Sample() {
    const float scale = counter->transform().localScale().x;
    const bool atRest = std::fabs(scale - 1.f) < 1e-5f;
    if (wasAtRest && !atRest) ++risesSeen;
    wasAtRest = atRest;
    peak = std::max(peak, scale);
  }
  glm::vec2 rest{0.f};
  bool wasAtRest = true;
  int risesSeen = 0;
  float peak = 1.f;
};

TEST(InfoBar, CoinsFlyFromAroundTheSourceToTheCounterWithinTheirFlightTimes) {
  CoinScreen s;
  ASSERT_EQ(s.bar->animsList.size(), 5u);
  EXPECT_EQ(s.Flying(), 0) << "the pool starts hidden";
  InfoBarController::ShowMoneyAnimationAction.Raise();
  EXPECT_EQ(s.Flying(), 5);
  const glm::vec3 source = s.animSource->transform().position();
  for (const auto& c : s.bar->animsList) {
    const glm::vec3 p = c->transform().position();
    EXPECT_LE(std::fabs(p.x - source.x), 150.f);
    EXPECT_LE(std::fabs(p.y - source.y), 150.f);
    EXPECT_EQ(c->transform().localScale(), glm::vec3(1.f));
  }
  std::vector<float> landed;
  float t = 0.f;
  while (s.Flying() > 0 && t < 2.f) {
    const int before = s.Flying();
    s.Step();
    t += 1.f / 60.f;
    for (int i = s.Flying(); i < before; ++i) landed.push_back(t);
    // A coin in flight shrinks toward the moving scale, never below it.
    for (const auto& c : s.bar->animsList) {
      if (c->gameObject().activeSelf()) {
        EXPECT_GE(c->transform().localScale().x, 0.75f - 1e-4f);
      }
    }
  }
  ASSERT_EQ(landed.size(), 5u);
  for (float at : landed) {
    EXPECT_GE(at, 0.1f - 1e-4f);
    EXPECT_LE(at, 3.f * s.T() + 2.f / 60.f);
  }
  EXPECT_EQ(s.Drops(), 5);
  s.RunOut();
  EXPECT_NEAR(s.counter->transform().localScale().x, 1.f, 1e-5f);
  EXPECT_EQ(s.coinIcon->anchoredPosition(), s.rest) << "the jiggle ends where it began";
  EXPECT_EQ(s.coinIcon->transform().localEulerAngles(), glm::vec3(0.f));
}

TEST(InfoBar, ASecondRequestWhileCoinsFlyRestartsThemWithOneArrivalEach) {
  CoinScreen s;
  // Restarted once, and again and again while every coin is still far from the counter.
  for (int restarts : {1, 4}) {
    SCOPED_TRACE(restarts);
    const int drops = s.Drops();
    InfoBarController::ShowMoneyAnimationAction.Raise();
    for (int r = 0; r < restarts; ++r) {
      s.Step();
      s.Step();
      ASSERT_EQ(s.Drops(), drops) << "no coin lands within its shortest flight";
      InfoBarController::ShowMoneyAnimationAction.Raise();
      EXPECT_EQ(s.Flying(), 5);
    }
    // Every coin lands at least the shortest flight after the last request.
    for (int i = 0; i < 5; ++i) s.Step();
    EXPECT_EQ(s.Flying(), 5);
    s.RunOut();
    EXPECT_EQ(s.Drops(), drops + 5);
    EXPECT_EQ(s.Flying(), 0);
    s.Advance(1.f);
    EXPECT_EQ(s.Drops(), drops + 5) << "no stale flight lands later";
  }
}

TEST(InfoBar, PulsesNeverOverlap) {
  // Spread arrivals: every pulse is a rise from rest of its own, at most one per arrival.
  {
    CoinScreen s;
    InfoBarController::ShowMoneyAnimationAction.Raise();
    s.RunOut();
    EXPECT_EQ(s.Drops(), 5);
    EXPECT_GE(s.bar->PulseCount(), 1);
    EXPECT_LE(s.bar->PulseCount(), 5);
    EXPECT_EQ(s.risesSeen, s.bar->PulseCount());
    EXPECT_LE(s.peak, 1.2f + 1e-4f);
  }
  // Five coins landing in one frame: five sounds, one pulse, one jiggle.
  {
    CoinScreen s;
    s.bar->deltaPosition = 0.f;
    s.animSource->transform().SetPosition(s.animTarget->transform().position());
    InfoBarController::ShowMoneyAnimationAction.Raise();
    EXPECT_EQ(s.Drops(), 5) << "no distance to fly: they land at once";
    EXPECT_EQ(s.bar->PulseCount(), 1);
    const float phase = s.T() / 3.f;
    int frames = 0;
    while (s.bar->IsPulsing() && frames < 120) {
      s.Step();
      s.Sample();
      ++frames;
    }
    EXPECT_EQ(s.risesSeen, 1);
    EXPECT_NEAR(s.peak, 1.2f, 1e-4f) << "one pulse reaches its peak and no further";
    EXPECT_LE(frames, static_cast<int>(2.f * phase * 60.f) + 3) << "0.1 s up and 0.1 s down";
    EXPECT_EQ(s.coinIcon->anchoredPosition(), s.rest);
    // Requested again at rest: a new pulse.
    InfoBarController::ShowMoneyAnimationAction.Raise();
    EXPECT_EQ(s.bar->PulseCount(), 2);
    s.RunOut();
  }
}

TEST(InfoBar, ABarGoneInactiveLandsItsCoinsAtOnceAndLaterFlightsEndAtOnce) {
  CoinScreen s;
  InfoBarController::ShowMoneyAnimationAction.Raise();
  s.Step();
  ASSERT_EQ(s.Drops(), 0);
  s.bar->gameObject().SetActive(false);
  s.Step();
  EXPECT_EQ(s.Drops(), 5) << "a cancelled flight still lands";
  EXPECT_EQ(s.Flying(), 0);
  s.bar->gameObject().SetActive(true);
  InfoBarController::ShowMoneyAnimationAction.Raise();
  EXPECT_EQ(s.Drops(), 10);
  EXPECT_EQ(s.Flying(), 0);
}

}  // namespace
