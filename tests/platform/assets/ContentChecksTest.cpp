// Content checks at load: data assets and template components report faults of their content after the
// fields are read; each becomes an error line naming file, object and field, and a scene with one builds
// nothing. The whole-game switch adds the rules that only the game's own content must meet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "TempAssets.h"

namespace {
// A list that must not be empty nor hold negative numbers; for the whole game its partner must hold
// entries too. Records what its check saw of the partner, to show checks wait for loops to finish.
class CheckedList : public DataAsset {
  GAME_DATA_ASSET(CheckedList)
 public:
  AssetRef<CheckedList> partner;  // declared first: read before this list's own entries
  std::vector<int> entries;
  int validations = 0;
  long partnerEntriesSeen = -1;
  void Reflect(FieldVisitor& v) override {
    Visit(v, "partner", partner);
    Visit(v, "entries", entries);
  }
  void Validate(ContentErrors& e) override {
    ++validations;
    if (entries.empty()) e.Add("entries", "is empty; add one");
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i] < 0) e.Add("entries[" + std::to_string(i) + "]", "is negative; use zero or more");
    if (const CheckedList* p = partner.Get()) {
      partnerEntriesSeen = static_cast<long>(p->entries.size());
      if (e.wholeGame() && p->entries.size() < entries.size()) e.Add("partner", "holds fewer entries; the game pairs them");
    }
  }
};
GAME_REGISTER_DATA_ASSET(CheckedList)

class CheckedSpawner : public Component {
  GAME_COMPONENT(CheckedSpawner)
 public:
  int count = 1;
  static inline int validations = 0;
  void Reflect(FieldVisitor& v) override { Visit(v, "count", count, Range(0, 100)); }
  void Validate(ContentErrors& e) override {
    ++validations;
    if (count == 0) e.Add("count", "is 0; spawn at least one");
    if (e.wholeGame() && count == 1) e.Add("count", "is 1; the game spawns in pairs");
  }
};
GAME_REGISTER_COMPONENT(CheckedSpawner)

std::string Lines(const LoadResult& r) {
  std::string s;
  for (const auto& e : r.errors) s += "\n  " + e;
  return s;
}

size_t Count(const LoadResult& r, const std::string& text) {
  size_t n = 0;
  for (const auto& e : r.errors) n += e.find(text) != std::string::npos;
  return n;
}

const char* kPrefab = R"({"type": "Prefab", "name": "Root", "children": [
    {"name": "Nest", "components": [{"type": "CheckedSpawner", "count": COUNT}]}]})";

std::string PrefabWith(int count) {
  std::string s = kPrefab;
  s.replace(s.find("COUNT"), 5, std::to_string(count));
  return s;
}
}  // namespace

