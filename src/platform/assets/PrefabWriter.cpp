// Object trees to prefab JSON.
#include "platform/assets/PrefabWriter.h"

#include "platform/assets/JsonFieldWriter.h"
#include "platform/core/GameObject.h"

using nlohmann::ordered_json;

namespace {
// Names an object by its path below the root, in the form PrefabBuilder::FindBelow takes: "." is
// the root itself, and the root's own name is left out of longer paths.
class TreeNamer final : public JsonRefNamer {
 public:
  explicit TreeNamer(const GameObject& root) : root_(root) {}
  // A component is named by the object that holds it, so the path doesn't tell which component was
  // meant. A null reference, or one that leads to no object, gives an empty string.
  std::string PathOf(const Object* o) override {
    const GameObject* go = dynamic_cast<const GameObject*>(o);
    if (auto* c = dynamic_cast<const Component*>(o)) go = &c->gameObject();
    if (!go) return {};
    std::string path;
    // Climbs from the object to the root, putting names in front: Gun under Arm under the root
    // gives "Gun", then "Arm/Gun". The parent check has to stay inside the body, because the
    // loop's step dereferences the parent.
    for (const GameObject* g = go; g != &root_; g = &g->transform().parent()->gameObject()) {
      path = path.empty() ? g->name : g->name + "/" + path;
      if (!g->transform().parent()) return {};  // outside the tree
    }
    return path.empty() ? "." : path;
  }

 private:
  const GameObject& root_;
};

ordered_json WriteObject(const GameObject& go, TreeNamer& namer, bool isRoot) {
  ordered_json j = ordered_json::object();
  if (isRoot) j["type"] = "Prefab";
  j["name"] = go.name;
  if (go.tag != "Untagged") j["tag"] = go.tag;
  if (!go.activeSelf()) j["active"] = false;
  const Transform& t = go.transform();
  ordered_json tr = ordered_json::object();
  if (t.localPosition() != glm::vec3(0.f))
    tr["position"] = {ShortestFloat(t.localPosition().x), ShortestFloat(t.localPosition().y), ShortestFloat(t.localPosition().z)};
  // A quaternion and its negative are the same rotation, so w near -1 counts as unrotated too.
  if (std::abs(t.localRotation().w) < 1.f - 1e-7f) tr["rotation"] = RotationToJson(t.localRotation());
  if (t.localScale() != glm::vec3(1.f))
    tr["scale"] = {ShortestFloat(t.localScale().x), ShortestFloat(t.localScale().y), ShortestFloat(t.localScale().z)};
  if (!tr.empty()) j["transform"] = std::move(tr);
  if (!go.components().empty()) {
    ordered_json comps = ordered_json::array();
    for (auto& c : go.components()) {
      ordered_json cj = ordered_json::object();
      cj["type"] = c->TypeName();
      if (!c->enabled()) cj["enabled"] = false;
      JsonFieldWriter w(cj, JsonWriteOptions{}, &namer);
      // Reflect() is the one declaration of the fields; the writer only reads through it.
      const_cast<Component&>(*c).Reflect(w);
      comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
  }
  if (t.childCount() > 0) {
    ordered_json kids = ordered_json::array();
    // The same namer goes down the recursion, so paths start at the top root and not at this
    // child.
    for (Transform* ch : t.children()) kids.push_back(WriteObject(ch->gameObject(), namer, false));
    j["children"] = std::move(kids);
  }
  return j;
}
}  // namespace

namespace PrefabWriter {
ordered_json ToJson(const GameObject& root) {
  TreeNamer namer(root);
  return WriteObject(root, namer, true);
}
}  // namespace PrefabWriter
