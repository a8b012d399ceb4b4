// Corrupted game data is refused at load: each damage done to a real data file gives an error line that
// names the damaged file and the field (or the place) that is wrong, and the load that hit it fails.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "reliability/ScratchFolder.h"

namespace {

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A copy of the game's enemy test data (an enemy prefab, a room nesting it, the enemy catalogue and the
// enemy brain's states), one file damaged per case.
class GameData {
 public:
  GameData() {
    namespace fs = std::filesystem;
    const fs::path src = GAME_SOURCE_DIR;
    fs::copy(src / "tests/enemies/data", dir_.path(), fs::copy_options::recursive);
  }
  std::string Read(const std::string& rel) const { return ReadText(dir_.path() + "/" + rel); }
  void Write(const std::string& rel, const std::string& text) const {
    std::ofstream(dir_.path() + "/" + rel, std::ios::binary | std::ios::trunc) << text;
  }
  // Replaces the one occurrence of `from` in the file; the case is wrong if there is not exactly one.
  void Replace(const std::string& rel, const std::string& from, const std::string& to) const {
    std::string text = Read(rel);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << rel << " has no " << from;
    ASSERT_EQ(text.find(from, at + 1), std::string::npos) << rel << " has " << from << " twice";
    text.replace(at, from.size(), to);
    Write(rel, text);
  }
  const std::string& root() const { return dir_.path(); }

 private:
  ScratchFolder dir_{"corrupt-assets"};
};

enum class LoadAs { Asset, Prefab };

struct Damage {
  const char* what;
  const char* file;  // the file damaged
  const char* from;  // replaced text; null: the file becomes `to` ("TRUNCATE:n": its first n bytes)
  std::string to;
  LoadAs load;
  const char* path;      // what the game loads (the damaged file or one that uses it)
  const char* expected;  // the error line names the damaged file, then holds this (object path, field, problem)
};

class CorruptAssets : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetQuiet(true); }
  void TearDown() override { Log::SetQuiet(false); }
};

}  // namespace

