// The hero catalogue: lookups by type and the draw of a mutagen's hero.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "profile/PlayerStorage.h"
#include "profile/SkinsStorage.h"

namespace {

// Builds a small hero catalogue over its own player storage, then checks what SkinsStorage draws
// and looks up from it. The draw tests seed the generator, count thousands of draws by type and
// compare each fraction with its expected share. The others cover a catalogue with nothing to draw
// and lookups with duplicate or absent types.
struct Catalogue {
  PlayerStorage storage;
  SkinsStorage skins;
  explicit Catalogue(std::vector<HeroType> types) {
    for (HeroType t : types) {
      Hero h;
      h.heroType = t;
      skins.heroes.push_back(h);
    }
    skins.playerStorageSO.Set(&storage);
  }
};

// A type that was not drawn gets no key, so callers test for its absence with count().
std::map<HeroType, int> Draw(Catalogue& c, int n) {
  std::map<HeroType, int> counts;
  for (int i = 0; i < n; ++i) ++counts[c.skins.GetNextHeroType()];
  return counts;
}

TEST(SkinsStorage, NextHeroIsNeverTheCurrentOneNorNone) {
  // The cases share one random sequence, so adding or reordering a case changes the draws of those
  // after it.
  Random::Seed(7);
  struct Case {
    std::vector<HeroType> heroes;
    std::map<HeroType, double> share;  // expected fraction of draws
  };
  const Case cases[] = {
      {{HeroType::Nulk, HeroType::Thor, HeroType::Vinom}, {{HeroType::Thor, 0.5}, {HeroType::Vinom, 0.5}}},
      {{HeroType::Nulk, HeroType::Jager}, {{HeroType::Jager, 1.0}}},
      {{HeroType::None, HeroType::Nulk, HeroType::Collos}, {{HeroType::Collos, 1.0}}},
      // An entry listed twice is drawn twice as often.
      {{HeroType::Thor, HeroType::Nulk, HeroType::Thor, HeroType::Vanos}, {{HeroType::Thor, 2 / 3.0}, {HeroType::Vanos, 1 / 3.0}}},
  };
  const int n = 6000;
  for (const Case& c : cases) {
    Catalogue cat(c.heroes);
    // The expected shares leave out Nulk, so they hold only while a fresh storage has it as the
    // current hero.
    ASSERT_EQ(cat.storage.ConcretePlayer().GetCurrentHero(), HeroType::Nulk);
    const std::map<HeroType, int> counts = Draw(cat, n);
    int total = 0;
    for (const auto& [type, count] : counts) {
      ASSERT_TRUE(c.share.count(type)) << "drew " << int(type);
      // A listed type that is never drawn fails here through the others: without Vinom, Thor's
      // fraction would be 1.0 instead of 0.5.
      EXPECT_NEAR(double(count) / n, c.share.at(type), 0.03) << int(type);
      total += count;
    }
    EXPECT_EQ(total, n);
  }
}

// Heroes the player owns stay in the draw (all but the current one), whichever hero is current.
TEST(SkinsStorage, OwnedHeroesOtherThanTheCurrentOneAreDrawn) {
  Random::Seed(11);
  Catalogue cat({HeroType::Nulk, HeroType::Thor, HeroType::Vinom, HeroType::Jager});
  Player& p = cat.storage.ConcretePlayer();
  for (HeroType t : {HeroType::Thor, HeroType::Vinom, HeroType::Jager}) p.SetNextHero(t);
  // The loop ends on Jager, so Thor is chosen again before StartLevel makes the choice current.
  p.SetNextHero(HeroType::Thor);
  p.StartLevel();
  ASSERT_EQ(p.GetCurrentHero(), HeroType::Thor);
  ASSERT_EQ(p.GetPlayerHeroes().size(), 4u) << "every hero of the catalogue is owned";
  const int n = 3000;
  const std::map<HeroType, int> counts = Draw(cat, n);
  EXPECT_EQ(counts.count(HeroType::Thor), 0u) << "never the current hero";
  for (HeroType t : {HeroType::Nulk, HeroType::Vinom, HeroType::Jager}) {
    ASSERT_TRUE(counts.count(t)) << "owned hero " << int(t) << " never drawn";
    EXPECT_NEAR(double(counts.at(t)) / n, 1 / 3.0, 0.04) << int(t);
  }
}

TEST(SkinsStorage, NoHeroToChooseGivesNoneAndLogsOnce) {
  const std::vector<HeroType> cases[] = {{}, {HeroType::Nulk}, {HeroType::None, HeroType::Nulk, HeroType::None}};
  for (const auto& heroes : cases) {
    Catalogue cat(heroes);
    std::vector<std::string> lines;
    Log::SetQuiet(true);
    // The sink writes into this case's local vector, so it must be removed before the vector goes
    // out of scope.
    const int sink = Log::AddSink([&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(cat.skins.GetNextHeroType(), HeroType::None);
    EXPECT_EQ(cat.skins.GetNextHeroType(), HeroType::None);
    Log::RemoveSink(sink);
    Log::SetQuiet(false);
    // Two draws give one line per catalogue; each case builds a new one, so a flag shared by all
    // catalogues would fail the second case.
    EXPECT_EQ(lines.size(), 1u);
  }
}

TEST(SkinsStorage, LookupTakesTheFirstEntryOfAType) {
  Catalogue cat({HeroType::Thor, HeroType::Nulk, HeroType::Thor});
  // Different hit points tell the two Thor entries apart.
  cat.skins.heroes[0].heroHP = 111;
  cat.skins.heroes[2].heroHP = 222;
  ASSERT_NE(cat.skins.GetHeroByType(HeroType::Thor), nullptr);
  EXPECT_EQ(cat.skins.GetHeroByType(HeroType::Thor)->GetHeroHP(), 111);
  EXPECT_EQ(cat.skins.GetHeroByType(HeroType::None), nullptr);
  EXPECT_EQ(cat.skins.GetHeroByType(HeroType::Jager), nullptr);
}

}  // namespace
