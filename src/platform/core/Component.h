// Behaviours attached to scene objects, with the lifecycle hooks the scene calls in a fixed order.
#pragma once
#include <memory>

#include "platform/core/FieldVisitor.h"
#include "platform/core/Object.h"

class ContentErrors;
class GameObject;
class Transform;
class Collider;
struct Collision;
struct ControllerHit;

class Component : public Object {
 public:
  Component() = default;
  // A copy (Instantiate) keeps the serialized state and the enabled flag, never the engine's bookkeeping.
  Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const;
  // Destroy was called on this component, its object or an ancestor, and the end of the frame has not
  // come yet: renderers and pointers leave it out (see GameObject::destroyRequested).
  bool destroyRequested() const;
  bool CompareTag(const char* tag) const;

  virtual const char* TypeName() const = 0;
  virtual std::unique_ptr<Component> Clone() const = 0;
  // Declares the serialized fields, once: name as the data writes it, type, default (the member's
  // initialiser) and range.
  virtual void Reflect(FieldVisitor& v) {}
  // Called on a prefab's or a scene's own components once the file's fields are read, before anything
  // is instantiated: faults the component would trip over at run time are reported here.
  virtual void Validate(ContentErrors& errors) {}

  // Lifecycle, in the order the scene calls them. Awake runs once, when the object is first active.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Contacts, delivered after the physics step in a stable order.
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnControllerColliderHit(const ControllerHit& hit) {}
  // The app going to the background (true) or coming back (false), and quitting.
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}

  // Engine bookkeeping, read by the scene.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
  bool destroyPending_ = false;
  int updateSlot_ = -1;  // index in the scene's update list while enabled and active
};

// Inside a component class: GAME_COMPONENT(PlayerController). Gives its type name and copy.
#define GAME_COMPONENT(T)                                                                     \
 public:                                                                                      \
  static constexpr const char* kTypeName = #T;                                                \
  const char* TypeName() const override { return kTypeName; }                                 \
  std::unique_ptr<Component> Clone() const override { return std::make_unique<T>(*this); }    \
                                                                                              \
 private:
