// Every kind of bad data is refused at load with one line naming the file, the object path and the field.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ProbeTypes.h"
#include "TempAssets.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace {
// A prefab "P" whose child "Model" carries the component text given, plus a helper child "Model/Hand".
std::string ModelPrefab(const std::string& component) {
  // The text is pasted in unchecked, so a case can pass a broken component. Two kinds of path meet
  // here: error lines name the object from the prefab's own name, as "P/Model", while references
  // inside the file start below the root, as "Model/Hand".
  return R"({"type": "Prefab", "name": "P", "children": [{"name": "Model", "components": [)" + component +
         R"(], "children": [{"name": "Hand"}]}]})";
}

// Builds a chain of nested children: the first loop leaves every array and object open and the
// second closes them. Each step nests two deeper, an array and an object, inside the root object,
// so Deep(70) is 1 + 2 * 70 = 141 levels, past the limit of 128.
std::string Deep(int levels) {
  std::string s = R"({"type": "Prefab", "name": "P")";
  for (int i = 0; i < levels; ++i) s += R"(, "children": [{"name": "c")";
  for (int i = 0; i < levels; ++i) s += "}]";
  return s + "}";
}

// Which entry point of the database a case goes through; they refuse different things, such as a
// data asset used as a prefab or a scene without objects.
enum class Load { Prefab, Asset, Scene };

struct Case {
  const char* what;
  // Asset path to file content. It is empty in the cases about a missing file, and holds several
  // files where one refers to another.
  std::map<std::string, std::string> files;
  Load load;
  std::string path;
  std::vector<std::string> lines;  // each line starts so, in order, and there are no others
};

// Quiet mode is set and undone in SetUp and TearDown because TearDown also runs when an ASSERT
// leaves the test body early; otherwise one failed test would silence the log for those after it.
class QuietLog : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetQuiet(true); }
  void TearDown() override { Log::SetQuiet(false); }
};
using AssetErrors = QuietLog;
}  // namespace

