// Builds template trees from prefab and scene files for the asset database: objects, components and
// nested prefab copies first, then fields and overrides, so a reference may name any object of the file.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/JsonFieldReader.h"

class AssetDatabase;
class Component;
class GameObject;
class Scene;
class Transform;

class PrefabBuilder final : public JsonRefResolver {
 public:
  // Every object made goes into `nodes`, which owns it. A scene has several roots, a prefab one.
  PrefabBuilder(AssetDatabase& db, std::string file, std::vector<std::unique_ptr<GameObject>>& nodes, bool scene);
  // Phase one for one root object; the prefab file itself is a root that carries "type". Null when the
  // object could not be made (the error is reported).
  GameObject* Build(const nlohmann::json& object, Transform* parent, bool isFileRoot);
  // Phase two: component fields and overrides, then the validation pass.
  void Fill();

  // Copies template roots into the scene with references between them kept; hooks run only after
  // every copy is wired, root by root in order.
  static void InstantiateScene(const std::vector<GameObject*>& roots, Scene& scene);
  // A detached deep copy under parent (may be null), references inside the tree pointing into the copy.
  static GameObject* CloneDetached(const GameObject& src, Transform* parent, std::vector<std::unique_ptr<GameObject>>& nodes);
  // An object by a "/"-separated path of names below `from` ("" or "." is `from`); null with why set when
  // no object or more than one has that path.
  static GameObject* FindBelow(GameObject& from, std::string_view path, std::string& why);

  std::string ResolveObject(const std::string& path, const RefInfo& info, RefBase& out) override;
  std::string ResolveAsset(const std::string& path, const AssetTypeInfo& info, AssetRefBase& out) override;
  std::string ResolvePrefab(const std::string& path, PrefabRef& out) override;

 private:
  struct PendingFill {
    Component* component;
    const nlohmann::json* fields;
    std::string label;  // the component type, which starts every field name
    bool isOverride;
  };
  GameObject* BuildObject(const nlohmann::json& j, Transform* parent, bool isFileRoot);
  GameObject* BuildNested(const nlohmann::json& j, Transform* parent);
  GameObject* NewObject(std::string name, Transform* parent);
  void ApplyCommon(const nlohmann::json& j, GameObject& go);
  void ApplyTransform(const nlohmann::json& t, GameObject& go);
  void AddComponents(const nlohmann::json& list, GameObject& go);
  void AddChildren(const nlohmann::json& list, GameObject& go);
  void ApplyOverrides(const nlohmann::json& overrides, GameObject& instance, const std::string& prefabPath);
  bool ReadEnabled(const nlohmann::json& fields, Component& c, const std::string& label, GameObject& go);
  void Error(const std::string& objectPath, const std::string& field, const std::string& message);
  // The object's path from the top of the file, root name first, as error lines print it.
  static std::string PathOf(const GameObject* go);

  AssetDatabase& db_;
  std::string file_;
  std::vector<std::unique_ptr<GameObject>>& nodes_;
  bool scene_;
  std::vector<GameObject*> roots_;
  std::vector<PendingFill> fills_;
};
