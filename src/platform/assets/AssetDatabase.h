// The data pipeline: data assets, prefabs and the scene read from JSON files under one folder, validated
// as they load, one shared instance per path for the whole run. Other kinds of asset (materials, clips,
// sprites, meshes) plug in loaders of their own.
//
// File formats. Paths are relative to the database's root folder ("data/GameStorage.json"); ".." and
// absolute paths are refused. Files are at most 4 MiB and nest at most 128 levels.
//
//   Data asset   {"type": "GameStorage", "<field>": <value>, ...}
//                Members are the fields declared in the class's Reflect(), by the same names.
//   Prefab       {"type": "Prefab", <object members>}   the file is its root object
//   Scene        {"type": "Scene", "objects": [<object>, ...]}   root objects in order
//
//   Object       {"name": "Enemy", "tag": "Enemy", "active": true,
//                 "transform": {"position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z] or s},
//                 "components": [{"type": "EnemyController", "enabled": true, "<field>": <value>, ...}, ...],
//                 "children": [<object>, ...]}
//                Every member is optional (name "GameObject", tag "Untagged", active, identity pose).
//   Nested       {"prefab": "prefabs/Enemy.json", "name": ..., "tag": ..., "active": ...,
//                 "transform": {...},                  only the members given replace the prefab's
//                 "overrides": {"Model/Hand": {"active": false, "tag": ..., "transform": {...},
//                                              "EnemyController": {"<field>": <value>},
//                                              "BoxCollider[1]": {...}}},   [n]: the n-th of that type
//                 "components": [...], "children": [...]}   added to the copy's root
//                Override keys are paths inside the nested prefab ("" or "." is its root).
//
//   Values       bool: true/false; int: integer; float: number; string; vec2/3/4: [numbers];
//                Color: [r, g, b, a] in 0..1 or "#RRGGBB[AA]"; rotation: Euler degrees [x, y, z] or
//                {"x", "y", "z", "w"}; enum: its name ("Victory") or integer; record: {fields}; list: [...];
//                object reference: {"object": "Model/Hand"} — a path from the file's root object ("." is
//                the root itself; in a scene the path starts with a root object's name), giving that
//                GameObject, its Transform or its component of the reference's type; null is empty;
//                asset reference: "data/x.json" or {"asset": "data/x.json"}; prefab reference:
//                "prefabs/x.json" or {"prefab": "prefabs/x.json"}.
//
// Errors. Every problem is one line "ASSETS: <file>: <object path>: <Type.field>: <problem>" (parts that
// do not apply are left out), written to the log when found and kept in result(). A bad value leaves
// the field at its default; the app refuses to start while result() holds any error. Once a file's fields
// read cleanly, its content is checked too (DataAsset::Validate when the outermost load is done,
// Component::Validate for a prefab's or scene's own components), reported in the same lines.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Asset.h"
#include "platform/core/FieldVisitor.h"

class AssetDatabase;
class GameObject;
class Scene;
class PrefabBuilder;

struct LoadResult {
  std::vector<std::string> errors;  // one line each
  bool ok() const { return errors.empty(); }
  // Writes every line to the log again, then one line with the count.
  void Print() const;
};

// What a loader sees of the file it loads, and where it reports problems.
class LoadContext {
 public:
  LoadContext(AssetDatabase& db, std::string path, std::string fullPath, const nlohmann::json* json)
      : database(db), path(std::move(path)), fullPath(std::move(fullPath)), json(json) {}
  AssetDatabase& database;
  const std::string path;      // as referenced: "materials/Enemy.json"
  const std::string fullPath;  // on disk
  const nlohmann::json* json;  // the parsed file for JSON kinds, else null

  void Error(std::string_view objectPath, std::string_view field, std::string_view message);
  // The file's bytes (binary kinds); false, with an error reported, when it cannot be read.
  bool ReadBytes(std::string& out);
  // Fills target from the JSON file's members (all but "type"); asset and prefab references resolve
  // through the database.
  template <Reflectable T>
  void ReadFields(T& target, const char* label) {
    ReadFieldsWith([&](FieldVisitor& v) { target.Reflect(v); }, label);
  }
  void ReadFieldsWith(const std::function<void(FieldVisitor&)>& reflect, const char* label);
  int errorCount() const { return errors_; }

 private:
  int errors_ = 0;
};

// Turns the content faults a data asset or a template's component reports into error lines of the
// database: "<file>: <object path>: <Type>.<field>: <message>".
class ContentErrorSink final : public ContentErrors {
 public:
  ContentErrorSink(AssetDatabase& db, std::string file, std::string objectPath, std::string label);
  bool wholeGame() const override;
  void Add(std::string_view field, std::string_view message) override;
  int count() const { return count_; }

 private:
  AssetDatabase& db_;
  std::string file_, objectPath_, label_;
  int count_ = 0;
};

template <class T>
const AssetTypeInfo& AssetTypeOf() {
  static const AssetTypeInfo info{T::kAssetTypeName, [](const Asset* a) { return dynamic_cast<const T*>(a) != nullptr; }};
  return info;
}

