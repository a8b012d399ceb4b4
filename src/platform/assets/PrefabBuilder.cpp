// Prefab and scene files to template trees.
#include "platform/assets/PrefabBuilder.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/FieldValidator.h"
#include "platform/assets/Suggest.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

using nlohmann::json;

namespace {
using CloneMap = std::vector<std::pair<const Object*, Object*>>;

// Points references that lead into an original tree at the matching objects of its copy.
class RemapVisitor final : public NullFieldVisitor {
 public:
  // Turns prefab and scene JSON into trees of detached objects in two phases. Build creates the
  // objects, components and nested copies, and queues for each component the JSON that holds its
  // fields; Fill then reads those fields, once the objects a reference could name exist. The queue
  // holds pointers into the JSON, so the parsed document has to stay alive and unchanged until
  // Fill returns. Both cloning paths pair originals with copies in a map and use it to turn
  // references to originals into references to copies. Problems are reported to the database and
  // building carries on where it can.
  explicit RemapVisitor(const CloneMap& m) : map_(m) {}
  void ObjectRef(const char*, RefBase& ref, const RefInfo&) override {
    Object* o = ref.GetObject();
    if (!o) return;
    // The binary search relies on Remap having sorted the map by original pointer. A reference
    // whose target is not in the map is left as it is, so links to objects outside the copied tree
    // survive.
    auto it = std::lower_bound(map_.begin(), map_.end(), o, [](const auto& e, const Object* k) { return e.first < k; });
    if (it != map_.end() && it->first == o) ref.SetObject(it->second);
  }

