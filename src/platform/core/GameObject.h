// A scene object: name, tag, active flag, one transform and an ordered list of components.
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

class Scene;

class GameObject : public Object {
 public:
  std::string name;
  std::string tag = "Untagged";

  // A detached object belongs to no scene: object templates (prefabs) are trees of these. Their
  // components never run hooks; Scene::Instantiate copies them into the scene.
  static std::unique_ptr<GameObject> CreateDetached(std::string name);
  ~GameObject() override;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  bool isTemplate() const { return scene_ == nullptr; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // From Destroy of this object or of an ancestor until the end of the frame removes it. Such an object
  // still runs (its OnDisable and OnDestroy wait for the end of the frame) but is no longer drawn or hit
  // by a pointer: a model swapped in a frame would otherwise show beside its replacement.
  bool destroyRequested() const;
  void SetActive(bool active);
  bool CompareTag(const char* t) const { return tag == t; }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<A>(args)...)));
  }
  // Takes ownership; runs Awake / OnEnable at once when the object is active in a scene.
  Component* AttachComponent(std::unique_ptr<Component> c);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
  }
  // Depth-first in hierarchy order, starting with this object; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && scene_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_.children())
      if (T* t = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && scene_) return;
    GetComponents<T>(out);
    for (Transform* ch : transform_.children()) ch->gameObject().GetComponentsInChildren<T>(out, includeInactive);
  }
  // This object, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }

 private:
  friend class Scene;
  friend class Transform;
  explicit GameObject(std::string n, Scene* s);
  void OnParentChanged(bool wasActiveInHierarchy);
  size_t RootIndex() const;
  // Recomputes activeInHierarchy for this subtree and runs enable / disable hooks where it changed.
  void PropagateActive(bool parentActive);
  void CollectActivation(bool parentActive, std::vector<GameObject*>& changed);

  Scene* scene_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  size_t sceneSlot_ = SIZE_MAX;  // index in the scene's object list
};

// ---- Ref<T> and RefInfoFor<T>, now that the types are complete ----

template <class T>
T* Ref<T>::Get() const {
  Object* o = base_.GetObject();
  if (!o) return nullptr;
  if constexpr (std::is_same_v<T, Transform>) return &static_cast<GameObject*>(o)->transform();
  else return static_cast<T*>(o);
}

template <class T>
void Ref<T>::Set(T* p) {
  if constexpr (std::is_same_v<T, Transform>) base_.SetObject(p ? &p->gameObject() : nullptr);
  else base_.SetObject(p);
}

template <class T>
RefInfo RefInfoFor() {
  if constexpr (std::is_same_v<T, GameObject>) return RefInfo{RefInfo::Kind::GameObject, "GameObject", nullptr};
  else if constexpr (std::is_same_v<T, Transform>) return RefInfo{RefInfo::Kind::Transform, "Transform", nullptr};
  else {
    static_assert(std::is_base_of_v<Component, T>, "Ref<T> needs GameObject, Transform or a Component");
    return RefInfo{RefInfo::Kind::Component, T::kTypeName,
                   [](GameObject& g) -> Component* { return g.GetComponent<T>(); }};
  }
}