TEST_F(CorruptAssets, EachDamageIsRefusedNamingFileAndField) {
  const Damage cases[] = {
      // Truncated files, at three depths.
      {"truncated in a record", "data/EnemiesStorage.json", nullptr, "TRUNCATE:120", LoadAs::Asset,
       "data/EnemiesStorage.json", "file truncated"},
      {"truncated after the type", "prefabs/Enemy.json", nullptr, "TRUNCATE:25", LoadAs::Prefab, "prefabs/Enemy.json",
       "file truncated"},
      {"empty file", "data/enemy/Idle.json", nullptr, "", LoadAs::Asset, "data/enemy/Idle.json", "file is empty"},
      {"binary bytes", "data/EnemiesStorage.json", nullptr, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
       LoadAs::Asset, "data/EnemiesStorage.json", "not valid JSON"},
      // Values of the wrong type.
      {"number as text", "data/EnemiesStorage.json", R"("enemyHP": 120)", R"("enemyHP": "120")", LoadAs::Asset,
       "data/EnemiesStorage.json", "EnemiesStorage.enemyUnits[0].enemyHP: expected an integer"},
      {"list as object", "data/EnemiesStorage.json", R"("enemyUnits": [)", R"("enemyUnits": {"x": 1}, "old": [)",
       LoadAs::Asset, "data/EnemiesStorage.json", "EnemiesStorage.enemyUnits: expected an array"},
      {"bool as number", "prefabs/Enemy.json", R"("isDistanceAttacker": false)", R"("isDistanceAttacker": 0)",
       LoadAs::Prefab, "prefabs/Enemy.json", "Enemy: EnemyController.isDistanceAttacker: expected true or false"},
      {"unknown enum name", "data/EnemiesStorage.json", R"("enemyType": "CloseCombatOne")",
       R"("enemyType": "CloseCombatNine")", LoadAs::Asset, "data/EnemiesStorage.json", "EnemiesStorage.enemyUnits[0].enemyType: \"CloseCombatNine\" is not"},
      {"vector too short", "prefabs/Enemy.json", R"("size": [0.5, 0.5, 0.5])", R"("size": [0.5, 0.5])",
       LoadAs::Prefab, "prefabs/Enemy.json", "DistanceTrigger: BoxCollider.size: expected an array of 3"},
      // Values out of their declared range.
      {"hit points below minimum", "data/EnemiesStorage.json", R"("enemyHP": 120)", R"("enemyHP": 5)", LoadAs::Asset,
       "data/EnemiesStorage.json", "EnemiesStorage.enemyUnits[0].enemyHP: value 5 below minimum 10"},
      {"speed above maximum", "data/EnemiesStorage.json", R"("enemySpeed": 6)", R"("enemySpeed": 600)",
       LoadAs::Asset, "data/EnemiesStorage.json", "EnemiesStorage.enemyUnits[0].enemySpeed: value 600 above maximum 20"},
      {"integer overflow", "data/EnemiesStorage.json", R"("attackPower": 7)", R"("attackPower": 99999999999999)",
       LoadAs::Asset, "data/EnemiesStorage.json", "EnemiesStorage.enemyUnits[0].attackPower: value 1e+14 does not fit"},
      // References to nothing.
      {"dangling object reference", "prefabs/Enemy.json", R"("enemyBody": {"object": "Body"})",
       R"("enemyBody": {"object": "Bodyy"})", LoadAs::Prefab, "prefabs/Enemy.json", "Enemy: EnemyController.enemyBody: no object \"Bodyy\""},
      {"dangling deep reference", "prefabs/Enemy.json", R"({"object": "Body/Triggers/CloseTrigger"})",
       R"({"object": "Body/Triggers/FarTrigger"})", LoadAs::Prefab, "prefabs/Enemy.json",
       "Enemy: EnemyController.closeTrigger: no object \"Body/Triggers/FarTrigger\""},
      {"missing asset", "prefabs/Enemy.json", R"("data/enemy/Idle.json")", R"("data/enemy/Idel.json")",
       LoadAs::Prefab, "prefabs/Enemy.json", "Enemy: EnemyController.currentState: asset data/enemy/Idel.json not found"},
      {"asset of another type", "prefabs/Enemy.json", R"("enemiesStorageSO": "data/EnemiesStorage.json")",
       R"("enemiesStorageSO": "data/DependencyContainer.json")", LoadAs::Prefab, "prefabs/Enemy.json",
       "Enemy: EnemyController.enemiesStorageSO: asset data/DependencyContainer.json is a DependencyContainer"},
      {"path out of the folder", "prefabs/Enemy.json", R"("data/enemy/Remain.json")", R"("../../etc/passwd")",
       LoadAs::Prefab, "prefabs/Enemy.json", "Enemy: EnemyController.remainState: path \"../../etc/passwd\" leaves"},
      // Missing or broken templates.
      {"missing nested prefab", "prefabs/Room.json", R"({"prefab": "prefabs/Enemy.json", "transform")",
       R"({"prefab": "prefabs/Enemyy.json", "transform")", LoadAs::Prefab, "prefabs/Room.json", "prefab: prefab prefabs/Enemyy.json not found"},
      {"nested prefab broken", "prefabs/Enemy.json", R"("pushPower": 10)", R"("pushPower": "far")", LoadAs::Prefab,
       "prefabs/Room.json", "Enemy: EnemyController.pushPower: expected a number"},
      {"override of a missing child", "prefabs/Room.json", R"("overrides": {".": )", R"("overrides": {"Bodyy": )",
       LoadAs::Prefab, "prefabs/Room.json", "Room/Enemies/RangedEnemy: overrides.Bodyy: no object"},
      {"unknown component", "prefabs/Enemy.json", R"({"type": "EnemyAttackTrigger"}]},)",
       R"({"type": "EnemyAttackTriger"}]},)", LoadAs::Prefab, "prefabs/Enemy.json", "CloseTrigger: EnemyAttackTriger: unknown component type"},
      {"unknown field", "prefabs/Enemy.json", R"("pushPower": 10)", R"("pushPowr": 10)", LoadAs::Prefab,
       "prefabs/Enemy.json", "Enemy: EnemyController.pushPowr: unknown field"},
      {"unknown data type", "data/EnemiesStorage.json", R"("type": "EnemiesStorage")", R"("type": "EnemyStorage")",
       LoadAs::Asset, "data/EnemiesStorage.json", "type: unknown asset type \"EnemyStorage\""},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    GameData data;
    if (c.from) {
      data.Replace(c.file, c.from, c.to);
    } else if (c.to.rfind("TRUNCATE:", 0) == 0) {
      const size_t keep = std::stoul(c.to.substr(9));
      const std::string whole = data.Read(c.file);
      ASSERT_LT(keep, whole.size());
      data.Write(c.file, whole.substr(0, keep));
    } else {
      data.Write(c.file, c.to);
    }
    AssetDatabase db(data.root());
    bool loaded = false;
    if (c.load == LoadAs::Asset) loaded = db.LoadAsset(c.path) != nullptr;
    else loaded = db.LoadPrefab(c.path) != nullptr;
    const LoadResult& r = db.result();
    ASSERT_FALSE(r.ok()) << "accepted";
    // A file that cannot be read at all gives no asset; a bad field may leave the asset with a default,
    // but the error is there and the game refuses to start on it.
    if (c.from == nullptr) {
      EXPECT_FALSE(loaded);
    }
    if (std::getenv("SHOW_ERRORS"))
      for (const std::string& line : r.errors) std::printf("%-28s %s\n", c.what, line.c_str());
    bool found = false;
    const std::string head = std::string("ASSETS: ") + c.file + ": ";
    for (const std::string& line : r.errors)
      if (line.rfind(head, 0) == 0 && line.find(c.expected, head.size()) != std::string::npos) found = true;
    std::string all;
    for (const std::string& line : r.errors) all += "\n  " + line;
    EXPECT_TRUE(found) << "no line starting \"" << head << "\" and naming \"" << c.expected << "\" in:" << all;
  }
}