 private:
  const CloneMap& map_;
};

// Pairs each object and component of a template with its copy (same shape, same order).
void PairTrees(const GameObject& t, GameObject& c, CloneMap& map) {
  map.emplace_back(&t, &c);
  const auto& tc = t.components();
  const auto& cc = c.components();
  // Pairs are matched by position alone, so a copy with components or children in another order
  // would send references to the wrong objects; the double bounds only stop at the shorter list.
  for (size_t i = 0; i < tc.size() && i < cc.size(); ++i) map.emplace_back(tc[i].get(), cc[i].get());
  for (size_t i = 0; i < t.transform().childCount() && i < c.transform().childCount(); ++i)
    PairTrees(t.transform().GetChild(i)->gameObject(), c.transform().GetChild(i)->gameObject(), map);
}

// Sorts first because the visitor searches by original pointer. Only the copies that are
// components are reflected; game object pairs serve as lookup targets.
void Remap(CloneMap& map) {
  std::sort(map.begin(), map.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  RemapVisitor remap(map);
  for (auto& e : map)
    if (auto* c = dynamic_cast<Component*>(e.second)) c->Reflect(remap);
}

size_t SubtreeSize(const GameObject& g) {
  size_t n = 1;
  for (Transform* ch : g.transform().children()) n += SubtreeSize(ch->gameObject());
  return n;
}

// Members accepted on a plain object; BuildObject also lets "type" through at a file's root. These
// lists feed the suggestions for misspelt members as well, so a new member has to be added here
// before it can be used without an error.
const char* const kObjectMembers[] = {"name", "tag", "active", "transform", "components", "children"};
const char* const kNestedMembers[] = {"prefab", "name", "tag", "active", "transform", "overrides", "components", "children"};

template <size_t N>
bool Allowed(const std::string& key, const char* const (&list)[N]) {
  for (const char* k : list)
    if (key == k) return true;
  return false;
}
template <size_t N>
std::vector<std::string_view> Names(const char* const (&list)[N]) {
  return std::vector<std::string_view>(std::begin(list), std::end(list));
}

std::vector<std::string_view> ComponentNames() {
  std::vector<std::string_view> v;
  for (const ComponentType& t : ComponentRegistry::All()) v.push_back(t.name);
  return v;
}
}  // namespace

// Keeps references to the database and to the node list, so both have to outlive the builder. The
// scene flag decides how ResolveObject reads the first part of a path.
PrefabBuilder::PrefabBuilder(AssetDatabase& db, std::string file, std::vector<std::unique_ptr<GameObject>>& nodes, bool scene)
    : db_(db), file_(std::move(file)), nodes_(nodes), scene_(scene) {}

void PrefabBuilder::Error(const std::string& objectPath, const std::string& field, const std::string& message) {
  db_.AddError(file_, objectPath, field, message);
}

// Built from the current names by walking up the parents, giving for example Enemy/Model/Hand. A
// rename changes the result, which is why BuildNested computes its path after the name is settled.
std::string PrefabBuilder::PathOf(const GameObject* go) {
  if (!go) return {};
  std::string path = go->name;
  for (const Transform* t = go->transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
  return path;
}

// The node list owns the object and the returned pointer only borrows it. The pointer stays valid
// when the list grows, since growth moves the unique_ptr and not the object.
GameObject* PrefabBuilder::NewObject(std::string name, Transform* parent) {
  nodes_.push_back(GameObject::CreateDetached(std::move(name)));
  GameObject* go = nodes_.back().get();
  if (parent) go->transform().SetParent(parent, false);
  return go;
}

// Parentless objects are recorded as roots in build order, because ResolveObject starts its search
// from them. The Build calls therefore have to come before Fill.
GameObject* PrefabBuilder::Build(const json& object, Transform* parent, bool isFileRoot) {
  GameObject* go = BuildObject(object, parent, isFileRoot);
  if (go && !parent) roots_.push_back(go);
  return go;
}

// Creates the object, then recurses through AddChildren. Null means nothing was created: the value
// was not an object, a file root named a prefab, or the nested prefab could not be used.
// AddChildren then goes on with the next entry.
GameObject* PrefabBuilder::BuildObject(const json& j, Transform* parent, bool isFileRoot) {
  const std::string parentPath = parent ? PathOf(&parent->gameObject()) : std::string();
  if (!j.is_object()) {
    Error(parentPath, "children", "expected an object, found " + DescribeJson(j));
    return nullptr;
  }
  if (j.contains("prefab")) {
    if (isFileRoot) {
      Error("", "prefab", "a prefab file cannot itself be a nested prefab; put the nested one in \"children\"");
      return nullptr;
    }
    return BuildNested(j, parent);
  }
  std::string name = "GameObject";
  if (auto n = j.find("name"); n != j.end()) {
    if (n->is_string() && !n->get<std::string>().empty()) name = n->get<std::string>();
    else Error(parentPath, "name", "expected a non-empty string, found " + DescribeJson(*n));
  }
  GameObject* go = NewObject(std::move(name), parent);
  const std::string path = PathOf(go);
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (Allowed(it.key(), kObjectMembers) || (isFileRoot && it.key() == "type")) continue;
    if (it.key() == "overrides") Error(path, "overrides", "only a nested prefab (an object with \"prefab\") has overrides");
    else Error(path, it.key(), "unknown object member" + Suggest::DidYouMean(it.key(), Names(kObjectMembers)));
  }
  ApplyCommon(j, *go);
  if (auto c = j.find("components"); c != j.end()) AddComponents(*c, *go);
  if (auto c = j.find("children"); c != j.end()) AddChildren(*c, *go);
  return go;
}

GameObject* PrefabBuilder::BuildNested(const json& j, Transform* parent) {
  const std::string parentPath = parent ? PathOf(&parent->gameObject()) : std::string();
  const json& p = j["prefab"];
  std::string shownName = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : std::string();
  auto here = [&](const std::string& n) { return parentPath.empty() ? n : parentPath + "/" + n; };
  if (!p.is_string() || p.get<std::string>().empty()) {
    Error(here(shownName.empty() ? "?" : shownName), "prefab", "expected a prefab path, found " + DescribeJson(p));
    return nullptr;
  }
  const std::string prefabPath = p.get<std::string>();
  std::string reason;
  GameObject* tmpl = db_.AcquirePrefab(prefabPath, true, &reason);
  if (!tmpl) {
    Error(here(shownName.empty() ? prefabPath : shownName), "prefab", reason);
    return nullptr;
  }
  // Counted before cloning, so a refused prefab adds no nodes. Reaching the limit exactly is still
  // accepted.
  if (nodes_.size() + SubtreeSize(*tmpl) > AssetDatabase::kMaxObjectsPerFile) {
    Error(here(shownName.empty() ? tmpl->name : shownName), "prefab",
          "nesting " + prefabPath + " here takes the file past " + std::to_string(AssetDatabase::kMaxObjectsPerFile) +
              " objects; nest fewer copies");
    return nullptr;
  }
  GameObject* go = CloneDetached(*tmpl, parent, nodes_);
  if (auto n = j.find("name"); n != j.end()) {
    if (n->is_string() && !n->get<std::string>().empty()) go->name = n->get<std::string>();
    else Error(PathOf(go), "name", "expected a non-empty string, found " + DescribeJson(*n));
  }
  const std::string path = PathOf(go);
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!Allowed(it.key(), kNestedMembers))
      Error(path, it.key(), "unknown member of a nested prefab" + Suggest::DidYouMean(it.key(), Names(kNestedMembers)));
  ApplyCommon(j, *go);
  // Overrides come before the added components and children, so their paths and Type[n] indexes
  // see just what the nested prefab supplies.
  if (auto o = j.find("overrides"); o != j.end()) ApplyOverrides(*o, *go, prefabPath);
  if (auto c = j.find("components"); c != j.end()) AddComponents(*c, *go);
  if (auto c = j.find("children"); c != j.end()) AddChildren(*c, *go);
  return go;
}

