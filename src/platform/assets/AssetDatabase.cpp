// The asset database: path normalisation, the shared-instance cache, data assets, loaders and errors.
#include "platform/assets/AssetDatabase.h"

#include <algorithm>
#include <filesystem>

#include "platform/assets/FieldValidator.h"
#include "platform/assets/JsonFieldReader.h"
#include "platform/assets/JsonInput.h"
#include "platform/assets/PrefabBuilder.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

using nlohmann::json;

namespace {
// Set by the constructor, which keeps the earlier value in previous_; the destructor puts that
// back, so nested databases behave like a stack.
AssetDatabase* gCurrent = nullptr;

struct LoaderEntry {
  std::string typeName;
  std::string kind;  // ".ext" or a JSON type name
  AssetDatabase::Loader fn;
};
// A function-local static is created at the first call, so a loader may be registered from another
// source file's static initialiser whatever order those run in.
std::vector<LoaderEntry>& Loaders() {
  static std::vector<LoaderEntry> v;
  return v;
}

// "data//x.json" and "./data/x.json" are "data/x.json"; paths may not leave the root.
bool NormalizePath(std::string_view in, std::string& out, std::string& why) {
  out.clear();
  if (in.empty()) {
    why = "empty path";
    return false;
  }
  // Backslashes are refused rather than converted, so one file cannot get a second spelling, and
  // with it a second instance, in the cache.
  if (in.front() == '/' || in.find('\\') != std::string_view::npos) {
    why = "path \"" + std::string(in) + "\" must be relative to the assets folder, with '/' between names";
    return false;
  }
  size_t i = 0;
  // The bound is <= so that the piece after a trailing slash is visited as well; it is empty and
  // adds nothing. "data//./x.json" splits into "data", "", "." and "x.json", which join to
  // "data/x.json".
  while (i <= in.size()) {
    size_t slash = in.find('/', i);
    if (slash == std::string_view::npos) slash = in.size();
    const std::string_view part = in.substr(i, slash - i);
    // Refused wherever it stands, so "a/../b.json" fails too although it would end up inside the
    // root.
    if (part == "..") {
      why = "path \"" + std::string(in) + "\" leaves the assets folder";
      return false;
    }
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    i = slash + 1;
  }
  // Reached by input such as "." or "./", whose pieces were all skipped.
  if (out.empty()) {
    why = "path \"" + std::string(in) + "\" names no file";
    return false;
  }
  return true;
}

// Gives the extension with its dot and in lower case, the form in which RegisterLoader stores
// extension kinds: "ui/Icon.PNG" gives ".png". A dot in a folder name does not count, so
// "v1.2/readme" gives an empty string.
std::string Extension(std::string_view path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string e(path.substr(dot));
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

// Without an expected type the earliest registered entry of that kind wins. The pointer leads into
// the vector behind Loaders(), so it holds only until another entry is added there.
const LoaderEntry* FindLoader(std::string_view kind, const AssetTypeInfo* expected) {
  const LoaderEntry* any = nullptr;
  for (const LoaderEntry& l : Loaders()) {
    if (l.kind != kind) continue;
    if (expected && l.typeName == expected->typeName) return &l;
    if (!any) any = &l;
  }
  return any;
}

// Data assets may reference other assets and prefabs, never scene objects.
class AssetRefResolver final : public JsonRefResolver {
 public:
  // Callbacks are used because the database's resolve methods are private: LoadContext is a friend
  // and can wrap them in lambdas, this class is not. Each resolve method returns an empty string
  // on success and otherwise the reason.
  AssetRefResolver(std::function<std::string(const std::string&, const AssetTypeInfo&, AssetRefBase&)> asset,
                            std::function<std::string(const std::string&, PrefabRef&)> prefab)
      : asset_(std::move(asset)), prefab_(std::move(prefab)) {}
  std::string ResolveObject(const std::string&, const RefInfo&, RefBase&) override {
    return "an asset cannot reference scene objects; only prefabs and scenes can";
  }
  std::string ResolveAsset(const std::string& path, const AssetTypeInfo& info, AssetRefBase& out) override {
    return asset_(path, info, out);
  }
  std::string ResolvePrefab(const std::string& path, PrefabRef& out) override { return prefab_(path, out); }

 private:
  std::function<std::string(const std::string&, const AssetTypeInfo&, AssetRefBase&)> asset_;
  std::function<std::string(const std::string&, PrefabRef&)> prefab_;
};
}  // namespace

// ---- content checks ----

ContentErrorSink::ContentErrorSink(AssetDatabase& db, std::string file, std::string objectPath, std::string label)
    : db_(db), file_(std::move(file)), objectPath_(std::move(objectPath)), label_(std::move(label)) {}

bool ContentErrorSink::wholeGame() const { return db_.wholeGame(); }

void ContentErrorSink::Add(std::string_view field, std::string_view message) {
  ++count_;
  std::string f = label_;
  if (!field.empty()) {
    // An index follows the label directly, a name follows a dot: label "Shop" with field "items"
    // gives "Shop.items", with "[2]" it gives "Shop[2]". An empty field leaves the label alone.
    if (!f.empty() && field.front() != '[') f += '.';
    f += field;
  }
  db_.AddError(file_, objectPath_, f, message);
}

void AssetDatabase::RunPendingChecks() {
  // A check only reads, but one that loaded something would add to the list; drain until empty.
  while (!pendingChecks_.empty()) {
    std::vector<DataAsset*> now;
    // Swapping the list out first keeps this loop valid if a check appends to pendingChecks_; the
    // outer loop then picks up the additions. The pointers do not own the assets, the entries in
    // assets_ do.
    now.swap(pendingChecks_);
    for (DataAsset* a : now) {
      ContentErrorSink sink(*this, a->assetPath, "", a->AssetTypeName());
      a->Validate(sink);
    }
  }
}

// ---- LoadResult, LoadContext ----

void LoadResult::Print() const {
  for (const std::string& e : errors) Log::WriteLine(e);
  if (!errors.empty()) Log::Write("ASSETS: %zu error(s) in the game's data; fix them and start again", errors.size());
}

void LoadContext::Error(std::string_view objectPath, std::string_view field, std::string_view message) {
  // Counted here as well as in the database because LoadAssetFile asks this file's count whether
  // to queue the content check or add a general failure line. Errors dropped by the per-file cap
  // still count.
  ++errors_;
  database.AddError(path, objectPath, field, message);
}

bool LoadContext::ReadBytes(std::string& out) {
  std::string why;
  if (!JsonInput::ReadFile(fullPath, AssetDatabase::kMaxFileBytes, out, why)) {
    Error("", "", "file " + why);
    return false;
  }
  return true;
}

void LoadContext::ReadFieldsWith(const std::function<void(FieldVisitor&)>& reflect, const char* label) {
  // json is null for files chosen by extension, so a loader for such a kind has to use ReadBytes
  // instead.
  if (!json) {
    Error("", "", "is not a JSON file; its loader cannot read fields from it");
    return;
  }
  AssetRefResolver resolver(
      [this](const std::string& p, const AssetTypeInfo& i, AssetRefBase& o) { return database.ResolveAssetRef(p, i, o); },
      [this](const std::string& p, PrefabRef& o) { return database.ResolvePrefabRef(p, o); });
  JsonFieldReader reader(*json, label, [this](const std::string& field, const std::string& msg) { Error("", field, msg); },
                         &resolver);
  // The same reflect function runs twice: first the reader fills the fields from the JSON, then
  // the validator below visits the resulting values. Reflect() must therefore be repeatable and
  // give the same fields both times.
  reflect(reader);
  // "type" is passed because LoadAssetFile has already used that member to choose the class or
  // loader; it is not one of the asset's fields.
  reader.Finish({"type"});
  FieldValidator check(label, [this](const std::string& field, const std::string& msg) { Error("", field, msg); });
  reflect(check);
}

// ---- AssetDatabase ----

AssetDatabase::AssetDatabase(std::string root) : root_(std::move(root)), previous_(gCurrent) {
  // An empty root falls back to the source tree. Trailing slashes are then cut because FullPath
  // adds its own, so "assets//" becomes "assets"; a lone "/" stays.
  if (root_.empty()) root_ = GAME_SOURCE_DIR "/assets";
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  gCurrent = this;
}

AssetDatabase::~AssetDatabase() {
  // Restores the previous database only if this one is still current; a newer one that took over
  // keeps its place.
  if (gCurrent == this) gCurrent = previous_;
  // Templates hold references to assets; both go, templates first.
  prefabs_.clear();
  assets_.clear();
}

AssetDatabase* AssetDatabase::Current() { return gCurrent; }

void AssetDatabase::RegisterLoader(const char* typeName, const char* extensionOrKind, Loader loader) {
  GAME_ASSERT(typeName && extensionOrKind && loader, "RegisterLoader needs a type, a kind and a loader");
  std::string kind = extensionOrKind;
  // Extensions are lowered to match what Extension() returns. JSON type names keep their case,
  // since they are compared with the file's "type" exactly.
  if (!kind.empty() && kind[0] == '.')
    for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (LoaderEntry& l : Loaders())
    if (l.typeName == typeName && l.kind == kind) {
      // Replaced in place, so the entry keeps its position and FindLoader's first-match order does
      // not change.
      l.fn = std::move(loader);
      return;
    }
  Loaders().push_back({typeName, std::move(kind), std::move(loader)});
}

std::string AssetDatabase::FullPath(std::string_view path) const { return root_ + "/" + std::string(path); }

bool AssetDatabase::ErrorsCapped(std::string_view file) const {
  // The map's transparent comparison lets a string_view be looked up without building a string.
  auto it = errorsPerFile_.find(file);
  return it != errorsPerFile_.end() && it->second >= kMaxErrorsPerFile;
}

namespace {
// Bytes of a well-formed UTF-8 character starting at i (ASCII included), or 0 when the bytes there are
// not one: a stray continuation byte, a cut sequence, an overlong form, a surrogate or past U+10FFFF.
size_t Utf8Length(const std::string& s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  size_t n = 0;
  unsigned char lo = 0x80, hi = 0xbf;  // the range of the second byte
  // Lead bytes 0xc0 and 0xc1 could only start overlong forms, and those above 0xf4 would pass
  // U+10FFFF, so both fall through to 0. The narrowed second-byte ranges do the rest: for ED A0
  // 80, a surrogate, 0xa0 is above the limit 0x9f and the result is 0.
  if (c >= 0xc2 && c <= 0xdf) n = 2;
  else if (c == 0xe0) n = 3, lo = 0xa0;
  else if (c == 0xed) n = 3, hi = 0x9f;
  else if (c >= 0xe1 && c <= 0xef) n = 3;
  else if (c == 0xf0) n = 4, lo = 0x90;
  else if (c >= 0xf1 && c <= 0xf3) n = 4;
  else if (c == 0xf4) n = 4, hi = 0x8f;
  else return 0;
  // Must come before the loop, which would otherwise read past the end of a sequence cut off by
  // the end of the string.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char b = static_cast<unsigned char>(s[i + k]);
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xbf)) return 0;
  }
  return n;
}

