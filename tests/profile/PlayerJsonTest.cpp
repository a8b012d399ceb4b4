// The stored profile text: the exact bytes of a new profile, round trips, and every repair of the reader.
#include <gtest/gtest.h>

#include <string>

#include "profile/PlayerJson.h"
#include "profile/ProfileLimits.h"

namespace {

// Checks the profile writer and reader against literal texts and against each other. A read gives
// a player, a flag telling whether the text was complete, and a list of problems; what cannot be
// read takes its value from a new profile. The repair tests therefore spoil one part of a good
// text, then check that this part is back at its new-profile value and that the rest is unchanged.
// This literal is compared byte for byte, so member order and the absence of spaces belong to the
// stored format.
const char* const kNewProfileText =
    R"({"playerCoins":0,"playerAvailableHeroes":[{"heroType":1,"heroLevel":1,"heroProgress":0}],"currentHero":1,)"
    R"("nextHero":1,"playerCurrentMission":1,"playerAllMission":0,"playerExp":0,"isMusicOn":true,"isSoundOn":true,)"
    R"("isVibrationOn":true})";

// Three heroes, 750 coins, vibration off and every counter away from its new-profile value.
Player FullProfile() {
  // Built through the game's own calls instead of by setting fields, so the values below follow
  // from their order.
  Player p;
  p.ChangeCoins(750);
  p.SetNextHero(HeroType::Vinom);
  // Makes the chosen next hero the current one, so the victories that follow add progress to Vinom
  // and not to the first hero.
  p.StartLevel();
  for (int i = 0; i < 5; ++i) p.EndLevel(LevelResult::Victory);  // Vinom progress 5, mission 6
  // Going from level 1 to 2 uses up three of the five progress points.
  p.FindHero(HeroType::Vinom)->UpgradeHero();                     // level 2, progress 2
  // No level starts after this, so the current hero stays Vinom while the next one differs.
  // Swapping the two members in the text would show.
  p.SetNextHero(HeroType::CaptainAmerica);
  p.SetVibrationtatus(false);
  p.SetMusicStatus(false);
  // A defeat leaves the mission at 6 and sets a last result that differs from a new player's,
  // which lets the round trip show that the result is not stored.
  p.EndLevel(LevelResult::Defeat);
  return p;
}

// Compares the members that the text holds and leaves out the last level result, which a round
// trip does not keep.
void ExpectSameProfile(const Player& a, const Player& b) {
  EXPECT_EQ(a.PlayerCoins(), b.PlayerCoins());
  // Stops this helper before the loop could index past the shorter list. It does not stop the
  // calling test.
  ASSERT_EQ(a.GetPlayerHeroes().size(), b.GetPlayerHeroes().size());
  for (size_t i = 0; i < a.GetPlayerHeroes().size(); ++i) {
    EXPECT_EQ(a.GetPlayerHeroes()[i].GetHeroType(), b.GetPlayerHeroes()[i].GetHeroType()) << i;
    EXPECT_EQ(a.GetPlayerHeroes()[i].GetHeroLevel(), b.GetPlayerHeroes()[i].GetHeroLevel()) << i;
    EXPECT_EQ(a.GetPlayerHeroes()[i].GetHeroProgress(), b.GetPlayerHeroes()[i].GetHeroProgress()) << i;
  }
  EXPECT_EQ(a.GetCurrentHero(), b.GetCurrentHero());
  EXPECT_EQ(a.GetNextHero(), b.GetNextHero());
  EXPECT_EQ(a.PlayerCurrentMission(), b.PlayerCurrentMission());
  EXPECT_EQ(a.PlayerAllMission(), b.PlayerAllMission());
  EXPECT_EQ(a.PlayerExp(), b.PlayerExp());
  EXPECT_EQ(a.IsMusicOn(), b.IsMusicOn());
  EXPECT_EQ(a.IsSoundOn(), b.IsSoundOn());
  EXPECT_EQ(a.IsVibrationOn(), b.IsVibrationOn());
}

TEST(PlayerJson, NewProfileIsWrittenByteForByte) { EXPECT_EQ(PlayerJson::Write(Player()), kNewProfileText); }

TEST(PlayerJson, FullProfileRoundTrips) {
  const Player original = FullProfile();
  ASSERT_EQ(original.GetPlayerHeroes().size(), 3u);
  ASSERT_EQ(original.LastLevelResult, LevelResult::Defeat);
  const std::string text = PlayerJson::Write(original);
  // Compared with a literal first, because a mistake shared by writer and reader would survive a
  // round trip. Heroes stand in the order they were gained: 1, 7, 3.
  EXPECT_EQ(text,
            R"({"playerCoins":750,"playerAvailableHeroes":[{"heroType":1,"heroLevel":1,"heroProgress":0},)"
            R"({"heroType":7,"heroLevel":2,"heroProgress":2},{"heroType":3,"heroLevel":1,"heroProgress":0}],)"
            R"("currentHero":7,"nextHero":3,"playerCurrentMission":6,"playerAllMission":1,"playerExp":0,)"
            R"("isMusicOn":false,"isSoundOn":true,"isVibrationOn":false})");
  PlayerReadResult read = PlayerJson::Read(text);
  EXPECT_TRUE(read.complete) << read.problems;
  ExpectSameProfile(read.player, original);
  EXPECT_EQ(read.player.LastLevelResult, LevelResult::Victory) << "the last result is not stored";
  // Writing again gives the same bytes, so the read also kept the order of the heroes.
  EXPECT_EQ(PlayerJson::Write(read.player), text);
}

TEST(PlayerJson, ReaderAcceptsWhitespaceOrderAndUnknownMembers) {
  const char* text = R"(
    { "isVibrationOn" : false , "nextHero": 2, "unknown": {"deep": [1, 2, 3]}, "playerExp": 4,
      "playerAvailableHeroes": [ { "heroProgress": 3, "extra": null, "heroLevel": 2, "heroType": 2 },
                                 { "heroType": 1, "heroLevel": 1, "heroProgress": 0 } ],
      "currentHero": 2, "playerCoins": 5, "playerAllMission": 9, "playerCurrentMission": 12,
      "isSoundOn": false, "isMusicOn": true }
  )";
  PlayerReadResult read = PlayerJson::Read(text);
  // Unknown members, even nested ones, are passed over and do not count as problems.
  EXPECT_TRUE(read.complete) << read.problems;
  const Player& p = read.player;
  EXPECT_EQ(p.PlayerCoins(), 5);
  ASSERT_EQ(p.GetPlayerHeroes().size(), 2u);
  // The list keeps the order of the text and is not sorted by type: hero 2 comes before hero 1.
  EXPECT_EQ(p.GetPlayerHeroes()[0].GetHeroType(), HeroType::Thor);
  EXPECT_EQ(p.GetPlayerHeroes()[0].GetHeroLevel(), 2);
  EXPECT_EQ(p.GetPlayerHeroes()[0].GetHeroProgress(), 3);
  EXPECT_EQ(p.GetCurrentHero(), HeroType::Thor);
  EXPECT_EQ(p.GetNextHero(), HeroType::Thor);
  EXPECT_EQ(p.PlayerCurrentMission(), 12);
  EXPECT_EQ(p.PlayerAllMission(), 9);
  EXPECT_EQ(p.PlayerExp(), 4);
  EXPECT_TRUE(p.IsMusicOn());
  EXPECT_FALSE(p.IsSoundOn());
  EXPECT_FALSE(p.IsVibrationOn());
}