// Writes each case's files to a folder of its own, loads the one path through a fresh database and
// compares the database's error list with the expected lines, in order and in number. Nothing may
// have reached the scene.
TEST_F(AssetErrors, EachBadFileIsRefusedWithFileObjectAndField) {
  // A sound asset of the wrong type, shared by the cases where only the type is at fault.
  const std::string other = R"({"type": "ProbeOther", "level": 1})";
  // A broken asset gives two lines, one for its own file and one for the field referring to it; a
  // missing one gives only the field's. In the self-nesting case P loads Q and Q asks for P again,
  // so the error belongs to Q's file, and the unnamed child goes by its prefab path. The large
  // file is 5 << 20 = 5242880 letters plus 30 characters around them, 5242910 bytes. The binary
  // text gives its length to keep its NULs, and its literal is split after \x7f because the E
  // would be read as another hex digit.
  const Case cases[] = {
      {"unknown component", {{"prefabs/P.json", ModelPrefab(R"({"type": "ProbeMoverr"})")}}, Load::Prefab, "prefabs/P.json",
       {"ASSETS: prefabs/P.json: P/Model: ProbeMoverr: unknown component type (did you mean \"ProbeMover\"?)"}},
      {"unknown field", {{"prefabs/P.json", ModelPrefab(R"({"type": "ProbeMover", "sped": 3})")}}, Load::Prefab, "prefabs/P.json",
       {"ASSETS: prefabs/P.json: P/Model: ProbeMover.sped: unknown field (did you mean \"speed\"?)"}},
      {"wrong type", {{"prefabs/P.json", ModelPrefab(R"({"type": "ProbeMover", "speed": "fast"})")}}, Load::Prefab, "prefabs/P.json",
       {"ASSETS: prefabs/P.json: P/Model: ProbeMover.speed: expected a number, found string \"fast\""}},
      {"out of range", {{"prefabs/P.json", ModelPrefab(R"({"type": "ProbeMover", "speed": -3})")}}, Load::Prefab, "prefabs/P.json",
       {"ASSETS: prefabs/P.json: P/Model: ProbeMover.speed: value -3 below minimum 0"}},
      {"bad enum", {{"prefabs/P.json", ModelPrefab(R"({"type": "ProbeMover", "mood": "Furious"})")}}, Load::Prefab, "prefabs/P.json",
       {"ASSETS: prefabs/P.json: P/Model: ProbeMover.mood: \"Furious\" is not a ProbeMood (Calm=0, Angry=1, Sleepy=2)"}},
      {"nested record field", {{"prefabs/P.json", ModelPrefab(R"({"type": "ProbeMover", "stat": {"value": 500}})")}}, Load::Prefab,
       "prefabs/P.json", {"ASSETS: prefabs/P.json: P/Model: ProbeMover.stat.value: value 500 above maximum 100"}},
      {"dangling object reference", {{"prefabs/P.json", ModelPrefab(R"({"type": "ProbeMover", "target": {"object": "Model/Foot"}})")}},
       Load::Prefab, "prefabs/P.json",
       {"ASSETS: prefabs/P.json: P/Model: ProbeMover.target: no object \"Model/Foot\": \"Model\" has no child \"Foot\""}},
      {"reference in a list", {{"prefabs/P.json", ModelPrefab(R"({"type": "ProbeMover", "waypoints": [null, {"object": "Nope"}]})")}},
       Load::Prefab, "prefabs/P.json",
       {"ASSETS: prefabs/P.json: P/Model: ProbeMover.waypoints[1]: no object \"Nope\": the root has no child \"Nope\""}},
      {"reference to a missing component", {{"prefabs/P.json", ModelPrefab(R"({"type": "ProbeMover", "buddy": {"object": "Model/Hand"}})")}},
       Load::Prefab, "prefabs/P.json", {"ASSETS: prefabs/P.json: P/Model: ProbeMover.buddy: object \"Model/Hand\" has no ProbeMover"}},
      {"object reference as a bare string", {{"prefabs/P.json", ModelPrefab(R"({"type": "ProbeMover", "target": "Model"})")}},
       Load::Prefab, "prefabs/P.json",
       {"ASSETS: prefabs/P.json: P/Model: ProbeMover.target: expected {\"object\": \"path/in/this/file\"} or null"}},
      {"ambiguous reference",
       {{"prefabs/P.json", R"({"type": "Prefab", "name": "P", "components": [{"type": "ProbeMover", "target": {"object": "Twin"}}],
                              "children": [{"name": "Twin"}, {"name": "Twin"}]})"}},
       Load::Prefab, "prefabs/P.json",
       {"ASSETS: prefabs/P.json: P: ProbeMover.target: object path \"Twin\" is ambiguous: the root has 2 children named \"Twin\""}},
      {"missing asset", {{"prefabs/P.json", ModelPrefab(R"({"type": "ProbeMover", "settingsSO": "data/Missing.json"})")}}, Load::Prefab,
       "prefabs/P.json", {"ASSETS: prefabs/P.json: P/Model: ProbeMover.settingsSO: asset data/Missing.json not found ("}},
      {"asset of another type",
       {{"prefabs/P.json", ModelPrefab(R"({"type": "ProbeMover", "settingsSO": {"asset": "data/Other.json"}})")}, {"data/Other.json", other}},
       Load::Prefab, "prefabs/P.json",
       {"ASSETS: prefabs/P.json: P/Model: ProbeMover.settingsSO: asset data/Other.json is a ProbeOther, not a ProbeSettings"}},
      {"broken asset", {{"prefabs/P.json", ModelPrefab(R"({"type": "ProbeMover", "settingsSO": "data/S.json"})")}, {"data/S.json", "{\"type\": "}},
       Load::Prefab, "prefabs/P.json",
       {"ASSETS: data/S.json: file truncated: ", "ASSETS: prefabs/P.json: P/Model: ProbeMover.settingsSO: asset data/S.json did not load"}},
      {"missing prefab field", {{"prefabs/P.json", ModelPrefab(R"({"type": "ProbeMover", "bullet": "prefabs/Nope.json"})")}}, Load::Prefab,
       "prefabs/P.json", {"ASSETS: prefabs/P.json: P/Model: ProbeMover.bullet: prefab prefabs/Nope.json not found ("}},
      {"missing nested prefab",
       {{"prefabs/P.json", R"({"type": "Prefab", "name": "P", "children": [{"prefab": "prefabs/Gone.json", "name": "E"}]})"}},
       Load::Prefab, "prefabs/P.json", {"ASSETS: prefabs/P.json: P/E: prefab: prefab prefabs/Gone.json not found ("}},
      {"prefab nesting itself",
       {{"prefabs/P.json", R"({"type": "Prefab", "name": "P", "children": [{"prefab": "prefabs/Q.json"}]})"},
        {"prefabs/Q.json", R"({"type": "Prefab", "name": "Q", "children": [{"prefab": "prefabs/P.json"}]})"}},
       Load::Prefab, "prefabs/P.json",
       {"ASSETS: prefabs/Q.json: Q/prefabs/P.json: prefab: prefab prefabs/P.json nests itself"}},
      {"override of a missing object",
       {{"prefabs/P.json", ModelPrefab(R"({"type": "ProbeMover"})")},
        {"prefabs/R.json", R"({"type": "Prefab", "name": "R", "children": [{"prefab": "prefabs/P.json", "name": "E",
                              "overrides": {"Modle": {"ProbeMover": {"speed": 1}}}}]})"}},
       Load::Prefab, "prefabs/R.json",
       {"ASSETS: prefabs/R.json: R/E: overrides.Modle: no object \"Modle\": the root has no child \"Modle\" in prefabs/P.json"}},
      {"override of a missing component",
       {{"prefabs/P.json", ModelPrefab(R"({"type": "ProbeMover"})")},
        {"prefabs/R.json", R"({"type": "Prefab", "name": "R", "children": [{"prefab": "prefabs/P.json", "name": "E",
                              "overrides": {"Model": {"ProbeMarker": {"id": 1}}}}]})"}},
       Load::Prefab, "prefabs/R.json", {"ASSETS: prefabs/R.json: R/E/Model: ProbeMarker: the object has no ProbeMarker to override"}},
      {"override with a bad value",
       {{"prefabs/P.json", ModelPrefab(R"({"type": "ProbeMover"})")},
        {"prefabs/R.json", R"({"type": "Prefab", "name": "R", "children": [{"prefab": "prefabs/P.json", "name": "E",
                              "overrides": {"Model": {"ProbeMover": {"hits": 11}}}}]})"}},
       Load::Prefab, "prefabs/R.json", {"ASSETS: prefabs/R.json: R/E/Model: ProbeMover.hits: value 11 above maximum 10"}},
      {"unknown object member", {{"prefabs/P.json", R"({"type": "Prefab", "name": "P", "chidlren": []})"}}, Load::Prefab, "prefabs/P.json",
       {"ASSETS: prefabs/P.json: P: chidlren: unknown object member (did you mean \"children\"?)"}},
      {"bad transform", {{"prefabs/P.json", R"({"type": "Prefab", "name": "P", "transform": {"position": [1, 2]}})"}}, Load::Prefab,
       "prefabs/P.json", {"ASSETS: prefabs/P.json: P: transform.position: expected an array of 3 numbers, found an array of 2"}},
      {"bad component enabled flag", {{"prefabs/P.json", ModelPrefab(R"({"type": "ProbeMarker", "enabled": "no"})")}}, Load::Prefab,
       "prefabs/P.json", {"ASSETS: prefabs/P.json: P/Model: ProbeMarker.enabled: expected true or false, found string \"no\""}},
      {"truncated prefab", {{"prefabs/P.json", R"({"type": "Prefab", "name": "P", "children": [{"na)"}}, Load::Prefab, "prefabs/P.json",
       {"ASSETS: prefabs/P.json: file truncated: parse error at line 1, column "}},
      {"binary prefab", {{"prefabs/P.json", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10)}}, Load::Prefab, "prefabs/P.json",
       {"ASSETS: prefabs/P.json: file not valid JSON: "}},
      {"too deep", {{"prefabs/P.json", Deep(70)}}, Load::Prefab, "prefabs/P.json",
       {"ASSETS: prefabs/P.json: file nested deeper than 128 levels"}},
      {"too large", {{"prefabs/P.json", "{\"type\": \"Prefab\", \"name\": \"" + std::string(5 << 20, 'x') + "\"}"}}, Load::Prefab,
       "prefabs/P.json", {"ASSETS: prefabs/P.json: file is 5242910 bytes, more than the 4194304-byte limit ("}},
      {"missing prefab file", {}, Load::Prefab, "prefabs/None.json", {"ASSETS: prefabs/None.json: file not found ("}},
      {"a data asset used as a prefab", {{"data/Other.json", other}}, Load::Prefab, "data/Other.json",
       {"ASSETS: data/Other.json: type: is \"ProbeOther\"; only a file of type \"Prefab\" can be used as a prefab"}},
      {"path leaving the folder", {}, Load::Prefab, "../secret.json",
       {"ASSETS: ../secret.json: path \"../secret.json\" leaves the assets folder"}},
      {"data asset field out of range", {{"data/S.json", R"({"type": "ProbeSettings", "coins": -3})"}}, Load::Asset, "data/S.json",
       {"ASSETS: data/S.json: ProbeSettings.coins: value -3 below minimum 0"}},
      {"data asset list element", {{"data/S.json", R"({"type": "ProbeSettings", "stats": [{"label": "a"}, {"label": 4}]})"}},
       Load::Asset, "data/S.json", {"ASSETS: data/S.json: ProbeSettings.stats[1].label: expected a string, found number 4"}},
      {"data asset of unknown type", {{"data/S.json", R"({"type": "ProbeSetings"})"}}, Load::Asset, "data/S.json",
       {"ASSETS: data/S.json: type: unknown asset type \"ProbeSetings\""}},
      {"data asset without a type", {{"data/S.json", R"({"coins": 3})"}}, Load::Asset, "data/S.json",
       {"ASSETS: data/S.json: type: missing; the file must say which asset it is"}},
      {"data asset of another type", {{"data/S.json", other}}, Load::Asset, "data/S.json",
       {"ASSETS: data/S.json: is a ProbeOther, not a ProbeSettings"}},
      {"missing data asset", {}, Load::Asset, "data/None.json", {"ASSETS: data/None.json: file not found ("}},
      {"asset kind without a loader", {}, Load::Asset, "misc/thing.nokind",
       {"ASSETS: misc/thing.nokind: no loader for \".nokind\" files; the module that reads them must register one"}},
      {"scene reference to a missing root",
       {{"scenes/S.json", R"({"type": "Scene", "objects": [{"name": "A", "components": [{"type": "ProbeMover", "target": {"object": "B"}}]}]})"}},
       Load::Scene, "scenes/S.json", {"ASSETS: scenes/S.json: A: ProbeMover.target: no root object \"B\" in this scene"}},
      {"scene without objects", {{"scenes/S.json", R"({"type": "Scene", "objets": []})"}}, Load::Scene, "scenes/S.json",
       {"ASSETS: scenes/S.json: objets: unknown member of a scene file",
        "ASSETS: scenes/S.json: objects: missing; a scene lists its root objects"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Folder and database are new for each case: a database keeps its errors from load to load,
    // and files left by one case could satisfy a reference that the next expects to fail.
    TempAssets dir;
    for (auto& [path, text] : c.files) dir.Write(path, text);
    AssetDatabase db(dir.dir());
    Scene scene;
    // The return values are left unused because they do not tell whether there were errors: an
    // asset with one bad field is reported and still returned. The error list is what counts.
    switch (c.load) {
      case Load::Prefab: db.LoadPrefab(c.path); break;
      case Load::Asset: db.Load<ProbeSettings>(c.path); break;
      case Load::Scene: db.LoadScene(c.path, scene); break;
    }
    const auto& got = db.result().errors;
    // Joins the errors into one text, so a wrong count shows what was reported and not just two
    // numbers.
    std::string all;
    for (auto& g : got) all += "\n  " + g;
    // Has to come before the loop, which uses one index for both lists; it also catches an error
    // too many, which comparing the lines alone would miss.
    ASSERT_EQ(got.size(), c.lines.size()) << all;
    // Only the start of the line is compared, since expected lines ending in an open bracket or
    // after "column " leave out the part that follows.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].rfind(c.lines[i], 0), 0u) << "got:" << all << "\nwanted: " << c.lines[i];
    // For the scene cases this shows that a refused scene leaves nothing behind; the other loads
    // are never given the scene.
    EXPECT_EQ(scene.objectCount(), 0u);
  }
}

