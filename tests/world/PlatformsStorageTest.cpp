// The room catalogue's random choice, the colour presets and the settings' defaults.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "rooms/PlatformController.h"
#include "platform/core/Random.h"
#include "world/PlatformsStorage.h"

namespace {
// Leaves platformPrefab unset, so Validate reports an entry built here as having no template; the
// load check counts on that.
Platform Entry(PlatformType t, PlatformDifficult d, float size) {
  Platform p;
  p.platformType = t;
  p.platformDifficult = d;
  p.platformSize = size;
  return p;
}

// One Start, one Finish and three Regular entries, all Normal, plus an Easy regular and a Hard finish.
PlatformsStorage MixedCatalogue() {
  PlatformsStorage s;
  // Each entry has its own size, because the draw test reads the size back to tell which entry was
  // chosen. A new entry must not reuse one. The three Normal regular rooms stand apart, at indices
  // 1, 3 and 5, so a picker that took only the first match or a neighbouring run would show up in
  // the counts.
  s.platformsContainer = {
      Entry(PlatformType::Start, PlatformDifficult::Normal, 20),
      Entry(PlatformType::Regular, PlatformDifficult::Normal, 30),
      Entry(PlatformType::Regular, PlatformDifficult::Easy, 31),
      Entry(PlatformType::Regular, PlatformDifficult::Normal, 32),
      Entry(PlatformType::Finish, PlatformDifficult::Hard, 40),
      Entry(PlatformType::Regular, PlatformDifficult::Normal, 33),
      Entry(PlatformType::Finish, PlatformDifficult::Normal, 41),
  };
  return s;
}
}  // namespace

TEST(PlatformsStorage, DefaultsOfANewCatalogue) {
  PlatformsStorage s;
  const PlatformsBaseSettings& b = s.PlatformsSettings();
  EXPECT_EQ(b.NormalLevel(), 5);
  // x is the smallest count and y lies one past the largest, as the generator draws it: (1, 3)
  // gives 1 or 2 regular rooms, and (2, 5) gives 2 to 4.
  EXPECT_EQ(b.EasyPlatformCount().x, 1);
  EXPECT_EQ(b.EasyPlatformCount().y, 3);
  EXPECT_EQ(b.NormalPlatformCount().x, 2);
  EXPECT_EQ(b.NormalPlatformCount().y, 5);
  EXPECT_TRUE(b.worldColors.empty());
  EXPECT_TRUE(s.platformsContainer.empty());
  Platform p;
  EXPECT_EQ(p.GetPlatformType(), PlatformType::None);
  EXPECT_EQ(p.GetPlatformDifficult(), PlatformDifficult::Normal);
  EXPECT_EQ(p.GetPlatformSize(), 0.f);
  EXPECT_FALSE(p.GetPlatformPrefab());
}

// For each request: which sizes may come back, each about equally often; an empty set means nothing.
TEST(PlatformsStorage, GetPlatformDrawsUniformlyAmongEntriesMatchingBoth) {
  // A fixed seed makes the sequence of draws repeatable, so a count outside its tolerance fails on
  // every run and not now and then.
  Random::Seed(7);
  const PlatformsStorage s = MixedCatalogue();
  struct Case {
    PlatformType type;
    PlatformDifficult difficult;
    std::vector<float> sizes;
  };
  // Regular with Hard is the telling empty case: the catalogue holds Regular entries and a Hard
  // one, but none that is both, so matching on either field alone would return something.
  const Case cases[] = {
      {PlatformType::Regular, PlatformDifficult::Normal, {30, 32, 33}},
      {PlatformType::Regular, PlatformDifficult::Easy, {31}},
      {PlatformType::Regular, PlatformDifficult::Hard, {}},
      {PlatformType::Start, PlatformDifficult::Normal, {20}},
      {PlatformType::Start, PlatformDifficult::Easy, {}},
      {PlatformType::Finish, PlatformDifficult::Normal, {41}},
      {PlatformType::Finish, PlatformDifficult::Hard, {40}},
      {PlatformType::None, PlatformDifficult::Normal, {}},
  };
  const int draws = 6000;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumNames<PlatformType>::Get()->NameOf(int(c.type))) + "/" +
                 EnumNames<PlatformDifficult>::Get()->NameOf(int(c.difficult)));
    std::map<float, int> seen;
    for (int i = 0; i < draws; ++i) {
      const Platform* p = s.GetPlatform(c.type, c.difficult);
      if (c.sizes.empty()) {
        ASSERT_EQ(p, nullptr);
        continue;
      }
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->GetPlatformType(), c.type);
      EXPECT_EQ(p->GetPlatformDifficult(), c.difficult);
      ++seen[p->GetPlatformSize()];
    }
    if (c.sizes.empty()) continue;
    // Equal set sizes here, together with the lookup of every expected size below, prove that the
    // two sets are the same.
    ASSERT_EQ(seen.size(), c.sizes.size());
    // With three candidates this is 6000 / 3 = 2000, and the tolerance below is 6 * sqrt(2000),
    // about 268. An entry listed twice would get about 3000 draws, well outside it.
    const double expected = double(draws) / double(c.sizes.size());
    for (float size : c.sizes) {
      // Must come before seen[size], which would insert a zero count for a missing key.
      ASSERT_TRUE(seen.count(size)) << size;
      // Six standard deviations of a binomial count: a fault (a skipped or doubled entry) is far outside.
      EXPECT_NEAR(seen[size], expected, 6.0 * std::sqrt(expected)) << size;
    }
  }
}

TEST(PlatformsStorage, GetPlatformOnAnEmptyCatalogueReturnsNothing) {
  PlatformsStorage s;
  EXPECT_EQ(s.GetPlatform(PlatformType::Regular, PlatformDifficult::Normal), nullptr);
}

