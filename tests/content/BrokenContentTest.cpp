// The game refuses broken content at load: each case breaks one thing in a copy of the shipped data (a
// catalogue, a room template, the scene) and the load, checked as the game checks it, reports a line that
// names the broken file and the field, and says what is wrong.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "enemies/EnemiesStorage.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Scene.h"
#include "presentation/SoundsStorage.h"
#include "profile/SkinsStorage.h"
#include "support/ContentCopy.h"
#include "support/EngineWorld.h"
#include "world/PlatformsStorage.h"

using nlohmann::ordered_json;

namespace {
// Gives back a reference into the list, so a case can edit the entry it finds in place. Only the
// first match is returned, which makes the order of the shipped entries matter when several share
// the value.
ordered_json& Named(ordered_json& list, const char* key, const char* value) {
  // On a non-const object e[key] adds a null member when the key is absent, so search by a key the
  // entries carry.
  for (auto& e : list)
    if (e[key] == value) return e;
  ADD_FAILURE() << "no entry with " << key << " " << value;
  // A miss still has to return a reference that outlives the call. With the failure already
  // recorded, the static null value lets the caller's edit finish without stopping the test
  // program.
  static ordered_json none;
  return none;
}

// Takes out the first match only; a second entry with the same value would stay and could keep the
// fault from appearing.
void Erase(ordered_json& list, const char* key, const char* value) {
  for (auto it = list.begin(); it != list.end(); ++it)
    if ((*it)[key] == value) {
      // Erasing invalidates the iterator, so the function returns at once instead of going on with
      // the loop.
      list.erase(it);
      return;
    }
  ADD_FAILURE() << "no entry with " << key << " " << value;
}

// Searches direct children only, not deeper levels. A child without a name reads as "" and is
// passed over.
ordered_json& Child(ordered_json& object, const char* name) {
  for (auto& c : object["children"])
    if (c.value("name", "") == name) return c;
  ADD_FAILURE() << "no child " << name;
  static ordered_json none;
  return none;
}

// The scene's ParticleController, wherever it sits.
ordered_json* FindParticleController(ordered_json& o) {
  // An object's own components are tried before its children, depth first. Using find instead of
  // [] leaves objects that lack either key unchanged.
  if (auto cs = o.find("components"); cs != o.end())
    for (auto& c : *cs)
      if (c.value("type", "") == "ParticleController") return &c;
  if (auto ch = o.find("children"); ch != o.end())
    for (auto& child : *ch)
      if (ordered_json* found = FindParticleController(child)) return found;
  return nullptr;
}
// Returns the list inside the scene json itself, so erasing or appending through the reference
// changes what Change hands back. The first controller found wins.
ordered_json& Particles(ordered_json& scene) {
  for (auto& root : scene["objects"])
    if (ordered_json* pc = FindParticleController(root)) return (*pc)["particles"];
  ADD_FAILURE() << "no ParticleController in the scene";
  static ordered_json none;
  return none;
}

// These paths are relative to the assets root. They serve both to pick the file to edit or load
// and as the expected start of the error line, so they must be spelled as the loader prints them.
constexpr const char* kSkins = "data/SkinsStorage.json";
constexpr const char* kPlatforms = "data/PlatformsStorage.json";
constexpr const char* kSounds = "data/SoundsStorage.json";
constexpr const char* kEnemies = "data/EnemiesStorage.json";
constexpr const char* kScene = "scenes/Main.json";
// A broken copy of a regular room, put in place of the first regular entry of the catalogue.
constexpr const char* kRoom = "prefabs/rooms/Hall.json";
constexpr const char* kBrokenRoom = "prefabs/rooms/Broken.json";

// Works in two steps: the edited room is stored under its own name, then the catalogue is pointed
// at it. Since the room is reached through the catalogue, its faults are expected under the
// catalogue's platformPrefab field, with kPlatforms as the file.
void UseBrokenRoom(ContentCopy& c, const std::function<void(ordered_json&)>& edit) {
  c.Change(kRoom, edit, kBrokenRoom);
  c.Change(kPlatforms, [](ordered_json& j) {
    // Redirects every entry that uses the room. If none does, nothing is reported here and the
    // case fails later for want of its error line.
    for (auto& p : j["platformsContainer"])
      if (p["platformPrefab"] == kRoom) p["platformPrefab"] = kBrokenRoom;
  });
}

struct Case {
  const char* what;
  std::function<void(ContentCopy&)> breakIt;
  // Also decides what LoadAsTheGame loads. It need not be the file that was broken: the enemy kind
  // without a record is removed from kEnemies but expected in a line about kPlatforms.
  const char* file;   // the file a line must start with (after "ASSETS: ")
  // Matched as a substring, so "SkinsStorage.heroes" would also accept a line about
  // "SkinsStorage.heroes[2]"; give the index where it matters.
  const char* field;  // must follow it
  const char* text;   // and this must be in the line
};

// Indices in the expected fields are positions in the shipped data, so adding, removing or
// reordering entries there means updating them here. Cases that append a duplicate expect it one
// past the shipped end: heroes[8] stands for eight shipped heroes, and enemyUnits[6] for six
// shipped records.
const Case kCases[] = {
    // ---- heroes ----
    {"a hero type without entry",
     [](ContentCopy& c) { c.Change(kSkins, [](ordered_json& j) { Erase(j["heroes"], "heroType", "Vanos"); }); },
     kSkins, "SkinsStorage.heroes", "no entry for Vanos"},
    {"a hero type twice",
     [](ContentCopy& c) { c.Change(kSkins, [](ordered_json& j) { j["heroes"].push_back(j["heroes"][0]); }); },
     kSkins, "SkinsStorage.heroes[8].heroType", "repeats Nulk"},
    {"a hero of type None",
     [](ContentCopy& c) { c.Change(kSkins, [](ordered_json& j) { j["heroes"][2]["heroType"] = "None"; }); }, kSkins,
     "SkinsStorage.heroes[2].heroType", "is None"},
    {"a hero without a name",
     [](ContentCopy& c) { c.Change(kSkins, [](ordered_json& j) { j["heroes"][1]["heroName"] = ""; }); }, kSkins,
     "SkinsStorage.heroes[1].heroName", "is empty"},
    {"a hero model without HeroSkinObject",
     [](ContentCopy& c) {
       // Borrows another prefab path from the same hero, so the fault is the absent component and
       // not a path that fails to resolve.
       c.Change(kSkins, [](ordered_json& j) { j["heroes"][3]["heroPrefab"] = j["heroes"][3]["mutagenPrefab"]; });
     },
     kSkins, "SkinsStorage.heroes[3].heroPrefab", "no HeroSkinObject"},
    {"a hero without its attack sound",
     [](ContentCopy& c) { c.Change(kSkins, [](ordered_json& j) { j["heroes"][0]["heroAttackSound"] = "None"; }); },
     kSkins, "SkinsStorage.heroes[0].heroAttackSound", "is None"},
    {"a hero without its super effect",
     [](ContentCopy& c) { c.Change(kSkins, [](ordered_json& j) { j["heroes"][4].erase("superAttackParticle"); }); },
     kSkins, "SkinsStorage.heroes[4].superAttackParticle", "ParticleSystem"},
    {"a hero icon that does not resolve",
     [](ContentCopy& c) { c.Change(kSkins, [](ordered_json& j) { j["heroes"][0]["heroIcon"] = "ui/none.png"; }); },
     kSkins, "SkinsStorage.heroes[0].heroIcon", "not found"},
    {"a billion attacks to the super attack",
     [](ContentCopy& c) { c.Change(kSkins, [](ordered_json& j) { j["heroes"][2]["normalAttackCount"] = 1000000000; }); },
     kSkins, "SkinsStorage.heroes[2].normalAttackCount", "above maximum 100"},
    {"a zero hero without a model",
     [](ContentCopy& c) { c.Change(kSkins, [](ordered_json& j) { j["zeroHero"].erase("heroPrefab"); }); }, kSkins,
     "SkinsStorage.zeroHero.heroPrefab", "is empty"},
    // ---- rooms ----
    {"no Normal start room",
     [](ContentCopy& c) { c.Change(kPlatforms, [](ordered_json& j) { Erase(j["platformsContainer"], "platformType", "Start"); }); },
     kPlatforms, "PlatformsStorage.platformsContainer", "no Normal Start room"},
    {"no Normal finish room",
     [](ContentCopy& c) {
       // The entry stays in the list and only its difficulty changes, so the check has to look at
       // type and difficulty together.
       c.Change(kPlatforms, [](ordered_json& j) { Named(j["platformsContainer"], "platformType", "Finish")["platformDifficult"] = "Hard"; });
     },
     kPlatforms, "PlatformsStorage.platformsContainer", "no Normal Finish room"},
    {"an empty room count range",
     [](ContentCopy& c) {
       // Both ends lie within 1 to 50, so only the rule x < y is broken.
       c.Change(kPlatforms, [](ordered_json& j) { j["platformsBaseSettings"]["easyPlatformCount"] = {{"x", 3}, {"y", 3}}; });
     },
     kPlatforms, "PlatformsStorage.platformsBaseSettings.easyPlatformCount", "not x < y"},
    {"a negative room count",
     [](ContentCopy& c) {
       // Here -3 < 2 holds, so the order is right and the lower limit alone is broken.
       c.Change(kPlatforms, [](ordered_json& j) { j["platformsBaseSettings"]["normalPlatformCount"] = {{"x", -3}, {"y", 2}}; });
     },
     kPlatforms, "PlatformsStorage.platformsBaseSettings.normalPlatformCount", "outside 1 to 50"},
    {"more rooms than a level can build",
     [](ContentCopy& c) {
       // The order and the lower end are fine; only y passes the limit of 50.
       c.Change(kPlatforms, [](ordered_json& j) { j["platformsBaseSettings"]["easyPlatformCount"] = {{"x", 1}, {"y", 1000000}}; });
     },
     kPlatforms, "PlatformsStorage.platformsBaseSettings.easyPlatformCount", "outside 1 to 50"},
    {"no colour preset",
     [](ContentCopy& c) {
       c.Change(kPlatforms, [](ordered_json& j) { j["platformsBaseSettings"]["worldColors"] = ordered_json::array(); });
     },
     kPlatforms, "PlatformsStorage.platformsBaseSettings.worldColors", "is empty"},
    {"an entry whose template is another kind of room",
     [](ContentCopy& c) {
       // The room itself is intact but Regular, so the fault is the disagreement between entry and
       // template. The expected index 1 is where the first Finish entry stands.
       c.Change(kPlatforms, [](ordered_json& j) { Named(j["platformsContainer"], "platformType", "Finish")["platformPrefab"] = kRoom; });
     },
     kPlatforms, "PlatformsStorage.platformsContainer[1].platformPrefab", "platformType is Regular but the entry says Finish"},
    {"a regular room without enemies",
     [](ContentCopy& c) { UseBrokenRoom(c, [](ordered_json& r) { Child(r, "Enemies")["children"] = ordered_json::array(); }); },
     kPlatforms, "PlatformsStorage.platformsContainer[2].platformPrefab",
     "prefabs/rooms/Broken.json: a regular room needs at least one enemy"},
    {"a room exit without its trigger",
     [](ContentCopy& c) {
       // Removes by position: the PlatformExiter has to be the second component of LeftExit in the
       // room file.
       UseBrokenRoom(c, [](ordered_json& r) { Child(r, "LeftExit")["components"].erase(1); });
     },
     kPlatforms, "PlatformsStorage.platformsContainer[2].platformPrefab", "leftExit carries no PlatformExiter"},
    {"a room whose lock point is not named",
     [](ContentCopy& c) {
       // Relies on the PlatformController being the first component of the room's root.
       UseBrokenRoom(c, [](ordered_json& r) { r["components"][0].erase("platformCloser"); });
     },
     kPlatforms, "PlatformsStorage.platformsContainer[2].platformPrefab", "PlatformController.platformCloser is empty"},
    {"a room's exit shown from the start",
     [](ContentCopy& c) { UseBrokenRoom(c, [](ordered_json& r) { Child(r, "ForwardExit")["active"] = true; }); },
     kPlatforms, "PlatformsStorage.platformsContainer[2].platformPrefab", "forwardExit must start hidden"},
    {"an enemy that starts in its remain state",
     [](ContentCopy& c) {
       UseBrokenRoom(c, [](ordered_json& r) {
         ordered_json& enemy = Child(r, "Enemies")["children"][0];
         // The [] operator creates whichever of these nested objects the enemy lacks, so the edit
         // works with or without existing overrides.
         enemy["overrides"][""]["EnemyController"]["currentState"] = "ai/Remain.json";
       });
     },
     kPlatforms, "PlatformsStorage.platformsContainer[2].platformPrefab", "Enemy0: EnemyController.currentState is the remain state"},
    {"an enemy kind without a record",
     [](ContentCopy& c) { c.Change(kEnemies, [](ordered_json& j) { Erase(j["enemyUnits"], "enemyType", "CloseCombatOne"); }); },
     kPlatforms, "PlatformsStorage.platformsContainer", "enemyType CloseCombatOne has no record in data/EnemiesStorage.json"},
    // ---- enemies ----
    {"an enemy catalogue without a kind",
     [](ContentCopy& c) { c.Change(kEnemies, [](ordered_json& j) { Erase(j["enemyUnits"], "enemyType", "Brander"); }); },
     kEnemies, "EnemiesStorage.enemyUnits", "no record for Brander"},
    {"an enemy kind twice",
     [](ContentCopy& c) { c.Change(kEnemies, [](ordered_json& j) { j["enemyUnits"].push_back(j["enemyUnits"][1]); }); },
     kEnemies, "EnemiesStorage.enemyUnits[6].enemyType", "repeats CloseCombatTwo"},
    // ---- sounds ----
    {"a requested sound without entry",
     [](ContentCopy& c) { c.Change(kSounds, [](ordered_json& j) { Erase(j["someSounds"], "soundType", "Win"); }); },
     kSounds, "SoundsStorage.someSounds", "no entry for Win"},
    {"a sound without clips",
     [](ContentCopy& c) { c.Change(kSounds, [](ordered_json& j) { j["someSounds"][0]["audioClip"] = ordered_json::array(); }); },
     kSounds, "SoundsStorage.someSounds[0].audioClip", "holds 0 clips for ButtonClick"},
    {"a sound with four clips",
     [](ContentCopy& c) {
       c.Change(kSounds, [](ordered_json& j) {
         // Repeats a clip already in the list, so only the count is wrong.
         ordered_json& clips = j["someSounds"][1]["audioClip"];
         while (clips.size() < 4) clips.push_back(clips[0]);
       });
     },
     kSounds, "SoundsStorage.someSounds[1].audioClip", "holds 4 clips for Win"},
    {"a sound twice",
     [](ContentCopy& c) { c.Change(kSounds, [](ordered_json& j) { j["someSounds"].push_back(j["someSounds"][3]); }); },
     kSounds, "SoundsStorage.someSounds[23].soundType", "repeats"},
    // ---- the scene's particle templates ----
    {"a requested particle without template",
     [](ContentCopy& c) {
       c.Change(kScene, [](ordered_json& j) {
         ordered_json& p = Particles(j);
         // Drops the last template, which must be the EnemySpown one for the expected text to
         // match.
         p.erase(p.size() - 1);
       });
     },
     kScene, "ParticleController.particles", "no template for EnemySpown"},
    {"a particle template twice",
     [](ContentCopy& c) { c.Change(kScene, [](ordered_json& j) { Particles(j).push_back(Particles(j)[0]); }); }, kScene,
     "ParticleController.particles[5]", "second template of type Hit"},
};

// Loads what the file is, as the game would: a catalogue, or the whole scene for the scene's own checks.
LoadResult LoadAsTheGame(const std::string& root, const std::string& file) {
  EngineOptions o;
  o.assetsRoot = root;
  // A new world for each call, so no asset loaded for an earlier case can hide a fault. The root
  // has to be set in the options before it is built.
  EngineWorld w(o);
  AssetDatabase& db = *w.engine().assets;
  db.SetWholeGame(true);
  if (file == kScene) {
    LoadResult r = db.LoadScene(kScene, w.scene());
    // Checks that a refused scene leaves no half-built objects behind. It does not end the
    // function, so the caller still gets the errors to compare.
    EXPECT_EQ(w.scene().objectCount(), 0u) << "a scene with a fault builds nothing";
    return r;
  }
  db.LoadAsset(file);
  // Returned by value, because the database goes away with the world at the end of this function.
  return db.result();
}
}  // namespace