// One scene with a sound object, an object with two faults and a nested prefab with a fault of its
// own. Loading must go on past the first error to report all three, and must then leave out the
// sound object too.
TEST_F(AssetErrors, ASceneWithAnyErrorInstantiatesNothingAndReportsEveryError) {
  TempAssets dir;
  // ProbeMover allows 10 hits at most, so this fault lies in the nested file and is reported under
  // that file's name, not the scene's.
  dir.Write("prefabs/E.json", ModelPrefab(R"({"type": "ProbeMover", "hits": 99})"));
  dir.Write("scenes/S.json", R"({"type": "Scene", "objects": [
      {"name": "Good", "components": [{"type": "ProbeMover"}]},
      {"name": "Bad", "components": [{"type": "ProbeMover", "speed": "x"}, {"type": "Missing"}]},
      {"prefab": "prefabs/E.json"}]})");
  AssetDatabase db(dir.dir());
  Scene scene;
  std::vector<std::string> logged;
  // The fixture has set quiet mode, but sinks still get the lines. The sink writes to a local
  // vector through a reference, so it has to be removed before the test returns.
  const int sink = Log::AddSink([&](std::string_view line) { logged.emplace_back(line); });
  const LoadResult r = db.LoadScene("scenes/S.json", scene);
  ASSERT_EQ(r.errors.size(), 3u);
  // Objects and components are made first, in file order (loading nested prefabs as they come), then
  // fields are filled.
  EXPECT_EQ(r.errors[0].rfind("ASSETS: scenes/S.json: Bad: Missing: unknown component type", 0), 0u) << r.errors[0];
  // Second although the speed field stands earlier in the scene: the nested prefab is loaded
  // whole, fields included, while the scene's objects are still being made.
  EXPECT_EQ(r.errors[1], "ASSETS: prefabs/E.json: P/Model: ProbeMover.hits: value 99 above maximum 10");
  EXPECT_EQ(r.errors[2], "ASSETS: scenes/S.json: Bad: ProbeMover.speed: expected a number, found string \"x\"");
  EXPECT_EQ(scene.objectCount(), 0u);
  // Each error was logged once when found; Print() repeats them all with a closing count.
  EXPECT_EQ(logged, r.errors);
  // Drops the lines logged during the load, so the four counted below are Print's own: three
  // errors and the closing one.
  logged.clear();
  r.Print();
  Log::RemoveSink(sink);
  ASSERT_EQ(logged.size(), 4u);
  EXPECT_EQ(logged[3], "ASSETS: 3 error(s) in the game's data; fix them and start again");
}