TEST(PlatformsStorage, ColourPresetsAreDrawnUniformlyAndASingleOneAlwaysComes) {
  Random::Seed(11);
  PlatformsBaseSettings b;
  EXPECT_EQ(b.GetNextWorldColors(), nullptr);  // no preset: nothing, the generator keeps the colours
  WorldColorPresset only;
  only.fogColor = {0.1f, 0.2f, 0.3f, 1.f};
  only.columnColor = {0.9f, 0.8f, 0.7f, 0.5f};
  b.worldColors = {only};
  for (int i = 0; i < 50; ++i) {
    const WorldColorPresset* p = b.GetNextWorldColors();
    // Compares addresses, not contents: the result points into worldColors itself, so resizing
    // that vector can leave an earlier result dangling.
    ASSERT_EQ(p, &b.worldColors[0]);
    EXPECT_EQ(p->GetFogColor(), only.fogColor);
    EXPECT_EQ(p->GetColumnColor(), only.columnColor);
  }
  b.worldColors.resize(4);
  int counts[4] = {};
  const int draws = 8000;
  // Subtracting the start of the vector turns the returned pointer into an index. This works only
  // while the result is non-null and points into worldColors, and it tells the three identical
  // default presets apart.
  for (int i = 0; i < draws; ++i) ++counts[b.GetNextWorldColors() - b.worldColors.data()];
  for (int c : counts) EXPECT_NEAR(c, draws / 4, 6.0 * std::sqrt(draws / 4.0));
}

// The content check as the game runs it (every entry it can ask for required), each fault a line.
struct RecordedErrors final : ContentErrors {
  std::vector<std::string> lines;
  bool wholeGame() const override { return true; }
  void Add(std::string_view field, std::string_view message) override {
    // Field and message are joined into one line, so a substring search can match either of them.
    lines.push_back(std::string(field) + ": " + std::string(message));
  }
};

TEST(PlatformsStorage, LoadCheckNamesEachBadSetting) {
  RecordedErrors good;
  PlatformsStorage catalogue = MixedCatalogue();
  // One preset, even with default colours, keeps worldColors out of the report; the empty list in
  // the bad catalogue below is reported.
  catalogue.platformsBaseSettings.worldColors.resize(1);
  // Entries without a template are reported, so silence those here by counting only the other lines.
  catalogue.Validate(good);
  const std::vector<std::string>& lines = good.lines;
  size_t missingTemplates = 0;
  for (auto& l : lines) missingTemplates += l.find("no platformPrefab") != std::string::npos;
  EXPECT_EQ(missingTemplates, catalogue.platformsContainer.size());
  // Equality means that no line other than the missing templates was reported.
  EXPECT_EQ(lines.size(), missingTemplates);

  RecordedErrors badErrors;
  PlatformsStorage bad;
  // Equal bounds are reported as well as reversed ones, although the generator itself accepts x =
  // y and then uses x.
  bad.platformsBaseSettings.easyPlatformCount = {3, 3};
  bad.platformsBaseSettings.normalPlatformCount = {4, 2};
  // A single call has to produce all the lines checked below, so validation must carry on after
  // the first fault.
  bad.Validate(badErrors);
  auto has = [&](const char* text) {
    for (auto& l : badErrors.lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("easyPlatformCount (3, 3)"));
  EXPECT_TRUE(has("normalPlatformCount (4, 2)"));
  EXPECT_TRUE(has("worldColors"));
  EXPECT_TRUE(has("no Normal Start room"));
  EXPECT_TRUE(has("no Normal Regular room"));
  EXPECT_TRUE(has("no Normal Finish room"));
}

TEST(PlatformsStorage, TheCatalogueFileLoadsWithEveryFieldByItsName) {
  AssetDatabase db(std::string(GAME_SOURCE_DIR) + "/tests/world/data");
  PlatformsStorage* s = db.Load<PlatformsStorage>("data/PlatformsStorage.json");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(db.result().ok());
  const PlatformsBaseSettings& b = s->PlatformsSettings();
  EXPECT_EQ(b.NormalLevel(), 5);
  EXPECT_EQ(b.EasyPlatformCount().y, 3);
  EXPECT_EQ(b.NormalPlatformCount().x, 2);
  ASSERT_EQ(b.worldColors.size(), 1u);
  // 0x40 / 255 is about 0.251. The tolerance is smaller than one byte step, 1 / 255 or about
  // 0.004, so a channel off by one would fail.
  EXPECT_NEAR(b.worldColors[0].GetFogColor().b, 0x40 / 255.f, 1e-3f);
  EXPECT_EQ(b.worldColors[0].GetFinishColor(), Color(0.9f, 0.8f, 0.1f, 1.f));
  // Stops the test before the fixed indices 1 and 2 are used on a shorter list.
  ASSERT_EQ(s->platformsContainer.size(), 4u);
  const Platform& easy = s->platformsContainer[2];
  EXPECT_EQ(easy.GetPlatformType(), PlatformType::Regular);
  EXPECT_EQ(easy.GetPlatformDifficult(), PlatformDifficult::Easy);
  EXPECT_EQ(easy.GetPlatformSize(), 30.f);
  for (const Platform& p : s->platformsContainer) {
    ASSERT_TRUE(p.GetPlatformPrefab());
    EXPECT_NE(p.GetPlatformPrefab().Get()->GetComponent<PlatformController>(), nullptr);
  }
  // Both regular entries name one file: one template.
  EXPECT_EQ(s->platformsContainer[1].GetPlatformPrefab().Get(), easy.GetPlatformPrefab().Get());
}
