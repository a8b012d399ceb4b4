// The scene: owns every live object, runs the lifecycle in frame order, defers destruction to frame end.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"

class Scene {
 public:
  Scene();
  ~Scene();  // destroys every object: OnDisable, then OnDestroy, children before parents
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene game code acts on; the most recently constructed live scene.
  static Scene* Current();

  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  // Deep copy of a template (or live) tree; references inside the tree point into the copy.
  // The copy's root gets the given world pose under the parent.
  GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                          Transform* parent = nullptr);
  // Keeps the original's local pose under the parent.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  // Deferred to the end of the frame; the object reads as alive until then.
  void Destroy(GameObject* obj);
  void Destroy(Component* c);
  // Some object waits for its deferred destroy; until one does, GameObject::destroyRequested needs no walk.
  bool hasPendingDestroys() const { return !pendingDestroy_.empty(); }

  // Frame phases, called by the frame loop in this order (see FrameLoop).
  void FixedUpdate();
  void Update();      // runs pending Start() calls first
  void LateUpdate();
  void FlushDestroys();
  void BroadcastApplicationPause(bool paused);
  void BroadcastApplicationQuit();

  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }
  GameObject* Find(std::string_view name) const;           // first object with that name, active or not
  GameObject* FindWithTag(std::string_view tag) const;     // first active object with that tag
  void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  template <class T>
  T* FindObjectOfType() const {
    for (auto& o : objects_)
      if (o->activeInHierarchy())
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

 private:
  friend class GameObject;
  friend class Component;
  void Register(GameObject* o);
  void OnReparented(GameObject* o);
  GameObject* CloneTree(const GameObject& src, Transform* parent, std::vector<std::pair<const Object*, Object*>>& map);
  void EnableComponent(Component* c);   // OnEnable and update list
  void DisableComponent(Component* c);  // OnDisable and update list
  void AwakeAndEnable(Component* c);
  void DestroyNow(GameObject* o);
  void DestroyComponentNow(Component* c);
  void CompactUpdateList();

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> updateList_;  // enabled components on active objects; null slots are removed later
  bool updateListHoles_ = false;
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Component*> pendingDestroyComponents_;
  std::vector<std::unique_ptr<GameObject>> graveObjects_;
  std::vector<std::unique_ptr<Component>> graveComponents_;
  Scene* previous_ = nullptr;
  bool tearingDown_ = false;
};

// Free functions in the spirit of the engine's statics; they act on Scene::Current().
GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
void Destroy(GameObject* obj);
void Destroy(Component* c);