// Texts that cannot be read at all give the whole new profile.
TEST(PlayerJson, UnreadableTextGivesTheNewProfile) {
  // Forty arrays inside each other with all brackets closed, so the nesting depth is what the
  // member case below is refused for.
  const std::string deep = std::string(40, '[') + std::string(40, ']');
  // The depth counts inside an unknown member too, and the coins read before it are not kept.
  const std::string deepMember = R"({"playerCoins":3,"x":)" + deep + "}";
  // The padding alone is as long as the limit, so the whole text is over it although it is well
  // formed.
  const std::string huge = "{\"playerCoins\":1,\"pad\":\"" + std::string(PlayerJson::kMaxTextBytes, 'a') + "\"}";
  // Some of these are valid JSON but not an object, and they are refused as well. The explicit
  // length keeps the zero byte in the string, where a plain literal would end.
  const std::string cases[] = {"not json", "{", R"({"playerCoins":1,})", "[1,2]", "42", "\"text\"", "null",
                               std::string("{\"playerCoins\":1\0}", 17), deep, deepMember, huge};
  for (const std::string& text : cases) {
    PlayerReadResult read = PlayerJson::Read(text);
    EXPECT_FALSE(read.complete) << text.substr(0, 40);
    EXPECT_FALSE(read.problems.empty());
    // Comparing the whole text shows that nothing is rescued, not even coins that stood readable
    // before the fault.
    EXPECT_EQ(PlayerJson::Write(read.player), kNewProfileText) << text.substr(0, 40);
  }
}