// The faulty settings file is referred to three times, by A, by B and by the prefab Q that B's
// bullet loads. One error shows that the outcome of the first read is kept and used again.
TEST_F(AssetErrors, AFileIsReadAndReportedOnceHoweverOftenItIsReferenced) {
  TempAssets dir;
  dir.Write("data/S.json", R"({"type": "ProbeSettings", "coins": -1})");
  dir.Write("prefabs/P.json", R"({"type": "Prefab", "name": "P", "children": [
      {"name": "A", "components": [{"type": "ProbeMover", "settingsSO": "data/S.json"}]},
      {"name": "B", "components": [{"type": "ProbeMover", "settingsSO": "data/S.json", "bullet": "prefabs/Q.json"}]}]})");
  dir.Write("prefabs/Q.json", R"({"type": "Prefab", "name": "Q", "components": [{"type": "ProbeMover", "settingsSO": "data/S.json"}]})");
  AssetDatabase db(dir.dir());
  // The prefab is still returned: the bad field is in the settings file, and the references to it
  // hold.
  GameObject* p = db.LoadPrefab("prefabs/P.json");
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(db.result().errors.size(), 1u);
  EXPECT_EQ(db.result().errors[0], "ASSETS: data/S.json: ProbeSettings.coins: value -1 below minimum 0");
  // The asset is still shared, with the bad field left at its default.
  ProbeSettings* s = db.Find<ProbeSettings>("data/S.json");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->coins, 50);
  // Compares pointers, not contents: B must hold the very object the database finds under that
  // path, not a second copy.
  EXPECT_EQ(p->transform().Find("B")->gameObject().GetComponent<ProbeMover>()->settingsSO.Get(), s);
}

