// Progression rules of the profile: new profile, level results, ownership and the upgrade rule.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Event.h"
#include "profile/Player.h"
#include "profile/PlayerJson.h"
#include "profile/ProfileLimits.h"

namespace {

// A stored profile owning only Nulk, with some experience and the given current hero.
std::string WithExp(int exp, HeroType current) {
  // The hero is stored as its number, for example 2 for Thor. All members are present and
  // readable, so the text loads without repairs even when the current hero is not in the list.
  return R"({"playerCoins":0,"playerAvailableHeroes":[{"heroType":1,"heroLevel":1,"heroProgress":0}],"currentHero":)" +
         std::to_string(int(current)) + R"(,"nextHero":1,"playerCurrentMission":1,"playerAllMission":0,"playerExp":)" +
         std::to_string(exp) + R"(,"isMusicOn":true,"isSoundOn":true,"isVibrationOn":true})";
}

// Counts the profile's notifications while alive; removes its handlers on the way out.
struct ProfileEvents {
  std::vector<HeroType> newHeroes;
  int coinChanges = 0;
  int upgrades = 0;
  // Registers this object's address, so the destructor must remove the same three pairs before the
  // object goes away. Create it ahead of a Player to catch the announcement made in the
  // constructor, or after reading a profile to start with empty counts.
  ProfileEvents() {
    Player::GetNewHeroAction.Add(this, &ProfileEvents::OnNewHero);
    Player::PlayerChangeCoinAction.Add(this, &ProfileEvents::OnCoins);
    PlayerHero::UpgradeHeroAction.Add(this, &ProfileEvents::OnUpgrade);
  }
  ~ProfileEvents() {
    Player::GetNewHeroAction.Remove(this, &ProfileEvents::OnNewHero);
    Player::PlayerChangeCoinAction.Remove(this, &ProfileEvents::OnCoins);
    PlayerHero::UpgradeHeroAction.Remove(this, &ProfileEvents::OnUpgrade);
  }
  void OnNewHero(HeroType t) { newHeroes.push_back(t); }
  void OnCoins() { ++coinChanges; }
  void OnUpgrade() { ++upgrades; }
};

// Owned heroes are counted when the event fires, to prove it fires before the append.
struct OwnedAtAnnouncement {
  // Not owned; the player must outlive this object, since each announcement looks a hero up
  // through it.
  Player* player = nullptr;
  std::vector<bool> ownedWhenAnnounced;
  explicit OwnedAtAnnouncement(Player* p) : player(p) { Player::GetNewHeroAction.Add(this, &OwnedAtAnnouncement::On); }
  ~OwnedAtAnnouncement() { Player::GetNewHeroAction.Remove(this, &OwnedAtAnnouncement::On); }
  void On(HeroType t) { ownedWhenAnnounced.push_back(player->FindHero(t) != nullptr); }
};

TEST(Player, NewProfileOwnsNulkAndAnnouncesIt) {
  // Has to stand before the Player, whose constructor already announces Nulk.
  ProfileEvents events;
  Player p;
  EXPECT_EQ(p.PlayerCoins(), 0);
  EXPECT_EQ(p.PlayerCurrentMission(), 1);
  EXPECT_EQ(p.PlayerAllMission(), 0);
  EXPECT_EQ(p.PlayerExp(), 0);
  EXPECT_TRUE(p.IsMusicOn());
  EXPECT_TRUE(p.IsSoundOn());
  EXPECT_TRUE(p.IsVibrationOn());
  ASSERT_EQ(p.GetPlayerHeroes().size(), 1u);
  EXPECT_EQ(p.GetPlayerHeroes()[0].GetHeroType(), HeroType::Nulk);
  EXPECT_EQ(p.GetPlayerHeroes()[0].GetHeroLevel(), 1);
  EXPECT_EQ(p.GetPlayerHeroes()[0].GetHeroProgress(), 0);
  EXPECT_EQ(p.GetCurrentHero(), HeroType::Nulk);
  EXPECT_EQ(p.GetNextHero(), HeroType::Nulk);
  EXPECT_EQ(p.LastLevelResult, LevelResult::Victory);
  EXPECT_FALSE(p.CanUpgradeAnyHero());
  EXPECT_EQ(events.newHeroes, std::vector<HeroType>{HeroType::Nulk});
}

// Each result starts from a new Player. The mission stays 1 and Nulk gains no point, so only a
// victory moves the profile forward.
TEST(Player, DefeatAndSkipOnlyRecordTheResult) {
  for (LevelResult r : {LevelResult::Defeat, LevelResult::Skip}) {
    Player p;
    p.EndLevel(r);
    EXPECT_EQ(p.LastLevelResult, r);
    EXPECT_EQ(p.PlayerCurrentMission(), 1);
    EXPECT_EQ(p.GetPlayerHeroes()[0].GetHeroProgress(), 0);
    EXPECT_EQ(p.GetPlayerHeroes().size(), 1u);
  }
}

TEST(Player, ThreeVictoriesAllowTheFirstUpgrade) {
  ProfileEvents events;
  Player p;
  for (int i = 0; i < 3; ++i) p.EndLevel(LevelResult::Victory);
  EXPECT_EQ(p.PlayerCurrentMission(), 4);
  // The reference stays usable through the victories below because the current hero is owned and
  // nothing is appended to the list.
  PlayerHero& nulk = p.GetPlayerHeroes()[0];
  EXPECT_EQ(nulk.GetHeroProgress(), 3);
  EXPECT_TRUE(nulk.CanUpgradeHero());
  EXPECT_TRUE(p.CanUpgradeAnyHero());
  // Spends the 3 points that level 1 costs, so the next level starts from 0.
  nulk.UpgradeHero();
  EXPECT_EQ(nulk.GetHeroLevel(), 2);
  EXPECT_EQ(nulk.GetHeroProgress(), 0);
  EXPECT_EQ(events.upgrades, 1);
  for (int i = 0; i < 3; ++i) p.EndLevel(LevelResult::Victory);
  EXPECT_FALSE(nulk.CanUpgradeHero()) << "level 2 needs 4 points";
  p.EndLevel(LevelResult::Victory);
  EXPECT_TRUE(nulk.CanUpgradeHero());
}

// Level L needs L + 2 points and leaves the rest; the panel's price is 500 * L.
TEST(PlayerHero, UpgradeTable) {
  struct Case {
    int level, progress;
    bool can;
    int levelAfter, progressAfter;
  };
  // Level 3 with 9 points costs 5 and leaves 4. The rows that may not upgrade are one point short,
  // so an unchecked upgrade takes them to -1: level 10 needs 12 and has 11.
  const Case cases[] = {
      {1, 2, false, 2, -1}, {1, 3, true, 2, 0}, {1, 5, true, 2, 2}, {2, 3, false, 3, -1},
      {2, 4, true, 3, 0},   {3, 5, true, 4, 0}, {3, 9, true, 4, 4}, {10, 11, false, 11, -1},
  };
  for (const Case& c : cases) {
    PlayerHero h(HeroType::Thor);
    // Each pass earns exactly the price of the current level and spends it, so the hero arrives
    // with progress 0. For level 3 that takes 3 points and then 4.
    for (int l = 1; l < c.level;) {  // reach the level through upgrades, as the game does
      for (int i = 0; i < l + 2; ++i) h.ProgressHero();
      h.UpgradeHero();
      l = h.GetHeroLevel();
    }
    ASSERT_EQ(h.GetHeroLevel(), c.level);
    ASSERT_EQ(h.GetHeroProgress(), 0);
    for (int i = 0; i < c.progress; ++i) h.ProgressHero();
    EXPECT_EQ(h.CanUpgradeHero(), c.can) << "level " << c.level << " progress " << c.progress;
    // UpgradeHero raises the level and subtracts the price even when the points do not cover it,
    // so callers have to ask CanUpgradeHero first.
    h.UpgradeHero();  // unchecked, as the rule says
    EXPECT_EQ(h.GetHeroLevel(), c.levelAfter);
    EXPECT_EQ(h.GetHeroProgress(), c.progress - (c.level + 2));
    if (c.progressAfter >= 0) {
      EXPECT_EQ(h.GetHeroProgress(), c.progressAfter);
    }
  }
}

// A stored profile may name a current hero it does not own (the list was edited); a victory owns it first.
TEST(Player, VictoryWithAnUnownedCurrentHeroOwnsItFirst) {
  PlayerReadResult read = PlayerJson::Read(WithExp(7, HeroType::Thor));
  // An unowned current hero is not a problem to the reader, which leaves the profile as stored;
  // the victory below is what settles it.
  ASSERT_TRUE(read.complete) << read.problems;
  // Refers into the read result, which must therefore stay alive for the whole test.
  Player& p = read.player;
  ProfileEvents events;
  OwnedAtAnnouncement order(&p);
  // Thor is announced, then appended at level 1, which also resets the 7 experience to 0, and only
  // then receives the victory point. Nulk gets none.
  p.EndLevel(LevelResult::Victory);
  EXPECT_EQ(events.newHeroes, std::vector<HeroType>{HeroType::Thor});
  EXPECT_EQ(order.ownedWhenAnnounced, std::vector<bool>{false});
  ASSERT_EQ(p.GetPlayerHeroes().size(), 2u);
  EXPECT_EQ(p.GetPlayerHeroes()[1].GetHeroType(), HeroType::Thor);
  EXPECT_EQ(p.GetPlayerHeroes()[1].GetHeroLevel(), 1);
  EXPECT_EQ(p.GetPlayerHeroes()[1].GetHeroProgress(), 1);
  EXPECT_EQ(p.GetPlayerHeroes()[0].GetHeroProgress(), 0);
  EXPECT_EQ(p.PlayerExp(), 0);
}

TEST(Player, SetNextHeroOwnsOnlyUnownedHeroes) {
  PlayerReadResult read = PlayerJson::Read(WithExp(7, HeroType::Nulk));
  Player& p = read.player;
  ProfileEvents events;
  OwnedAtAnnouncement order(&p);
  p.SetNextHero(HeroType::Nulk);
  EXPECT_TRUE(events.newHeroes.empty());
  EXPECT_EQ(p.GetPlayerHeroes().size(), 1u);
  EXPECT_EQ(p.PlayerExp(), 7) << "an owned hero leaves experience alone";

  p.SetNextHero(HeroType::Vinom);
  EXPECT_EQ(events.newHeroes, std::vector<HeroType>{HeroType::Vinom});
  EXPECT_EQ(order.ownedWhenAnnounced, std::vector<bool>{false});
  ASSERT_EQ(p.GetPlayerHeroes().size(), 2u);
  EXPECT_EQ(p.GetPlayerHeroes()[1].GetHeroType(), HeroType::Vinom);
  EXPECT_EQ(p.GetNextHero(), HeroType::Vinom);
  EXPECT_EQ(p.PlayerExp(), 0);
  EXPECT_EQ(p.GetCurrentHero(), HeroType::Nulk) << "only StartLevel changes the current hero";

  p.SetNextHero(HeroType::Vinom);  // the pickup after the box: already owned
  EXPECT_EQ(events.newHeroes.size(), 1u);
  EXPECT_EQ(p.GetPlayerHeroes().size(), 2u);

  // A mutagen for an owned hero that is not the next one still makes it next, and owns nothing new.
  p.SetNextHero(HeroType::Nulk);
  EXPECT_EQ(p.GetNextHero(), HeroType::Nulk);
  EXPECT_EQ(events.newHeroes.size(), 1u);
  EXPECT_EQ(p.GetPlayerHeroes().size(), 2u);
}

// The upgrade badge looks at every owned hero, not the first one only.
TEST(Player, CanUpgradeAnyHeroLooksAtEveryHero) {
  Player p;
  p.SetNextHero(HeroType::Thor);
  p.SetNextHero(HeroType::Vinom);
  p.StartLevel();
  ASSERT_EQ(p.GetCurrentHero(), HeroType::Vinom);
  for (int i = 0; i < 3; ++i) p.EndLevel(LevelResult::Victory);
  ASSERT_EQ(p.GetPlayerHeroes().size(), 3u);
  EXPECT_FALSE(p.GetPlayerHeroes()[0].CanUpgradeHero());
  EXPECT_FALSE(p.GetPlayerHeroes()[1].CanUpgradeHero());
  ASSERT_TRUE(p.GetPlayerHeroes()[2].CanUpgradeHero()) << "the last hero alone can be upgraded";
  EXPECT_TRUE(p.CanUpgradeAnyHero());
  p.GetPlayerHeroes()[2].UpgradeHero();
  EXPECT_FALSE(p.CanUpgradeAnyHero());
}

TEST(Player, AddHeroResetsExperienceOnlyForSomeUnlockTypes) {
  struct Case {
    UnlockType type;
    bool resets;
  };
  // The two currency types and Specific_ads keep the experience; the remaining four set it to 0.
  const Case cases[] = {
      {UnlockType::Starting, true},           {UnlockType::Random_ads, true},
      {UnlockType::Specific_ads, false},      {UnlockType::Random_currency, false},
      {UnlockType::Specific_currency, false}, {UnlockType::Random_achievement, true},
      {UnlockType::Specific_achievement, true},
  };
  for (const Case& c : cases) {
    // No operation raises experience: a stored profile carries some.
    PlayerReadResult read = PlayerJson::Read(WithExp(7, HeroType::Nulk));
    Player& p = read.player;
    // Without experience to lose, the rows that reset and those that do not would look alike.
    ASSERT_EQ(p.PlayerExp(), 7);
    p.AddHero(HeroType::Jager, c.type);
    // A new hero goes to the end of the list, which other tests rely on when they index it.
    EXPECT_EQ(p.GetPlayerHeroes().back().GetHeroType(), HeroType::Jager);
    EXPECT_EQ(p.PlayerExp(), c.resets ? 0 : 7) << EnumNames<UnlockType>::Get()->NameOf(int(c.type));
  }
}

// The sum has no floor: 0 + 750 - 1000 gives -250. A delta of 0 still raises the event, so three
// calls make three notifications.
TEST(Player, CoinsAcceptAnyDeltaAndAlwaysAnnounce) {
  ProfileEvents events;
  Player p;
  p.ChangeCoins(0);
  EXPECT_EQ(events.coinChanges, 1);
  p.ChangeCoins(750);
  p.ChangeCoins(-1000);
  EXPECT_EQ(p.PlayerCoins(), -250);
  EXPECT_EQ(events.coinChanges, 3);
}

// At the top of every range the rules keep going without wrapping: a credit past the largest balance is not
// paid, counters stay at their bound, and what is saved there loads again in full.
TEST(Player, CountersSaturateAtTheirBounds) {
  using ProfileLimits::kMaxCoins;
  using ProfileLimits::kMaxCount;
  const std::string max = std::to_string(kMaxCount);
  const std::string text = R"({"playerCoins":)" + std::to_string(kMaxCoins - 500) +
                           R"(,"playerAvailableHeroes":[{"heroType":1,"heroLevel":)" + max + R"(,"heroProgress":)" +
                           max + R"(}],"currentHero":1,"nextHero":1,"playerCurrentMission":)" + max +
                           R"(,"playerAllMission":)" + max +
                           R"(,"playerExp":0,"isMusicOn":true,"isSoundOn":true,"isVibrationOn":true})";
  PlayerReadResult read = PlayerJson::Read(text);
  ASSERT_TRUE(read.complete) << read.problems;
  Player& p = read.player;
  ProfileEvents events;

  p.ChangeCoins(1000);  // the level reward
  EXPECT_EQ(p.PlayerCoins(), kMaxCoins);
  p.ChangeCoins(2147483647);
  EXPECT_EQ(p.PlayerCoins(), kMaxCoins);
  EXPECT_EQ(events.coinChanges, 2) << "a credit that is not paid is still announced";
  p.EndLevel(LevelResult::Victory);
  p.StartLevel();
  EXPECT_EQ(p.PlayerCurrentMission(), kMaxCount);
  EXPECT_EQ(p.PlayerAllMission(), kMaxCount);
  PlayerHero& nulk = *p.FindHero(HeroType::Nulk);
  EXPECT_EQ(nulk.GetHeroProgress(), kMaxCount);
  EXPECT_FALSE(nulk.CanUpgradeHero()) << "level L needs L + 2 points, more than progress can hold";
  // What the rules leave at the bounds is a profile the reader takes whole.
  PlayerReadResult back = PlayerJson::Read(PlayerJson::Write(p));
  EXPECT_TRUE(back.complete) << back.problems;
  EXPECT_EQ(PlayerJson::Write(back.player), PlayerJson::Write(p));

  nulk.UpgradeHero();  // unchecked, as the rule says
  EXPECT_EQ(nulk.GetHeroLevel(), kMaxCount);
  EXPECT_EQ(nulk.GetHeroProgress(), -2);
  for (int i = 0; i < 3; ++i) nulk.UpgradeHero();
  EXPECT_LT(nulk.GetHeroProgress(), -2) << "unchecked upgrades run progress down, never round to positive";

  Player q;
  q.ChangeCoins(-2147483647 - 1);
  q.ChangeCoins(-2147483647 - 1);
  EXPECT_EQ(q.PlayerCoins(), -kMaxCoins);
}

// Starts are counted whether or not the hero changes, so two starts with Nulk give 2 and the
// third, with CaptainAmerica, gives 3. Choosing a next hero does not touch the current one until
// that third start.
TEST(Player, StartLevelCopiesNextHeroAndCountsStarts) {
  Player p;
  p.StartLevel();
  p.StartLevel();
  EXPECT_EQ(p.GetCurrentHero(), HeroType::Nulk);
  EXPECT_EQ(p.PlayerAllMission(), 2);
  p.SetNextHero(HeroType::CaptainAmerica);
  EXPECT_EQ(p.GetCurrentHero(), HeroType::Nulk);
  p.StartLevel();
  EXPECT_EQ(p.GetCurrentHero(), HeroType::CaptainAmerica);
  EXPECT_EQ(p.PlayerAllMission(), 3);
}

TEST(Player, SettingsStoreTheFlagOnly) {
  ProfileEvents events;
  Player p;
  p.SetMusicStatus(false);
  p.SetSoundStatus(false);
  p.SetVibrationtatus(false);
  EXPECT_FALSE(p.IsMusicOn());
  EXPECT_FALSE(p.IsSoundOn());
  EXPECT_FALSE(p.IsVibrationOn());
  // The coin event stays silent for settings, so a listener hears it for coins only.
  EXPECT_EQ(events.coinChanges, 0);
}

}  // namespace