// Names, values and paths quoted from a file may hold control characters (a "\n" in a name) or bytes
// that are no text at all (a damaged file); both are written as \xNN, so every problem stays one line
// of valid text that a terminal shows as it is. Well-formed UTF-8 (a hero's name) is kept.
void KeepOnOneLine(std::string& line) {
  for (size_t i = 0; i < line.size();) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    const size_t n = Utf8Length(line, i);
    // Printable ASCII and whole multi-byte characters pass. A malformed sequence is escaped one
    // byte at a time, and the scan resumes at the byte after it, so valid text behind a bad byte
    // survives.
    if (n > 1 || (n == 1 && c >= 0x20 && c != 0x7f)) {
      i += n;
      continue;
    }
    static const char* const kHex = "0123456789abcdef";
    // The high four bits give the first digit and the low four the second: a newline, 0x0a,
    // becomes the four characters \x0a.
    const char esc[] = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    line.replace(i, 1, esc, sizeof esc);
    // One byte became four, so the index moves past the whole escape to the next unread byte.
    i += sizeof esc;
  }
}
}  // namespace

void AssetDatabase::AddError(std::string_view file, std::string_view objectPath, std::string_view field,
                             std::string_view message) {
  auto count = errorsPerFile_.find(file);
  if (count == errorsPerFile_.end()) count = errorsPerFile_.emplace(std::string(file), 0).first;
  // With a cap of 100, errors 1 to 100 are written in full, number 101 becomes the closing note,
  // and later ones only raise the count. The equality test below is what keeps the note to a
  // single line.
  if (++count->second > kMaxErrorsPerFile) {
    if (count->second == kMaxErrorsPerFile + 1) {
      std::string line = "ASSETS: " + std::string(file) + ": more errors follow; fix the ones above first";
      KeepOnOneLine(line);
      Log::WriteLine(line);
      result_.errors.push_back(line);
    }
    return;
  }
  std::string line = "ASSETS: ";
  // Empty parts are left out together with their colon: file "data/x.json", no object path and
  // field "Shop.items" give "ASSETS: data/x.json: Shop.items: " before the message.
  for (std::string_view part : {file, objectPath, field}) {
    if (part.empty()) continue;
    line += part;
    line += ": ";
  }
  line += message;
  // Runs on the finished line, since the file, path, field and message may all quote raw file
  // content.
  KeepOnOneLine(line);
  Log::WriteLine(line);
  result_.errors.push_back(std::move(line));
}