// One member at a time made unreadable: it takes its new-profile value, the rest of the text is kept.
TEST(PlayerJson, UnreadableMemberTakesItsNewProfileValue) {
  // The good text is the starting point for each case, so a case differs from it in one member.
  const std::string good = PlayerJson::Write(FullProfile());
  struct Case {
    const char* member;  // replaced in the good text, value included
    const char* with;    // "" removes the member
    const char* expectProblem;
  };
  // Each member is given with its comma, so removing it leaves valid JSON. The vibration flag
  // comes last and takes the comma in front instead. The value 4294967296 is 2^32 and would become
  // 0 if cut to 32 bits, so the range has to be checked on the wide number.
  const Case cases[] = {
      {R"("playerCoins":750,)", "", "playerCoins missing"},
      {R"("playerCoins":750,)", R"("playerCoins":"750",)", "playerCoins not an integer"},
      {R"("playerCoins":750,)", R"("playerCoins":7.5,)", "playerCoins not an integer"},
      {R"("playerCoins":750,)", R"("playerCoins":4294967296,)", "playerCoins out of range"},
      {R"("currentHero":7,)", R"("currentHero":9,)", "currentHero out of range"},
      {R"("currentHero":7,)", R"("currentHero":0,)", "currentHero out of range"},
      {R"("nextHero":3,)", R"("nextHero":-1,)", "nextHero out of range"},
      {R"("nextHero":3,)", R"("nextHero":true,)", "nextHero not an integer"},
      {R"("playerCurrentMission":6,)", R"("playerCurrentMission":0,)", "playerCurrentMission out of range"},
      {R"("playerCurrentMission":6,)", "", "playerCurrentMission missing"},
      {R"("playerAllMission":1,)", R"("playerAllMission":-3,)", "playerAllMission out of range"},
      {R"("playerExp":0,)", R"("playerExp":null,)", "playerExp not an integer"},
      {R"("isMusicOn":false,)", R"("isMusicOn":0,)", "isMusicOn not a boolean"},
      {R"("isSoundOn":true,)", "", "isSoundOn missing"},
      {R"(,"isVibrationOn":false)", R"(,"isVibrationOn":"false")", "isVibrationOn not a boolean"},
  };
  const Player expectedRest = FullProfile();
  for (const Case& c : cases) {
    std::string text = good;
    const size_t at = text.find(c.member);
    // If FullProfile changes, the member text is no longer found and the test stops here instead
    // of reading an unspoiled text.
    ASSERT_NE(at, std::string::npos) << c.member;
    text.replace(at, std::strlen(c.member), c.with);
    PlayerReadResult read = PlayerJson::Read(text);
    EXPECT_FALSE(read.complete) << text;
    EXPECT_NE(read.problems.find(c.expectProblem), std::string::npos) << read.problems;
    // Repairing the one member and writing again gives the good text with that member's new-profile value.
    const Player fresh;
    const Player& p = read.player;
    const std::string m = c.member;
    // Picks the expected value by asking whether the spoiled member's text contains this name.
    // With the coins written as 7.5, the coins must be 0 as in a new profile, while the mission
    // must still be 6 as in the full one.
    auto pick = [&](const char* name, auto got, auto restValue, auto freshValue) {
      if (m.find(name) != std::string::npos) EXPECT_EQ(got, freshValue) << name;
      else EXPECT_EQ(got, restValue) << name << " lost while repairing " << m;
    };
    pick("playerCoins", p.PlayerCoins(), expectedRest.PlayerCoins(), fresh.PlayerCoins());
    pick("currentHero", p.GetCurrentHero(), expectedRest.GetCurrentHero(), fresh.GetCurrentHero());
    pick("nextHero", p.GetNextHero(), expectedRest.GetNextHero(), fresh.GetNextHero());
    pick("playerCurrentMission", p.PlayerCurrentMission(), expectedRest.PlayerCurrentMission(),
         fresh.PlayerCurrentMission());
    pick("playerAllMission", p.PlayerAllMission(), expectedRest.PlayerAllMission(), fresh.PlayerAllMission());
    pick("playerExp", p.PlayerExp(), expectedRest.PlayerExp(), fresh.PlayerExp());
    pick("isMusicOn", p.IsMusicOn(), expectedRest.IsMusicOn(), fresh.IsMusicOn());
    pick("isSoundOn", p.IsSoundOn(), expectedRest.IsSoundOn(), fresh.IsSoundOn());
    pick("isVibrationOn", p.IsVibrationOn(), expectedRest.IsVibrationOn(), fresh.IsVibrationOn());
    // No case here touches the heroes, so all three have to survive a repair elsewhere.
    EXPECT_EQ(p.GetPlayerHeroes().size(), 3u) << "the hero list is kept";
  }
}