// Shared by plain objects, nested prefabs and override entries. A missing or bad member leaves the
// object's value alone, which for a nested copy is the value from its template.
void PrefabBuilder::ApplyCommon(const json& j, GameObject& go) {
  const std::string path = PathOf(&go);
  if (auto t = j.find("tag"); t != j.end()) {
    if (t->is_string() && !t->get<std::string>().empty()) go.tag = t->get<std::string>();
    else Error(path, "tag", "expected a non-empty string, found " + DescribeJson(*t));
  }
  if (auto a = j.find("active"); a != j.end()) {
    if (a->is_boolean()) go.SetActive(a->get<bool>());
    else Error(path, "active", "expected true or false, found " + DescribeJson(*a));
  }
  if (auto t = j.find("transform"); t != j.end()) ApplyTransform(*t, go);
}

void PrefabBuilder::ApplyTransform(const json& t, GameObject& go) {
  const std::string path = PathOf(&go);
  if (!t.is_object()) {
    Error(path, "transform", "expected an object with position, rotation and scale, found " + DescribeJson(t));
    return;
  }
  Transform& tr = go.transform();
  // Starting from the current values means a missing or bad member keeps them, so an override can
  // move an object without resetting its scale.
  glm::vec3 pos = tr.localPosition(), scale = tr.localScale();
  glm::quat rot = tr.localRotation();
  int bad = 0;
  JsonFieldReader r(t, "transform", [&](const std::string& field, const std::string& msg) {
    ++bad;
    Error(path, field, msg);
  });
  r.Vec3("position", pos);
  r.Quat("rotation", rot);
  // A single number is a uniform scale: 2 becomes (2, 2, 2). The reader is not asked for the field
  // in this case, so Finish has to be told the name or it would report scale as unknown.
  if (auto s = t.find("scale"); s != t.end() && s->is_number()) {
    const float k = s->get<float>();
    if (std::isfinite(k)) scale = glm::vec3(k);
    else Error(path, "transform.scale", "expected a finite number");
    r.Finish({"scale"});
  } else {
    r.Vec3("scale", scale);
    r.Finish();
  }
  tr.SetLocalPosition(pos);
  tr.SetLocalRotation(rot);
  tr.SetLocalScale(scale);
}

// A missing member leaves the enabled state untouched, so an override that does not mention it
// keeps what the template had.
bool PrefabBuilder::ReadEnabled(const json& fields, Component& c, const std::string& label, GameObject& go) {
  auto e = fields.find("enabled");
  if (e == fields.end()) return true;
  if (!e->is_boolean()) {
    Error(PathOf(&go), label + ".enabled", "expected true or false, found " + DescribeJson(*e));
    return false;
  }
  c.SetEnabled(e->get<bool>());
  return true;
}