bool AssetDatabase::ReadJson(const std::string& path, json& doc, bool& notFound, bool reportMissing) {
  std::string text, why;
  const std::string full = FullPath(path);
  if (!JsonInput::ReadFile(full, kMaxFileBytes, text, why, &notFound)) {
    // With reportMissing false a missing file is left to the caller, which knows whether to blame
    // the file itself or the reference to it. Other read failures are reported here in either
    // case.
    if (!notFound || reportMissing) AddError(path, "", "", "file " + why + " (" + full + ")");
    return false;
  }
  JsonLimits limits;
  limits.maxBytes = kMaxFileBytes;
  limits.maxDepth = kMaxJsonDepth;
  if (!JsonInput::Parse(text, limits, doc, why)) {
    AddError(path, "", "", "file " + why);
    return false;
  }
  // Callers look up "type" and other members straight after this, so anything but an object stops
  // here.
  if (!doc.is_object()) {
    AddError(path, "", "", "file holds " + DescribeJson(doc) + ", expected an object with a \"type\"");
    return false;
  }
  return true;
}

// Does not load and reports nothing; a bad path simply gives null. Called during a load, it can
// return a data asset whose fields are still being read, because those are published early.
Asset* AssetDatabase::FindAsset(std::string_view path) const {
  std::string p, why;
  if (!NormalizePath(path, p, why)) return nullptr;
  auto it = assets_.find(p);
  return it == assets_.end() ? nullptr : it->second.asset.get();
}