// Hero entries: a bad entry is dropped, a bad level or progress is reset, the other entries are kept.
TEST(PlayerJson, HeroListRepairs) {
  struct Case {
    const char* heroes;  // the array text
    const char* expect;  // the hero list as written back
    const char* problem;
  };
  // A bad or missing type costs the whole entry, while a bad level or progress resets that number
  // alone: level 0 with progress 4 becomes level 1 with progress 4. Of two entries for one hero
  // the first is kept. If no entry is left, the list becomes the new profile's single hero.
  const Case cases[] = {
      {R"([{"heroType":1,"heroLevel":2,"heroProgress":1},{"heroType":12,"heroLevel":1,"heroProgress":0}])",
       R"([{"heroType":1,"heroLevel":2,"heroProgress":1}])", "heroType out of range"},
      {R"([{"heroType":0,"heroLevel":1,"heroProgress":0},{"heroType":2,"heroLevel":1,"heroProgress":0}])",
       R"([{"heroType":2,"heroLevel":1,"heroProgress":0}])", "[0].heroType out of range"},
      {R"([{"heroType":2,"heroLevel":3,"heroProgress":1},{"heroType":2,"heroLevel":1,"heroProgress":0}])",
       R"([{"heroType":2,"heroLevel":3,"heroProgress":1}])", "duplicate hero 2"},
      {R"([{"heroType":5,"heroLevel":0,"heroProgress":4}])", R"([{"heroType":5,"heroLevel":1,"heroProgress":4}])",
       "[0].heroLevel out of range"},
      {R"([{"heroType":5,"heroLevel":2,"heroProgress":-1}])", R"([{"heroType":5,"heroLevel":2,"heroProgress":0}])",
       "[0].heroProgress out of range"},
      {R"([{"heroLevel":2,"heroProgress":1},{"heroType":3,"heroLevel":1,"heroProgress":0}])",
       R"([{"heroType":3,"heroLevel":1,"heroProgress":0}])", "[0].heroType missing"},
      {R"([7,{"heroType":3,"heroLevel":1,"heroProgress":0}])", R"([{"heroType":3,"heroLevel":1,"heroProgress":0}])",
       "[0] not an object"},
      {R"({"heroType":3})", R"([{"heroType":1,"heroLevel":1,"heroProgress":0}])",
       "playerAvailableHeroes not an array"},
      {R"([])", R"([{"heroType":1,"heroLevel":1,"heroProgress":0}])", "playerAvailableHeroes empty"},
      {R"([{"heroType":"Thor","heroLevel":1,"heroProgress":0}])", R"([{"heroType":1,"heroLevel":1,"heroProgress":0}])",
       "heroType not an integer"},
  };
  for (const Case& c : cases) {
    // Coins 10 and mission 4 differ from the new-profile values 0 and 1, so the checks below would
    // notice if a hero repair reset the whole profile.
    const std::string text = R"({"playerCoins":10,"playerAvailableHeroes":)" + std::string(c.heroes) +
                             R"(,"currentHero":2,"nextHero":2,"playerCurrentMission":4,"playerAllMission":3,)"
                             R"("playerExp":0,"isMusicOn":true,"isSoundOn":true,"isVibrationOn":true})";
    PlayerReadResult read = PlayerJson::Read(text);
    EXPECT_FALSE(read.complete) << c.heroes;
    EXPECT_NE(read.problems.find(c.problem), std::string::npos) << c.heroes << " -> " << read.problems;
    const std::string written = PlayerJson::Write(read.player);
    // The name before the array and the comma after it pin down its full extent, so one hero too
    // many or too few fails the search.
    EXPECT_NE(written.find(std::string("\"playerAvailableHeroes\":") + c.expect + ","), std::string::npos)
        << c.heroes << " -> " << written;
    EXPECT_EQ(read.player.PlayerCoins(), 10);
    EXPECT_EQ(read.player.PlayerCurrentMission(), 4);
  }
}