namespace {
// An asset type that only this file knows. Its type name ties the parts together: the loaders are
// registered under it, the JSON files give it as their "type", and a reference of the wrong kind
// is reported with it.
class ProbeClip : public Asset {
 public:
  static constexpr const char* kAssetTypeName = "ProbeClip";
  const char* AssetTypeName() const override { return kAssetTypeName; }
  // Filled only by the loader for .probeclip files, which takes the file as raw bytes. The volume
  // goes through Reflect instead, so it is read, and held to its range, only for clips written as
  // JSON.
  std::string bytes;
  float volume = 1.f;
  void Reflect(FieldVisitor& v) { Visit(v, "volume", volume, Range(0, 1)); }
};
// Gives the prefab below a field that refers to a ProbeClip, so the loaders are also reached
// through a reference and not just by a direct Load.
struct ClipHolder : Component {
  GAME_COMPONENT(ClipHolder)
 public:
  AssetRef<ProbeClip> clip;
  void Reflect(FieldVisitor& v) override { Visit(v, "clip", clip); }
};
}  // namespace
// Without this the name "ClipHolder" in the prefab would be an unknown component type.
GAME_REGISTER_COMPONENT(ClipHolder);

TEST_F(AssetErrors, RegisteredLoadersReadOtherKindsByExtensionOrType) {
  // The second argument chooses the files: with a leading dot it is a file extension, and here the
  // loader reads the bytes itself. Returning null makes the load fail.
  AssetDatabase::RegisterLoader("ProbeClip", ".probeclip", [](const std::string&, LoadContext& ctx) -> std::unique_ptr<Asset> {
    auto clip = std::make_unique<ProbeClip>();
    if (!ctx.ReadBytes(clip->bytes)) return nullptr;
    if (clip->bytes.empty()) {
      // The two empty arguments leave object and field out of the line, which then goes straight
      // from the file's path to the message, as checked below.
      ctx.Error("", "", "clip is empty; record it again");
      return nullptr;
    }
    return clip;
  });
  // Without a dot the second argument is the "type" member of a JSON file, which is how quiet.json
  // and loud.json come here.
  AssetDatabase::RegisterLoader("ProbeClip", "ProbeClip", [](const std::string&, LoadContext& ctx) -> std::unique_ptr<Asset> {
    auto clip = std::make_unique<ProbeClip>();
    // Fills the clip through its Reflect. The clip is returned whatever was found, so a bad field
    // costs an error and keeps its default but does not lose the asset.
    ctx.ReadFields(*clip, "ProbeClip");
    return clip;
  });
  TempAssets dir;
  dir.Write("audio/hit.probeclip", "RIFF1234");
  dir.Write("audio/empty.probeclip", "");
  dir.Write("audio/quiet.json", R"({"type": "ProbeClip", "volume": 0.25})");
  dir.Write("audio/loud.json", R"({"type": "ProbeClip", "volume": 3})");
  dir.Write("prefabs/P.json", R"({"type": "Prefab", "name": "P", "components": [
      {"type": "ClipHolder", "clip": "audio/hit.probeclip"},
      {"type": "ClipHolder", "clip": "audio/quiet.json"},
      {"type": "ClipHolder", "clip": "data/S.json"}]})");
  dir.Write("data/S.json", R"({"type": "ProbeSettings"})");
  AssetDatabase db(dir.dir());
  GameObject* p = db.LoadPrefab("prefabs/P.json");
  ASSERT_NE(p, nullptr);
  std::vector<ClipHolder*> holders;
  p->GetComponents(holders);
  // Ends the test unless all three holders are there, as they are indexed below in the order the
  // prefab lists them.
  ASSERT_EQ(holders.size(), 3u);
  ASSERT_TRUE(holders[0]->clip);
  EXPECT_EQ(holders[0]->clip->bytes, "RIFF1234");
  // Neither loader sets assetPath; the load around them fills it in.
  EXPECT_EQ(holders[0]->clip->assetPath, "audio/hit.probeclip");
  ASSERT_TRUE(holders[1]->clip);
  EXPECT_FLOAT_EQ(holders[1]->clip->volume, 0.25f);
  // The settings file loads well but is no ProbeClip, so the reference stays empty and the field
  // is reported.
  EXPECT_FALSE(holders[2]->clip);
  ASSERT_EQ(db.result().errors.size(), 1u);
  EXPECT_EQ(db.result().errors[0], "ASSETS: prefabs/P.json: P: ClipHolder.clip: asset data/S.json is a ProbeSettings, not a ProbeClip");

  EXPECT_EQ(db.Load<ProbeClip>("audio/empty.probeclip"), nullptr);
  // The list still begins with the prefab's error from above, so the newest one is at the back.
  EXPECT_EQ(db.result().errors.back(), "ASSETS: audio/empty.probeclip: clip is empty; record it again");
  // Unlike the empty clip this one is returned: volume 3 is above the maximum of 1, so the field
  // keeps its default, 1, and only the error tells of it.
  ProbeClip* loud = db.Load<ProbeClip>("audio/loud.json");
  ASSERT_NE(loud, nullptr);
  EXPECT_FLOAT_EQ(loud->volume, 1.f);
  EXPECT_EQ(db.result().errors.back(), "ASSETS: audio/loud.json: ProbeClip.volume: value 3 above maximum 1");
}