Asset* AssetDatabase::LoadAsset(std::string_view path, const AssetTypeInfo* expected) {
  return AcquireAsset(path, expected, nullptr);
}

// The one route to an asset, for direct loads and references alike: normalise the path, look in
// the cache, load on a miss, then check state and type. A failed load keeps its entry, so the file
// is not read again and its errors are not repeated.
Asset* AssetDatabase::AcquireAsset(std::string_view rawPath, const AssetTypeInfo* expected, std::string* reason) {
  std::string path, why;
  auto fail = [&](const std::string& r) -> Asset* {
    if (reason) *reason = r;
    else AddError(rawPath, "", "", r);
    return nullptr;
  };
  if (!NormalizePath(rawPath, path, why)) return fail(why);
  auto it = assets_.find(path);
  if (it == assets_.end()) {
    // loadDepth_ is shared with AcquirePrefab, so mixed chains count together. With a limit of 32,
    // the 32nd file in a chain starts at depth 31 and loads; the 33rd is refused before it gets an
    // entry, so it can still load later from a shorter chain.
    if (loadDepth_ >= kMaxLoadChain)
      return fail("references chain through more than " + std::to_string(kMaxLoadChain) + " files; is there a loop?");
    // The entry must exist before loading starts, so that a reference back to this path finds it
    // instead of loading forever. Nested loads may add entries meanwhile; std::map keeps this
    // iterator valid.
    it = assets_.emplace(path, AssetEntry{}).first;
    ++loadDepth_;
    LoadAssetFile(path, it->second);
    // Only the outermost load runs the checks. Deeper down, an asset further up the chain may
    // still have unread fields.
    if (--loadDepth_ == 0) RunPendingChecks();
    if (it->second.notFound && !reason) AddError(path, "", "", "file not found (" + FullPath(path) + ")");
  }
  AssetEntry& e = it->second;
  if (!e.asset) {
    if (!reason) return nullptr;  // already reported against the file
    if (e.notFound) return fail("asset " + path + " not found (" + FullPath(path) + ")");
    // Affects assets made by registered loaders: they have no instance until the loader returns,
    // so a loop back to one cannot resolve. Data assets are published before their fields are read
    // and do not get here.
    if (e.state == State::Loading) return fail("asset " + path + " references itself through a loop");
    return fail("asset " + path + " did not load (see its errors)");
  }
  // A wrong type fails this request alone; the cached asset stays usable for a caller that expects
  // its real type. The wording differs because without a reason AddError already puts the path in
  // front.
  if (expected && !expected->accepts(e.asset.get())) {
    return fail(std::string(reason ? "asset " + path + " is a " : "is a ") + e.asset->AssetTypeName() + ", not a " +
                expected->typeName);
  }
  return e.asset.get();
}