// The undamaged copies load clean, so every error above comes from its damage alone.
TEST_F(CorruptAssets, UndamagedDataLoadsClean) {
  GameData data;
  AssetDatabase db(data.root());
  EXPECT_NE(db.LoadPrefab("prefabs/Room.json"), nullptr);
  EXPECT_NE(db.LoadAsset("data/EnemiesStorage.json"), nullptr);
  EXPECT_NE(db.LoadAsset("data/enemy/Idle.json"), nullptr);
  std::string all;
  for (const std::string& line : db.result().errors) all += "\n  " + line;
  EXPECT_TRUE(db.result().ok()) << all;
}

// A scene that uses a damaged prefab instantiates nothing: the game refuses to start rather than run
// with half a level.
TEST_F(CorruptAssets, SceneOnDamagedDataInstantiatesNothing) {
  GameData data;
  std::filesystem::create_directories(data.root() + "/scenes");
  data.Write("scenes/Main.json", R"({"type": "Scene", "objects": [{"name": "Level", "children": [
      {"prefab": "prefabs/Room.json", "name": "Room1"}]}]})");
  data.Replace("prefabs/Enemy.json", R"("admissibleAngleOfAttack": 5)", R"("admissibleAngleOfAttack": [5])");
  AssetDatabase db(data.root());
  Scene scene;
  const LoadResult r = db.LoadScene("scenes/Main.json", scene);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(scene.objectCount(), 0u);
  bool named = false;
  for (const std::string& line : r.errors)
    if (line.rfind("ASSETS: prefabs/Enemy.json: ", 0) == 0 && line.find("admissibleAngleOfAttack") != std::string::npos)
      named = true;
  EXPECT_TRUE(named);
}

// Names and paths quoted from a damaged file may hold control characters; each problem is still one
// log line, the characters written as \xNN.
TEST_F(CorruptAssets, ControlCharactersInQuotedNamesStayOnOneLine) {
  GameData data;
  data.Replace("prefabs/Enemy.json", R"("enemyBody": {"object": "Body"})", R"("enemyBody": {"object": "Bo\ndy\u001b[2J"})");
  data.Replace("prefabs/Room.json", R"({"prefab": "prefabs/Enemy.json", "transform")",
               R"({"prefab": "prefabs/En\remy.json", "transform")");
  std::vector<std::string> logged;
  const int sink = Log::AddSink([&logged](std::string_view l) { logged.emplace_back(l); });
  AssetDatabase db(data.root());
  db.LoadPrefab("prefabs/Room.json");
  Log::RemoveSink(sink);
  ASSERT_FALSE(db.result().ok());
  EXPECT_EQ(logged.size(), db.result().errors.size());
  bool body = false, path = false;
  for (const std::string& line : db.result().errors) {
    for (char c : line) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20) << "control character in: " << line;
    body |= line.find("no object \"Bo\\x0ady\\x1b[2J\"") != std::string::npos;
    path |= line.find("prefabs/En\\x0demy.json") != std::string::npos;
  }
  EXPECT_TRUE(body);
  EXPECT_TRUE(path);
}

// Something other than a file in a data file's place (a FIFO that would block the read forever, a
// device that streams without end, a folder) is refused at once, naming the file and what it is. Run in
// a child with an alarm, so a reader that waits fails the check instead of hanging the suite.
TEST_F(CorruptAssets, AFifoOrDeviceInPlaceOfAFileIsRefusedWithoutWaiting) {
  struct Planted {
    const char* what;
    std::function<int(const std::string&)> make;
    const char* said;
  };
  const Planted planted[] = {
      {"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600); }, "is a FIFO, not a regular file"},
      {"a device", [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()); },
       "is a character device, not a regular file"},
      {"a folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0700); }, "is a folder, not a regular file"},
  };
  for (const Planted& p : planted) {
    SCOPED_TRACE(p.what);
    GameData data;
    const std::string file = data.root() + "/data/enemy/Idle.json";
    ASSERT_EQ(std::remove(file.c_str()), 0);
    ASSERT_EQ(p.make(file), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::alarm(20);
      AssetDatabase db(data.root());
      db.LoadPrefab("prefabs/Enemy.json");
      bool named = false;
      for (const std::string& line : db.result().errors)
        named |= line.rfind("ASSETS: data/enemy/Idle.json: ", 0) == 0 && line.find(p.said) != std::string::npos;
      if (!named)
        for (const std::string& line : db.result().errors) std::fprintf(stderr, "  child: %s\n", line.c_str());
      ::_exit(db.result().ok() ? 1 : named ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status)) << "the load waited on it (ended by signal " << WTERMSIG(status) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: accepted, 2: the error does not name the file and what it is";
  }
}