TEST_F(AssetErrors, HostileFilesAreCutShort) {
  TempAssets dir;
  // Nesting multiplies objects: the copy that would pass the limit is refused.
  std::string wide = R"({"type": "Prefab", "name": "Wide", "children": [)";
  // 998 empty children and the root make 999 objects in each copy of Wide.
  for (int i = 0; i < 998; ++i) wide += std::string(i ? "," : "") + "{}";
  dir.Write("prefabs/Wide.json", wide + "]}");
  std::string many = R"({"type": "Prefab", "name": "Many", "children": [)";
  // With Many's own root, 100 copies come to 1 + 100 * 999 = 99901 objects, inside the limit of
  // 100000. The copy numbered 101 would make 100900, so it is the one refused.
  for (int i = 0; i < 101; ++i) many += std::string(i ? "," : "") + R"({"prefab": "prefabs/Wide.json"})";
  dir.Write("prefabs/Many.json", many + "]}");
  // A flood of bad members yields a bounded number of lines.
  std::string flood = R"({"type": "Prefab", "name": "Flood", "components": [)";
  // 150 components of an unknown type, each an error, which is more than the database will list
  // for one file.
  for (int i = 0; i < 150; ++i) flood += std::string(i ? "," : "") + R"({"type": "NoSuchType"})";
  dir.Write("prefabs/Flood.json", flood + "]}");
  AssetDatabase db(dir.dir());

  // Passing the limit costs only the copy that would pass it; the prefab is still returned with
  // the others in place.
  ASSERT_NE(db.LoadPrefab("prefabs/Many.json"), nullptr);
  ASSERT_EQ(db.result().errors.size(), 1u);
  EXPECT_EQ(db.result().errors[0],
            "ASSETS: prefabs/Many.json: Many/Wide: prefab: nesting prefabs/Wide.json here takes the file past 100000 objects; "
            "nest fewer copies");
  EXPECT_EQ(db.FindPrefab("prefabs/Many.json")->transform().childCount(), 100u);

  db.LoadPrefab("prefabs/Flood.json");
  // The first 1 is the error from Many, still in the list. Flood adds 101: its first 100 errors
  // and the closing line that says more follow.
  ASSERT_EQ(db.result().errors.size(), 1u + 101u);
  EXPECT_EQ(db.result().errors.back(), "ASSETS: prefabs/Flood.json: more errors follow; fix the ones above first");
}