void AssetDatabase::LoadAssetFile(const std::string& path, AssetEntry& e) {
  // Set first so that each early return below leaves the entry failed without saying so again.
  e.state = State::Failed;
  const std::string ext = Extension(path);
  if (ext != ".json") {
    const LoaderEntry* l = FindLoader(ext, nullptr);
    if (!l) {
      AddError(path, "", "", "no loader for \"" + ext + "\" files; the module that reads them must register one");
      return;
    }
    std::error_code ec;
    // The error_code overload does not throw. A missing file is only flagged here; AcquireAsset
    // words the message for its caller.
    if (!std::filesystem::exists(FullPath(path), ec)) {
      e.notFound = true;
      return;
    }
    LoadContext ctx(*this, path, FullPath(path), nullptr);
    e.state = State::Loading;
    e.asset = l->fn(path, ctx);
    if (e.asset) e.asset->assetPath = path;
    e.state = e.asset ? State::Ready : State::Failed;
    // A loader that returned null without reporting through ctx still leaves one line, so the
    // failure does not go unexplained.
    if (!e.asset && ctx.errorCount() == 0) AddError(path, "", "", "the " + l->typeName + " loader could not read it");
    return;
  }
  json doc;
  if (!ReadJson(path, doc, e.notFound, false)) return;
  auto t = doc.find("type");
  if (t == doc.end() || !t->is_string()) {
    AddError(path, "", "type", "missing; the file must say which asset it is, e.g. \"type\": \"GameStorage\"");
    return;
  }
  const std::string type = t->get<std::string>();
  if (type == "Prefab" || type == "Scene") {
    AddError(path, "", "", "is a " + type + ", not an asset; reference it as a prefab or load it as a scene");
    return;
  }
  LoadContext ctx(*this, path, FullPath(path), &doc);
  // Registered data asset classes are tried before JSON loaders, so the class wins if both use the
  // same type name.
  if (const DataAssetType* dt = ComponentRegistry::FindDataAsset(type)) {
    std::unique_ptr<DataAsset> created = dt->create();
    DataAsset* a = created.get();
    a->assetPath = path;
    // In the cache before its fields are read, so assets that reference each other resolve.
    e.asset = std::move(created);
    e.state = State::Loading;
    ctx.ReadFieldsWith([a](FieldVisitor& v) { a->Reflect(v); }, dt->name);
    // Runs even after field errors, with those fields at their defaults. In a loop, an asset
    // referenced from here may itself be only partly read, so work that needs its content belongs
    // in Validate.
    a->OnLoaded();
    // Content is checked only once its fields read cleanly: a field left at its default by a reading
    // error would otherwise be reported a second time as missing content.
    if (ctx.errorCount() == 0) pendingChecks_.push_back(a);
    // Ready in spite of field errors: callers still get the asset, and the errors stand in
    // result().
    e.state = State::Ready;
    return;
  }
  if (const LoaderEntry* l = FindLoader(type, nullptr)) {
    e.state = State::Loading;
    e.asset = l->fn(path, ctx);
    if (e.asset) e.asset->assetPath = path;
    e.state = e.asset ? State::Ready : State::Failed;
    if (!e.asset && ctx.errorCount() == 0) AddError(path, "", "", "the " + l->typeName + " loader could not read it");
    return;
  }
  AddError(path, "", "type", "unknown asset type \"" + type + "\"; is its class registered with GAME_REGISTER_DATA_ASSET?");
}