class AssetDatabase {
 public:
  static constexpr size_t kMaxFileBytes = size_t(4) << 20;
  static constexpr int kMaxJsonDepth = 128;
  static constexpr int kMaxLoadChain = 32;  // files loading files (nested prefabs, references)
  // Nesting multiplies: a file that nests a prefab 100 times which nests another 100 times... stops here.
  static constexpr size_t kMaxObjectsPerFile = 100000;
  // Past this many lines for one file, one more line says so and the rest are dropped.
  static constexpr int kMaxErrorsPerFile = 100;

  using Loader = std::function<std::unique_ptr<Asset>(const std::string& path, LoadContext&)>;

  // An empty root means the repo's assets/ folder.
  explicit AssetDatabase(std::string root = {});
  ~AssetDatabase();
  AssetDatabase(const AssetDatabase&) = delete;
  AssetDatabase& operator=(const AssetDatabase&) = delete;
  // The most recently constructed live database.
  static AssetDatabase* Current();

  // For every database, registered once at start-up. extensionOrKind is a file extension (".wav": files
  // ending so) or a JSON type name ("Material": .json files whose "type" says so). A later registration
  // of the same pair replaces the earlier one.
  static void RegisterLoader(const char* typeName, const char* extensionOrKind, Loader loader);

  const std::string& root() const { return root_; }
  std::string FullPath(std::string_view path) const;

  // Loads on first use; null when missing, unreadable or of another type (the reason is in result()).
  // An asset whose fields had errors is returned with those fields at their defaults.
  template <class T>
  T* Load(std::string_view path) {
    return dynamic_cast<T*>(LoadAsset(path, &AssetTypeOf<T>()));
  }
  // Only what is already loaded.
  template <class T>
  T* Find(std::string_view path) const {
    return dynamic_cast<T*>(FindAsset(path));
  }
  Asset* LoadAsset(std::string_view path, const AssetTypeInfo* expected = nullptr);
  Asset* FindAsset(std::string_view path) const;

  // A prefab's template: a tree of detached objects owned by the database; Instantiate() copies it.
  GameObject* LoadPrefab(std::string_view path);
  GameObject* FindPrefab(std::string_view path) const;

  // Instantiates the scene file's root objects into `scene` in file order, references between them
  // kept; their hooks run once every object is wired. Nothing is instantiated when this load finds an
  // error (in the file or in anything it loads). Returns the errors of this load (also in result()).
  LoadResult LoadScene(std::string_view path, Scene& scene);

  // Loads every .json file under the folder (a scene is built and checked, not instantiated), so a
  // test can prove all shipped data valid. Returns the errors of this pass.
  LoadResult CheckAll(std::string_view folder = {});

  // While set, the game itself is loading: catalogues are checked for every entry the game can ask for,
  // not only for the entries they hold (ContentErrors::wholeGame). Set it before the first load.
  void SetWholeGame(bool on) { wholeGame_ = on; }
  bool wholeGame() const { return wholeGame_; }

  // Every error since the database was made.
  const LoadResult& result() const { return result_; }
  void AddError(std::string_view file, std::string_view objectPath, std::string_view field, std::string_view message);
  // Whether further errors for this file are being dropped (callers skip costly messages then).
  bool ErrorsCapped(std::string_view file) const;

 private:
  friend class PrefabBuilder;
  friend class LoadContext;
  enum class State { Loading, Ready, Failed };
  struct AssetEntry {
    std::unique_ptr<Asset> asset;
    State state = State::Loading;
    bool notFound = false;
  };
  struct PrefabEntry {
    std::vector<std::unique_ptr<GameObject>> nodes;
    GameObject* root = nullptr;
    State state = State::Loading;
    bool notFound = false;
  };

  // With reason null, problems are reported against the file itself; otherwise reason receives why the
  // reference failed and the caller reports it where the reference is.
  Asset* AcquireAsset(std::string_view path, const AssetTypeInfo* expected, std::string* reason);
  GameObject* AcquirePrefab(std::string_view path, bool forNesting, std::string* reason);
  std::string ResolveAssetRef(const std::string& path, const AssetTypeInfo& info, AssetRefBase& out);
  std::string ResolvePrefabRef(const std::string& path, PrefabRef& out);
  void LoadAssetFile(const std::string& path, AssetEntry& e);
  // Runs the content checks of the data assets read so far; called when the outermost load is done, so
  // a check sees every asset and template it references completely read, even through a loop.
  void RunPendingChecks();
  void LoadPrefabFile(const std::string& path, PrefabEntry& e);
  // Reads and parses a JSON file, reporting problems against it; notFound is set for a missing file.
  bool ReadJson(const std::string& path, nlohmann::json& doc, bool& notFound, bool reportMissing);
  bool BuildScene(const std::string& path, const nlohmann::json& doc, std::vector<std::unique_ptr<GameObject>>& nodes,
                  std::vector<GameObject*>& roots);

  std::string root_;
  std::map<std::string, AssetEntry, std::less<>> assets_;
  std::map<std::string, PrefabEntry, std::less<>> prefabs_;
  LoadResult result_;
  std::map<std::string, int, std::less<>> errorsPerFile_;
  int loadDepth_ = 0;
  std::vector<DataAsset*> pendingChecks_;
  bool wholeGame_ = false;
  AssetDatabase* previous_ = nullptr;
};

// Loads from the current database; null without one.
template <class T>
T* LoadAsset(std::string_view path) {
  AssetDatabase* db = AssetDatabase::Current();
  return db ? db->Load<T>(path) : nullptr;
}