void PrefabBuilder::AddComponents(const json& list, GameObject& go) {
  const std::string path = PathOf(&go);
  if (!list.is_array()) {
    Error(path, "components", "expected an array of components, found " + DescribeJson(list));
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const json& cj = list[i];
    const std::string slot = "components[" + std::to_string(i) + "]";
    if (!cj.is_object()) {
      Error(path, slot, "expected {\"type\": \"ComponentName\", ...}, found " + DescribeJson(cj));
      continue;
    }
    auto t = cj.find("type");
    if (t == cj.end() || !t->is_string()) {
      Error(path, slot, "missing \"type\": \"ComponentName\"");
      continue;
    }
    const std::string type = t->get<std::string>();
    const ComponentType* ct = ComponentRegistry::Find(type);
    if (!ct) {
      // Past the cap the line is dropped anyway; skip the costly suggestion.
      Error(path, type, db_.ErrorsCapped(file_) ? std::string("unknown component type")
                                                : "unknown component type" + Suggest::DidYouMean(type, ComponentNames()) +
                                                      "; is its class registered with GAME_REGISTER_COMPONENT?");
      continue;
    }
    // The component is attached now and filled later, so its fields can refer to components that
    // come further down the file.
    Component* c = go.AttachComponent(ct->create());
    ReadEnabled(cj, *c, type, go);
    fills_.push_back({c, &cj, type, false});
  }
}

void PrefabBuilder::AddChildren(const json& list, GameObject& go) {
  if (!list.is_array()) {
    Error(PathOf(&go), "children", "expected an array of objects, found " + DescribeJson(list));
    return;
  }
  for (const json& ch : list) BuildObject(ch, &go.transform(), false);
}

void PrefabBuilder::ApplyOverrides(const json& overrides, GameObject& instance, const std::string& prefabPath) {
  const std::string instancePath = PathOf(&instance);
  if (!overrides.is_object()) {
    Error(instancePath, "overrides", "expected {\"Child/Path\": {...}}, found " + DescribeJson(overrides));
    return;
  }
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    std::string why;
    // Paths are relative to the nested copy, and an empty key or "." selects the copy itself.
    GameObject* target = FindBelow(instance, it.key(), why);
    if (!target) {
      Error(instancePath, "overrides." + it.key(), why + " in " + prefabPath);
      continue;
    }
    const std::string path = PathOf(target);
    const json& o = it.value();
    if (!o.is_object()) {
      Error(path, "overrides", "expected {\"ComponentName\": {...}, \"active\": ...}, found " + DescribeJson(o));
      continue;
    }
    ApplyCommon(o, *target);
    for (auto m = o.begin(); m != o.end(); ++m) {
      const std::string& key = m.key();
      // ApplyCommon has handled these three. Any other key is looked up as a component type,
      // "name" included, so an override entry does not rename its object.
      if (key == "tag" || key == "active" || key == "transform") continue;
      // "Type" is the first component of that type, "Type[n]" the n-th (from 0).
      std::string type = key;
      size_t index = 0;
      if (const size_t b = key.find('['); b != std::string::npos && key.back() == ']') {
        type = key.substr(0, b);
        const std::string n = key.substr(b + 1, key.size() - b - 2);
        // At most four digits are let through, so the conversion below cannot overflow or throw.
        if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos || n.size() > 4) {
          Error(path, key, "expected \"Type[n]\" with a number n");
          continue;
        }
        index = std::stoul(n);
      }
      Component* c = nullptr;
      size_t seen = 0;
      // The count moves only on a type match, because && skips the increment otherwise. For
      // Collider[1] the first Collider compares 0 with 1 and counts on, the second compares 1 with
      // 1 and is taken.
      for (auto& comp : target->components())
        if (type == comp->TypeName() && seen++ == index) {
          c = comp.get();
          break;
        }
      if (!c) {
        if (!ComponentRegistry::Find(type))
          Error(path, key, "unknown override; expected active, tag, transform or a component type" +
                               Suggest::DidYouMean(type, ComponentNames()));
        else
          Error(path, key, "the object has no " + (index ? std::to_string(index + 1) + " " + type + " components" : type) +
                               " to override");
        continue;
      }
      if (!m.value().is_object()) {
        Error(path, key, "expected an object of fields, found " + DescribeJson(m.value()));
        continue;
      }
      ReadEnabled(m.value(), *c, type, *target);
      // The flag marks a component that came from the nested prefab: Fill then skips the field
      // validator for it and does not reserve "type" as a member.
      fills_.push_back({c, &m.value(), type, true});
    }
  }
}