std::string AssetDatabase::ResolveAssetRef(const std::string& path, const AssetTypeInfo& info, AssetRefBase& out) {
  std::string reason;
  Asset* a = AcquireAsset(path, &info, &reason);
  // On failure out is left untouched, and the reason goes to the caller to report at the referring
  // field.
  if (!a) return reason;
  out.ref.SetObject(a);
  out.path = a->assetPath;
  return {};
}

std::string AssetDatabase::ResolvePrefabRef(const std::string& path, PrefabRef& out) {
  std::string reason;
  // forNesting is false because a reference only stores the root pointer, so a prefab still
  // filling its fields may be referenced, even by itself.
  GameObject* root = AcquirePrefab(path, false, &reason);
  if (!root) return reason;
  out.root = root;
  std::string norm, why;
  // The result can be ignored: AcquirePrefab has already normalised this same path successfully.
  NormalizePath(path, norm, why);
  out.path = norm;
  return {};
}

// ---- prefabs ----

GameObject* AssetDatabase::FindPrefab(std::string_view path) const {
  std::string p, why;
  if (!NormalizePath(path, p, why)) return nullptr;
  auto it = prefabs_.find(p);
  return it == prefabs_.end() ? nullptr : it->second.root;
}

GameObject* AssetDatabase::LoadPrefab(std::string_view path) { return AcquirePrefab(path, true, nullptr); }

GameObject* AssetDatabase::AcquirePrefab(std::string_view rawPath, bool forNesting, std::string* reason) {
  std::string path, why;
  auto fail = [&](const std::string& r) -> GameObject* {
    if (reason) *reason = r;
    else AddError(rawPath, "", "", r);
    return nullptr;
  };
  if (!NormalizePath(rawPath, path, why)) return fail(why);
  auto it = prefabs_.find(path);
  if (it == prefabs_.end()) {
    if (loadDepth_ >= kMaxLoadChain)
      return fail("prefabs nest or reference through more than " + std::to_string(kMaxLoadChain) + " files; is there a loop?");
    it = prefabs_.emplace(path, PrefabEntry{}).first;
    ++loadDepth_;
    LoadPrefabFile(path, it->second);
    if (--loadDepth_ == 0) RunPendingChecks();
    if (it->second.notFound && !reason) AddError(path, "", "", "file not found (" + FullPath(path) + ")");
  }
  PrefabEntry& e = it->second;
  // Nesting copies the template, which needs it finished. If A nests B and B nests A, the second
  // request for A finds it still loading and stops here.
  if (e.state == State::Loading && forNesting) return fail("prefab " + path + " nests itself (directly or through others)");
  if (!e.root) {
    if (!reason) return nullptr;
    if (e.notFound) return fail("prefab " + path + " not found (" + FullPath(path) + ")");
    return fail("prefab " + path + " did not load (see its errors)");
  }
  return e.root;
}

void AssetDatabase::LoadPrefabFile(const std::string& path, PrefabEntry& e) {
  e.state = State::Loading;
  json doc;
  if (!ReadJson(path, doc, e.notFound, false)) {
    e.state = State::Failed;
    return;
  }
  auto t = doc.find("type");
  // An absent "type" and one that is not a string both become empty, so both get the "missing"
  // message below.
  const std::string type = t != doc.end() && t->is_string() ? t->get<std::string>() : std::string();
  if (type != "Prefab") {
    AddError(path, "", "type",
             type.empty() ? "missing; a prefab file starts {\"type\": \"Prefab\", ...}"
                          : "is \"" + type + "\"; only a file of type \"Prefab\" can be used as a prefab");
    e.state = State::Failed;
    return;
  }
  PrefabBuilder b(*this, path, e.nodes, false);
  // The root is published before fields are filled, so a prefab may hold a reference to itself.
  e.root = b.Build(doc, nullptr, true);
  // Objects are built first and fields filled second, so a field can refer to an object that
  // appears later in the file.
  if (e.root) b.Fill();
  // Errors while filling do not fail the prefab; having a root is enough, and the errors are in
  // result().
  e.state = e.root ? State::Ready : State::Failed;
}

// ---- scenes ----