// A file the parser gives up on names the member it was reading, and whatever the file holds, the line
// quotes it as text: bytes that are not UTF-8 are written as \xNN, well-formed UTF-8 is kept.
TEST_F(AssetErrors, UnparsableFilesNameTheMemberAndQuoteOnlyText) {
  struct Unparsable {
    const char* what;
    std::string text;
    const char* says;  // in the one line, after the file's name
  };
  // 1e400 is past the largest double, about 1.8e308. The cut text is 55 characters long, so the
  // parser runs out at column 56, and it was reading the name of the second item in the second
  // inner array, children[1][1].name. That text is listed twice because a case checks one part of
  // the line. In the last case the expected text is a written-out backslash, x and ff, not the
  // byte itself.
  const Unparsable cases[] = {
      {"a number past a double",
       R"({"type": "EnemiesStorage", "enemyUnits": [{"enemySpeed": 10}, {"enemyType": "A", "enemySpeed": 1e400}]})",
       "number overflow parsing '1e400', reading enemyUnits[1].enemySpeed"},
      {"cut inside an array of arrays", R"({"type": "Prefab", "children": [[1, 2], [3, {"name": "x)",
       "truncated: parse error at line 1, column 56"},
      {"cut inside an array of arrays (the member)", R"({"type": "Prefab", "children": [[1, 2], [3, {"name": "x)",
       "reading children[1][1].name"},
      {"garbage bytes", "{\"type\": \"Prefab\", \"name\": \xff\xfe\x01rest}", "\\xff', reading name"},
  };
  for (const Unparsable& c : cases) {
    SCOPED_TRACE(c.what);
    TempAssets dir;
    dir.Write("data/Broken.json", c.text);
    AssetDatabase db(dir.dir());
    // Loaded without naming a type: parsing fails first, so the type a file gives plays no part in
    // the one error expected.
    db.LoadAsset("data/Broken.json");
    ASSERT_EQ(db.result().errors.size(), 1u);
    const std::string& line = db.result().errors[0];
    EXPECT_EQ(line.rfind("ASSETS: data/Broken.json: file ", 0), 0u) << line;
    EXPECT_NE(line.find(c.says), std::string::npos) << line;
    // None of these texts holds well-formed UTF-8 beyond ASCII, so the line must be pure ASCII.
    // The cast matters where char is signed: 0xff would be -1 there and pass as less than 0x80.
    for (char ch : line) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << "raw byte in: " << line;
  }

  // A name in UTF-8 is quoted as it is; a stray byte beside it is escaped.
  TempAssets dir;
  // c3 a4 is a complete UTF-8 letter, while e9 opens a longer sequence that never follows. The
  // literal is split after \xa4 because the f would be read as another hex digit.
  dir.Write("prefabs/P.json", ModelPrefab("{\"type\": \"Kr\xc3\xa4""ft\xe9\"}"));
  AssetDatabase db(dir.dir());
  db.LoadPrefab("prefabs/P.json");
  ASSERT_FALSE(db.result().errors.empty());
  const std::string& line = db.result().errors[0];
  // Both must be in the same line: the letter as its two raw bytes, and the stray byte as the four
  // characters \xe9.
  EXPECT_NE(line.find("Kr\xc3\xa4""ft\\xe9"), std::string::npos) << line;
}