void PrefabBuilder::Fill() {
  // Taken at the start so that errors from building do not hold back the content checks, while
  // those recorded in the two passes below do.
  const size_t errorsBefore = db_.result().errors.size();
  std::unordered_set<const Object*> inside;
  for (auto& n : nodes_) {
    inside.insert(n.get());
    for (auto& c : n->components()) inside.insert(c.get());
  }
  for (const PendingFill& f : fills_) {
    const std::string path = PathOf(&f.component->gameObject());
    // The builder passes itself as the resolver, so reference fields come back to ResolveObject,
    // ResolveAsset and ResolvePrefab.
    JsonFieldReader r(*f.fields, f.label, [&](const std::string& field, const std::string& msg) { Error(path, field, msg); },
                      this);
    f.component->Reflect(r);
    if (f.isOverride) r.Finish({"enabled"});
    else r.Finish({"type", "enabled"});
  }
  for (const PendingFill& f : fills_) {
    if (f.isOverride) continue;
    const std::string path = PathOf(&f.component->gameObject());
    FieldValidator check(f.label, [&](const std::string& field, const std::string& msg) { Error(path, field, msg); });
    check.insideTree = [&](const Object* o) { return inside.count(o) != 0; };
    f.component->Reflect(check);
  }
  // Content checks only on fields that read cleanly, so a reading error is not reported twice. Each
  // component this file set fields on is checked once: its own, and nested copies it overrides (the
  // nested prefab's file checked the rest).
  if (db_.result().errors.size() == errorsBefore) {
    std::unordered_set<const Component*> checked;
    for (const PendingFill& f : fills_) {
      if (!checked.insert(f.component).second) continue;
      ContentErrorSink sink(db_, file_, PathOf(&f.component->gameObject()), f.label);
      f.component->Validate(sink);
    }
  }
  fills_.clear();
}

// Walks down child by child from the start object. Empty parts and "." are skipped, so
// ./Model//Hand equals Model/Hand and an empty path gives the start object, while ".." has no
// special meaning and is looked up as a name. A missing or duplicated name sets why and returns
// null rather than picking one.
GameObject* PrefabBuilder::FindBelow(GameObject& from, std::string_view path, std::string& why) {
  GameObject* cur = &from;
  std::string walked;
  size_t i = 0;
  // With Model/Hand, i goes 0, 6, 11: each turn moves past the slash it found, and the end of the
  // text counts as a final slash, so 11 > 10 ends the loop.
  while (i <= path.size()) {
    size_t slash = path.find('/', i);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view part = path.substr(i, slash - i);
    i = slash + 1;
    if (part.empty() || part == ".") continue;
    GameObject* next = nullptr;
    int matches = 0;
    for (Transform* ch : cur->transform().children())
      if (ch->gameObject().name == part) {
        if (!next) next = &ch->gameObject();
        ++matches;
      }
    const std::string where = walked.empty() ? "the root" : "\"" + walked + "\"";
    if (matches == 0) {
      why = "no object \"" + std::string(path) + "\": " + where + " has no child \"" + std::string(part) + "\"";
      return nullptr;
    }
    if (matches > 1) {
      why = "object path \"" + std::string(path) + "\" is ambiguous: " + where + " has " + std::to_string(matches) +
            " children named \"" + std::string(part) + "\"; give them distinct names";
      return nullptr;
    }
    walked += (walked.empty() ? "" : "/") + std::string(part);
    cur = next;
  }
  return cur;
}