TEST(ContentChecks, FaultsOfADataAssetNameFileAndField) {
  struct Case {
    const char* what;
    const char* json;
    bool wholeGame;
    std::vector<std::string> expected;  // whole lines, in order
  } cases[] = {
      {"clean", R"({"type": "CheckedList", "entries": [1, 2]})", true, {}},
      {"empty", R"({"type": "CheckedList", "entries": []})", false,
       {"ASSETS: data/L.json: CheckedList.entries: is empty; add one"}},
      {"two negatives", R"({"type": "CheckedList", "entries": [3, -1, -2]})", false,
       {"ASSETS: data/L.json: CheckedList.entries[1]: is negative; use zero or more",
        "ASSETS: data/L.json: CheckedList.entries[2]: is negative; use zero or more"}},
      // A field that did not read is its own error; its default is not reported again as content.
      {"unreadable field", R"({"type": "CheckedList", "entries": "many"})", false, {}},
      {"whole-game rule off", R"({"type": "CheckedList", "entries": [1, 2], "partner": "data/P.json"})", false, {}},
      {"whole-game rule on", R"({"type": "CheckedList", "entries": [1, 2], "partner": "data/P.json"})", true,
       {"ASSETS: data/L.json: CheckedList.partner: holds fewer entries; the game pairs them"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempAssets dir;
    dir.Write("data/L.json", c.json);
    dir.Write("data/P.json", R"({"type": "CheckedList", "entries": [7]})");
    AssetDatabase db(dir.dir());
    db.SetWholeGame(c.wholeGame);
    CheckedList* list = db.Load<CheckedList>("data/L.json");
    ASSERT_NE(list, nullptr);
    if (std::string(c.what) == "unreadable field") {
      ASSERT_EQ(db.result().errors.size(), 1u) << Lines(db.result());
      EXPECT_NE(db.result().errors[0].find("CheckedList.entries"), std::string::npos);
      EXPECT_EQ(list->validations, 0);
      continue;
    }
    EXPECT_EQ(list->validations, 1);
    EXPECT_EQ(db.result().errors, c.expected) << Lines(db.result());
  }
}

// Two lists that name each other: the first one's check runs only once both are read, so it sees its
// partner's entries even though the partner is still being read when the first one's fields end.
TEST(ContentChecks, AssetsThatReferenceEachOtherAreCheckedOnceBothAreRead) {
  TempAssets dir;
  dir.Write("data/A.json", R"({"type": "CheckedList", "partner": "data/B.json", "entries": [1, 2, 3]})");
  dir.Write("data/B.json", R"({"type": "CheckedList", "partner": "data/A.json", "entries": [4, 5, 6]})");
  AssetDatabase db(dir.dir());
  db.SetWholeGame(true);
  CheckedList* a = db.Load<CheckedList>("data/A.json");
  ASSERT_NE(a, nullptr);
  CheckedList* b = db.Find<CheckedList>("data/B.json");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(db.result().ok()) << Lines(db.result());
  EXPECT_EQ(a->partnerEntriesSeen, 3);
  EXPECT_EQ(b->partnerEntriesSeen, 3) << "B was checked while A's entries were still unread";
  EXPECT_EQ(a->validations, 1);
  EXPECT_EQ(b->validations, 1);
  db.Load<CheckedList>("data/A.json");
  EXPECT_EQ(a->validations, 1) << "a cached asset is not checked again";
}

TEST(ContentChecks, FaultsOfATemplateComponentNameFileObjectAndField) {
  struct Case {
    const char* what;
    int count;
    bool wholeGame;
    const char* expected;  // the one line, or null for none
  } cases[] = {
      {"clean", 2, true, nullptr},
      {"always a fault", 0, false, "ASSETS: prefabs/P.json: Root/Nest: CheckedSpawner.count: is 0; spawn at least one"},
      {"fine for a part of the game", 1, false, nullptr},
      {"a fault in the whole game", 1, true,
       "ASSETS: prefabs/P.json: Root/Nest: CheckedSpawner.count: is 1; the game spawns in pairs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempAssets dir;
    dir.Write("prefabs/P.json", PrefabWith(c.count));
    AssetDatabase db(dir.dir());
    db.SetWholeGame(c.wholeGame);
    EXPECT_NE(db.LoadPrefab("prefabs/P.json"), nullptr);
    if (c.expected) EXPECT_EQ(db.result().errors, std::vector<std::string>{c.expected});
    else EXPECT_TRUE(db.result().ok()) << Lines(db.result());
  }
}

// A nested prefab's components are checked in its own file; a file that nests it is blamed only for
// what its overrides change.
TEST(ContentChecks, ANestedTemplateIsCheckedInItsOwnFileAndAnOverrideInTheNestingOne) {
  TempAssets dir;
  dir.Write("prefabs/P.json", PrefabWith(0));
  dir.Write("prefabs/Good.json", PrefabWith(3));
  dir.Write("prefabs/Twice.json", R"({"type": "Prefab", "name": "Pair", "children": [
      {"prefab": "prefabs/P.json", "name": "A"}, {"prefab": "prefabs/P.json", "name": "B"},
      {"prefab": "prefabs/Good.json", "name": "C", "overrides": {"Nest": {"CheckedSpawner": {"count": 0}}}}]})");
  AssetDatabase db(dir.dir());
  CheckedSpawner::validations = 0;
  EXPECT_NE(db.LoadPrefab("prefabs/Twice.json"), nullptr);
  EXPECT_EQ(Count(db.result(), "ASSETS: prefabs/P.json: Root/Nest: CheckedSpawner.count: is 0"), 1u)
      << Lines(db.result());
  EXPECT_EQ(Count(db.result(), "ASSETS: prefabs/Twice.json: Pair/C/Nest: CheckedSpawner.count: is 0"), 1u)
      << Lines(db.result());
  EXPECT_EQ(db.result().errors.size(), 2u) << Lines(db.result());
  EXPECT_EQ(CheckedSpawner::validations, 3) << "P, Good, and the overridden copy in Twice";
}

TEST(ContentChecks, ASceneWithAContentFaultBuildsNothing) {
  TempAssets dir;
  dir.Write("data/L.json", R"({"type": "CheckedList", "entries": []})");
  dir.Write("scenes/S.json", R"({"type": "Scene", "objects": [
      {"name": "Spawner", "components": [{"type": "CheckedSpawner", "count": 0}]},
      {"name": "Plain"}]})");
  dir.Write("scenes/T.json", R"({"type": "Scene", "objects": [
      {"name": "Spawner", "components": [{"type": "CheckedSpawner", "count": 2}]}]})");
  {
    AssetDatabase db(dir.dir());
    Scene scene;
    const LoadResult r = db.LoadScene("scenes/S.json", scene);
    EXPECT_EQ(r.errors, std::vector<std::string>{"ASSETS: scenes/S.json: Spawner: CheckedSpawner.count: is 0; spawn at least one"});
    EXPECT_EQ(scene.objectCount(), 0u);
  }
  {
    // CheckAll builds the scene to check it, so a content test finds the same fault.
    AssetDatabase db(dir.dir());
    const LoadResult r = db.CheckAll();
    EXPECT_EQ(Count(r, "ASSETS: scenes/S.json: Spawner: CheckedSpawner.count: is 0"), 1u) << Lines(r);
    EXPECT_EQ(Count(r, "ASSETS: data/L.json: CheckedList.entries: is empty"), 1u) << Lines(r);
    EXPECT_EQ(r.errors.size(), 2u) << Lines(r);
  }
  {
    AssetDatabase db(dir.dir());
    Scene scene;
    EXPECT_TRUE(db.LoadScene("scenes/T.json", scene).ok());
    EXPECT_EQ(scene.objectCount(), 1u);
  }
}
