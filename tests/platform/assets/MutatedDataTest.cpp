// Damaged versions of real data files never crash the loader: each load ends with a usable result or
// with error lines, and a scene with errors instantiates nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "ProbeTypes.h"
#include "TempAssets.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/JsonRecord.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace {
// Damages known good text at random and checks that what comes back is still consistent. The
// loader test copies the sample files to a temporary folder; each round damages one of them, loads
// the scene through a new database and restores the file, so damage does not add up. The record
// test does the same in memory with the text of one written record. Both take their edits from
// Mutate, driven by a generator with a fixed seed.
const char* kData = GAME_SOURCE_DIR "/tests/platform/assets/data";

// Opened as binary so the bytes arrive unchanged; a file that cannot be opened gives an empty
// string.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One to three edits of the kinds that hand-edited and half-written files show, plus hostile ones.
std::string Mutate(std::string text, std::mt19937& rng) {
  static const char* const tokens[] = {"{", "}", "[", "]", "\"", ",", ":", "null", "-1e999", "1e308", "99999999999",
                                       "\"prefab\": \"prefabs/Room.json\"", "{\"object\": \"..\"}", "\"Model\"",
                                       "{\"prefab\": \"prefabs/Enemy.json\"}", "\"#zz\"", "\"\\u0000\"", "[[[[[[[[",
                                       "\"type\": \"Scene\"", "\"type\": \"Prefab\"", "\"ProbeMover\"", "-0", "true"};
  // A random index below n. Without the check, n - 1 would wrap round to the largest size_t when n
  // is 0.
  auto pick = [&](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; };
  const int edits = 1 + static_cast<int>(pick(3));
  // An erase or a cut at position 0 can empty the text; the loop then ends, since no character is
  // left to index.
  for (int e = 0; e < edits && !text.empty(); ++e) {
    const size_t at = pick(text.size());
    // The position is always inside the text, so each edit is in range; erase and substr clip
    // lengths that run past the end.
    switch (pick(5)) {
      case 0: text[at] = static_cast<char>(pick(256)); break;
      case 1: text.erase(at, 1 + pick(20)); break;
      case 2: text.insert(at, tokens[pick(std::size(tokens))]); break;
      case 3: text.insert(at, text.substr(pick(text.size()), 1 + pick(40))); break;
      case 4: text.resize(at); break;
    }
  }
  return text;
}
}  // namespace

TEST(MutatedData, DamagedSampleFilesNeverCrashTheLoader) {
  Log::SetQuiet(true);
  TempAssets dir;
  // Relative path and undamaged text of each sample, kept so that every round can put its file
  // back.
  std::vector<std::pair<std::string, std::string>> originals;
  for (auto& e : std::filesystem::recursive_directory_iterator(kData)) {
    if (!e.is_regular_file()) continue;
    const std::string rel = std::filesystem::relative(e.path(), kData).generic_string();
    originals.emplace_back(rel, ReadFile(e.path()));
    dir.Write(rel, originals.back().second);
  }
  // Also keeps the modulo below from dividing by zero if the data folder is empty.
  ASSERT_GE(originals.size(), 6u);
  std::mt19937 rng(7);
  int clean = 0, refused = 0;
  for (int i = 0; i < 300; ++i) {
    // Takes the files in turn: with 6 files, round 7 damages index 1.
    const auto& [path, text] = originals[static_cast<size_t>(i) % originals.size()];
    dir.Write(path, Mutate(text, rng));
    {
      // Built anew in each round, so no asset from an earlier round can hide the damage; both
      // objects are gone before the file is restored.
      AssetDatabase db(dir.dir());
      Scene scene;
      const LoadResult r = db.LoadScene("scenes/Main.json", scene);
      for (const std::string& line : r.errors) {
        // Each error has to be a single line with the log prefix.
        ASSERT_EQ(line.rfind("ASSETS: ", 0), 0u) << line;
        ASSERT_EQ(line.find('\n'), std::string::npos) << line;
      }
      if (r.ok()) {
        ++clean;
        EXPECT_GT(scene.objectCount(), 0u);
      } else {
        ++refused;
        // A refused load is all or nothing: no half-built objects stay in the scene.
        EXPECT_EQ(scene.objectCount(), 0u);
      }
      // Only has to return; its findings are not looked at.
      db.CheckAll();
    }
    dir.Write(path, text);
  }
  Log::SetQuiet(false);
  std::printf("300 damaged data sets: %d still loaded clean, %d refused with errors\n", clean, refused);
  // Shows that the edits really do harm: more than half of the rounds must be refused.
  EXPECT_GT(refused, 150);
}

TEST(MutatedData, DamagedRecordTextNeverCrashesTheRecordReader) {
  ProbeRecord source;
  source.count = 3;
  source.mood = ProbeMood::Sleepy;
  source.stats = {{"hp", 30}, {"atk", 4}};
  const std::string text = JsonRecord::Write(source, JsonWriteOptions{false});
  std::mt19937 rng(11);
  int read = 0;
  for (int i = 0; i < 3000; ++i) {
    ProbeRecord r;
    std::vector<std::string> errors;
    // Mutate takes its text by value, so each round starts from the undamaged record.
    const bool ok = JsonRecord::Read(Mutate(text, rng), r, &errors);
    // The return value and the error list must tell the same story.
    EXPECT_EQ(ok, errors.empty());
    read += ok;
    for (const ProbeStat& s : r.stats) EXPECT_TRUE(s.value >= 0 && s.value <= 100);  // ranges hold whatever came in
  }
  // If nothing were ever read, the range check above would prove little.
  EXPECT_GT(read, 0);
}