TEST(BrokenContent, EachFaultIsRefusedNamingFileAndField) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case keeps breaks from adding up, and it must live until the load is
    // done.
    ContentCopy copy;
    c.breakIt(copy);
    const LoadResult r = LoadAsTheGame(copy.root(), c.file);
    const std::string head = std::string("ASSETS: ") + c.file + ": ";
    bool found = false;
    std::string all;
    for (const std::string& line : r.errors) {
      all += "\n  " + line;
      // The rfind at position 0 tests that the line starts with head. For the hero catalogue head
      // is "ASSETS: data/SkinsStorage.json: ", 32 characters, so the field is looked for from
      // position 32 and the path cannot match it. All three conditions must hold on one line.
      if (line.rfind(head, 0) == 0 && line.find(c.field, head.size()) != std::string::npos &&
          line.find(c.text) != std::string::npos)
        found = true;
    }
    // One matching line is enough; further errors are allowed and are listed in the message on
    // failure. The loop then goes on to the next case.
    EXPECT_TRUE(found) << "no line \"" << head << "..." << c.field << "..." << c.text << "...\" in:" << all;
  }
}

// The copy itself is sound: every case above fails for its own break alone.
TEST(BrokenContent, TheUnbrokenCopyLoadsClean) {
  ContentCopy copy;
  for (const char* file : {kSkins, kPlatforms, kSounds, kEnemies, kScene}) {
    SCOPED_TRACE(file);
    // Does not go through LoadAsTheGame, which would hold the intact scene to zero objects. The
    // lambda lets either branch return its result and ends the world before the next file.
    const LoadResult r = [&] {
      EngineOptions o;
      o.assetsRoot = copy.root();
      EngineWorld w(o);
      w.engine().assets->SetWholeGame(true);
      if (std::string(file) == kScene) return w.engine().assets->LoadScene(kScene, w.scene());
      w.engine().assets->LoadAsset(file);
      return w.engine().assets->result();
    }();
    std::string all;
    for (const std::string& line : r.errors) all += "\n  " + line;
    EXPECT_TRUE(r.ok()) << all;
  }
}