// Every number is held to what the game can reach and still compute with: the bound itself is read, one
// past it is repaired like any other bad member, whatever a 32-bit field could hold.
TEST(PlayerJson, NumbersAreReadOnlyWithinTheGamesBounds) {
  struct Member {
    const char* name;
    int64_t usual;  // its value in the text while another member is tried
    int64_t fresh;  // the new-profile value a repair gives
    // Widening to 64 bits lets one table hold members of different types and compare them all in
    // the same way.
    int64_t (*get)(const Player&);
  };
  // Each usual value differs from the new-profile one, so a member reset by mistake shows. The
  // text below picks members by index, so the order of the rows matters.
  const Member members[] = {
      {"playerCoins", 750, 0, [](const Player& p) -> int64_t { return p.PlayerCoins(); }},
      {"playerCurrentMission", 9, 1, [](const Player& p) -> int64_t { return p.PlayerCurrentMission(); }},
      {"playerAllMission", 8, 0, [](const Player& p) -> int64_t { return p.PlayerAllMission(); }},
      {"heroLevel", 3, 1, [](const Player& p) -> int64_t { return p.GetPlayerHeroes()[0].GetHeroLevel(); }},
      {"heroProgress", 4, 0, [](const Player& p) -> int64_t { return p.GetPlayerHeroes()[0].GetHeroProgress(); }},
  };
  struct Case {
    const char* member;
    int64_t value;
    bool ok;
  };
  constexpr int64_t kCoins = ProfileLimits::kMaxCoins, kCount = ProfileLimits::kMaxCount;
  // The number 2147483647 still fits a signed 32-bit field and is refused for each of the five
  // members, which shows that the bound comes from the game's limits and not from the field.
  const Case cases[] = {
      {"playerCoins", 0, true},
      {"playerCoins", kCoins, true},
      {"playerCoins", kCoins + 1, false},
      {"playerCoins", 2147483000, false},
      {"playerCoins", 2147483647, false},
      {"playerCoins", -1, false},
      {"playerCoins", -2147483648, false},
      {"playerCurrentMission", kCount, true},
      {"playerCurrentMission", kCount + 1, false},
      {"playerCurrentMission", 2147483647, false},
      {"playerAllMission", kCount, true},
      {"playerAllMission", 2147483647, false},
      {"heroLevel", kCount, true},
      {"heroLevel", 4294968, true},  // 500 coins a level is past 2^31 here: the panel prices in 64 bits
      {"heroLevel", kCount + 1, false},
      {"heroLevel", 2147483647, false},
      {"heroProgress", kCount, true},
      {"heroProgress", 2147483647, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " " + std::to_string(c.value));
    // Gives the tried value for the member under test and the usual one for the rest. The name is
    // made a std::string because comparing two char pointers would compare addresses.
    auto v = [&](const Member& m) { return std::to_string(std::string(m.name) == c.member ? c.value : m.usual); };
    // Index 3 and 4 are the hero's level and progress, which stand inside the array and so come
    // before the missions at 1 and 2.
    const std::string text = R"({"playerCoins":)" + v(members[0]) +
                             R"(,"playerAvailableHeroes":[{"heroType":1,"heroLevel":)" + v(members[3]) +
                             R"(,"heroProgress":)" + v(members[4]) +
                             R"(}],"currentHero":1,"nextHero":1,"playerCurrentMission":)" + v(members[1]) +
                             R"(,"playerAllMission":)" + v(members[2]) +
                             R"(,"playerExp":0,"isMusicOn":true,"isSoundOn":true,"isVibrationOn":true})";
    PlayerReadResult read = PlayerJson::Read(text);
    EXPECT_EQ(read.complete, c.ok) << read.problems;
    if (!c.ok) {
      EXPECT_NE(read.problems.find(std::string(c.member) + " out of range"), std::string::npos) << read.problems;
    }
    for (const Member& m : members) {
      const bool tried = std::string(m.name) == c.member;
      // Three outcomes: an untried member keeps its usual value, an accepted one has the tried
      // value, a refused one the new-profile value. With coins at -1 the coins read 0, while the
      // mission stays 9 and the hero level 3.
      EXPECT_EQ(m.get(read.player), !tried ? m.usual : c.ok ? c.value : m.fresh) << m.name;
    }
  }
}

TEST(PlayerJson, ReadingDoesNotAnnounceHeroes) {
  struct Counter {
    int n = 0;
    void On(HeroType) { ++n; }
  } counter;
  // The event is static and the counter a local, so the handler has to be removed before the test
  // returns.
  Player::GetNewHeroAction.Add(&counter, &Counter::On);
  PlayerJson::Read(PlayerJson::Write(FullProfile()));
  // Building the full profile also happens with the counter attached, so this number is a baseline
  // and is not expected to be zero.
  const int afterGood = counter.n;
  // Unreadable text yields a new profile that already owns its first hero, and creating that hero
  // must not be announced as gaining one.
  PlayerJson::Read("garbage");
  EXPECT_EQ(counter.n, afterGood);
  Player::GetNewHeroAction.Remove(&counter, &Counter::On);
}

}  // namespace
