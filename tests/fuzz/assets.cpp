// Fuzzes the asset and prefab loader: any bytes in a data file must load or be refused with errors that
// name the file, never crash, hang or leak.
//
// The root folder holds the shipped content, the asset tests' files and the game's test data, so a
// fuzzed file can reference real assets and prefabs; the input itself is fuzz/Input.json. Each input is loaded three ways: as
// whatever its "type" says (data asset, prefab or scene, as the start-up check does), as a data asset of
// a known type, and as a prefab nested with overrides inside another prefab.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/assets/ProbeTypes.h"

namespace {

const char* const kInput = "fuzz/Input.json";

// Nests the input with overrides on its root and on a child, the way rooms nest enemies.
const char* const kWrapper = R"({"type": "Prefab", "name": "Wrapper",
  "children": [{"prefab": "fuzz/Input.json", "name": "Nested", "transform": {"position": [1, 0, 0]},
                "overrides": {".": {"tag": "Enemy"}, "Model": {"active": false}},
                "components": [{"type": "ProbeMarker", "id": 4}]}],
  "components": [{"type": "ProbeMover", "target": {"object": "Nested"}}]})";

// Every error is one line "ASSETS: <file>: ...", the file being a path under the root.
void CheckErrors(const LoadResult& r, const char* how) {
  for (const std::string& line : r.errors) {
    FUZZ_CHECK(line.rfind("ASSETS: ", 0) == 0, "%s: error without the subsystem: %s", how, line.c_str());
    const size_t end = line.find(": ", 8);
    FUZZ_CHECK(end != std::string::npos && end > 8, "%s: error naming no file: %s", how, line.c_str());
    FUZZ_CHECK(line.find('\n') == std::string::npos, "%s: error over several lines: %s", how, line.c_str());
  }
}

void Setup(const std::string& root) {
  namespace fs = std::filesystem;
  const fs::path src = GAME_SOURCE_DIR;
  // Earlier folders win where two hold the same path: the shipped content first, so that its files
  // (seeds of the corpus) find what they reference.
  for (const char* dir : {"assets", "tests/platform/assets/data", "tests/world/data", "tests/enemies/data",
                          "tests/platform/anim/data"}) {
    std::error_code ec;
    fs::copy(src / dir, root, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
  }
  fs::create_directories(fs::path(root) / "fuzz");
  std::ofstream(fs::path(root) / "prefabs/Wrapper.json") << kWrapper;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetQuiet(true);
  Setup(FuzzScratchFolder("fuzz-assets"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& root = FuzzScratchFolder("fuzz-assets");
  {
    std::ofstream f(root + "/" + kInput, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  {
    AssetDatabase db(root);
    db.SetWholeGame(true);  // the start-up load checks catalogues for every entry the game asks for
    const LoadResult r = db.CheckAll("fuzz");
    CheckErrors(r, "check");
    CheckErrors(db.result(), "check (all)");
  }
  {
    AssetDatabase db(root);
    ProbeSettings* s = db.Load<ProbeSettings>(kInput);
    // A null answer always says why.
    FUZZ_CHECK(s || !db.result().ok(), "no data asset and no error");
    if (s) FUZZ_CHECK(s->coins >= 0 && s->coins <= 1000, "coins %d outside the declared range", s->coins);
    CheckErrors(db.result(), "data asset");
  }
  {
    AssetDatabase db(root);
    GameObject* wrapper = db.LoadPrefab("prefabs/Wrapper.json");
    FUZZ_CHECK(wrapper || !db.result().ok(), "no prefab and no error");
    CheckErrors(db.result(), "nested prefab");
  }
  return 0;
}