bool AssetDatabase::BuildScene(const std::string& path, const json& doc, std::vector<std::unique_ptr<GameObject>>& nodes,
                               std::vector<GameObject*>& roots) {
  auto t = doc.find("type");
  if (t == doc.end() || !t->is_string() || *t != "Scene") {
    AddError(path, "", "type", "must be \"Scene\" for a scene file");
    return false;
  }
  // Unknown members are reported but do not stop the build, so one pass can show further problems
  // as well.
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "type" && it.key() != "objects") AddError(path, "", it.key(), "unknown member of a scene file");
  auto objs = doc.find("objects");
  if (objs == doc.end() || !objs->is_array()) {
    AddError(path, "", "objects", "missing; a scene lists its root objects in \"objects\": [...]");
    return false;
  }
  PrefabBuilder b(*this, path, nodes, true);
  // All roots are built before the single Fill below, which lets objects refer to roots listed
  // after them. A root that fails to build is skipped and the rest are still examined.
  for (const json& o : *objs)
    if (GameObject* r = b.Build(o, nullptr, false)) roots.push_back(r);
  b.Fill();
  // True means the file had a scene's shape, not that it was free of errors; LoadScene compares
  // error counts for that.
  return true;
}

LoadResult AssetDatabase::LoadScene(std::string_view rawPath, Scene& scene) {
  // result_ gathers errors over the database's whole life, so this index marks where the current
  // load's errors begin.
  const size_t before = result_.errors.size();
  auto slice = [&] {
    LoadResult r;
    r.errors.assign(result_.errors.begin() + static_cast<long>(before), result_.errors.end());
    return r;
  };
  std::string path, why;
  if (!NormalizePath(rawPath, path, why)) {
    AddError(rawPath, "", "", why);
    return slice();
  }
  json doc;
  bool notFound = false;
  // nodes owns the built objects and roots points into it. Both go away on return, so the scene
  // must not keep these pointers.
  std::vector<std::unique_ptr<GameObject>> nodes;
  std::vector<GameObject*> roots;
  // The order matters: BuildScene needs the document ReadJson fills. The final count comparison
  // also catches errors in assets and prefabs loaded on the way, and then nothing reaches the
  // scene.
  if (!ReadJson(path, doc, notFound, true) || !BuildScene(path, doc, nodes, roots) || result_.errors.size() > before)
    return slice();
  PrefabBuilder::InstantiateScene(roots, scene);
  return slice();
}

LoadResult AssetDatabase::CheckAll(std::string_view folder) {
  const size_t before = result_.errors.size();
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = fs::path(root_) / std::string(folder);
  std::vector<std::string> files;
  // The error_code forms report trouble through ec instead of throwing; the loop ends at the first
  // one, and files found so far are still checked.
  for (fs::recursive_directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    // Relative to the root and with '/' separators, which is the form of the cache keys tested
    // below.
    files.push_back(fs::relative(it->path(), root_, ec).generic_string());
  }
  if (ec) AddError(std::string(folder), "", "", "folder cannot be listed: " + ec.message());
  // Directory order differs between systems; sorting makes the order of loads and error lines
  // repeatable.
  std::sort(files.begin(), files.end());
  for (const std::string& f : files) {
    // Already loaded, perhaps through a reference from an earlier file. Errors from before this
    // pass are not part of its returned result.
    if (assets_.count(f) || prefabs_.count(f)) continue;
    json doc;
    bool notFound = false;
    // Reads the file just to learn its type; prefabs and assets are read again by their own
    // loaders. On failure the error is already reported, so the loop moves on.
    if (!ReadJson(f, doc, notFound, true)) continue;
    auto t = doc.find("type");
    const std::string type = t != doc.end() && t->is_string() ? t->get<std::string>() : std::string();
    if (type == "Prefab") {
      LoadPrefab(f);
    } else if (type == "Scene") {
      std::vector<std::unique_ptr<GameObject>> nodes;
      std::vector<GameObject*> roots;
      // Built for its error reports; the objects are discarded at the end of this block.
      BuildScene(f, doc, nodes, roots);
    } else {
      // Files with a missing or unknown type come here too, and LoadAssetFile reports them.
      LoadAsset(f);
    }
  }
  LoadResult r;
  r.errors.assign(result_.errors.begin() + static_cast<long>(before), result_.errors.end());
  return r;
}