std::string PrefabBuilder::ResolveObject(const std::string& path, const RefInfo& info, RefBase& out) {
  std::string why;
  GameObject* go = nullptr;
  if (!scene_) {
    if (roots_.empty()) return "no root object to resolve \"" + path + "\" against";
    // A prefab's paths are relative to its root, whose own name is left out.
    go = FindBelow(*roots_.front(), path, why);
  } else {
    // A scene's paths start with a root object's name.
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    GameObject* root = nullptr;
    int matches = 0;
    for (GameObject* r : roots_)
      if (r->name == head) {
        if (!root) root = r;
        ++matches;
      }
    if (matches == 0) return "no root object \"" + head + "\" in this scene";
    if (matches > 1) return "object path \"" + path + "\" is ambiguous: the scene has " + std::to_string(matches) +
                            " root objects named \"" + head + "\"";
    // Enemy/Model/Hand picks the root Enemy and searches Model/Hand below it; a path with no slash
    // is the root itself.
    go = slash == std::string::npos ? root : FindBelow(*root, std::string_view(path).substr(slash + 1), why);
  }
  if (!go) return why;
  switch (info.kind) {
    case RefInfo::Kind::GameObject:
    case RefInfo::Kind::Transform: out.SetObject(go); return {};
    case RefInfo::Kind::Component:
      if (Component* c = info.findOn(*go)) {
        out.SetObject(c);
        return {};
      }
      return "object \"" + path + "\" has no " + info.componentType;
  }
  return "unknown reference kind";
}

std::string PrefabBuilder::ResolveAsset(const std::string& path, const AssetTypeInfo& info, AssetRefBase& out) {
  return db_.ResolveAssetRef(path, info, out);
}

std::string PrefabBuilder::ResolvePrefab(const std::string& path, PrefabRef& out) { return db_.ResolvePrefabRef(path, out); }

// Copies the whole tree first and remaps once at the end, since a component may refer to an object
// that is copied after it. The copies are owned by the node list; the result is a borrowed pointer
// to the new root.
GameObject* PrefabBuilder::CloneDetached(const GameObject& src, Transform* parent, std::vector<std::unique_ptr<GameObject>>& nodes) {
  CloneMap map;
  struct Rec {
    static GameObject* Copy(const GameObject& s, Transform* p, std::vector<std::unique_ptr<GameObject>>& nodes, CloneMap& map) {
      nodes.push_back(GameObject::CreateDetached(s.name));
      GameObject* o = nodes.back().get();
      o->tag = s.tag;
      if (!s.activeSelf()) o->SetActive(false);
      Transform& t = o->transform();
      t.SetLocalPosition(s.transform().localPosition());
      t.SetLocalRotation(s.transform().localRotation());
      t.SetLocalScale(s.transform().localScale());
      if (p) t.SetParent(p, false);
      map.emplace_back(&s, o);
      for (auto& c : s.components()) {
        std::unique_ptr<Component> copy = c->Clone();
        // The raw pointer is noted before the move below empties copy.
        map.emplace_back(c.get(), copy.get());
        o->AttachComponent(std::move(copy));
      }
      for (Transform* ch : s.transform().children()) Copy(ch->gameObject(), &t, nodes, map);
      return o;
    }
  };
  GameObject* root = Rec::Copy(src, parent, nodes, map);
  Remap(map);
  return root;
}

// Instantiates the roots one by one, then fixes references with a single map over all of them,
// since a component under one root may point below another.
void PrefabBuilder::InstantiateScene(const std::vector<GameObject*>& roots, Scene& scene) {
  std::vector<bool> active;
  std::vector<GameObject*> copies;
  for (GameObject* r : roots) {
    active.push_back(r->activeSelf());
    r->SetActive(false);  // copies arrive inactive: no hook may see a reference not yet remapped
    copies.push_back(scene.Instantiate(*r));
  }
  CloneMap map;
  for (size_t i = 0; i < roots.size(); ++i) PairTrees(*roots[i], *copies[i], map);
  Remap(map);
  // Activation waits until every root is remapped, so a hook run for the first root does not meet
  // a later copy whose references still lead to originals. Roots that were inactive give inactive
  // copies.
  for (size_t i = 0; i < copies.size(); ++i)
    if (active[i]) copies[i]->SetActive(true);
}
