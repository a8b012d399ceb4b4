// Base of scene objects, components and assets: a lifetime token that weak references watch.
#pragma once
#include <cstddef>
#include <memory>

#include "platform/core/Assert.h"

struct LifeToken {
  bool alive = true;
};

class Object {
 public:
  Object() : life_(std::make_shared<LifeToken>()) {}
  Object(const Object&) : life_(std::make_shared<LifeToken>()) {}  // a copy is a new object
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { life_->alive = false; }

  const std::shared_ptr<LifeToken>& Life() const { return life_; }
  // Marks the object dead at once: weak references read empty although the memory lives on.
  void Kill() { life_->alive = false; }
  bool IsAlive() const { return life_->alive; }

 private:
  std::shared_ptr<LifeToken> life_;
};

// What a Ref<T> stores, without the type, so copying, remapping and loading code treat all refs alike.
// For a Ref<Transform> the object stored is the transform's GameObject.
struct RefBase {
  Object* ptr = nullptr;
  std::weak_ptr<LifeToken> life;

  Object* GetObject() const {
    if (!ptr) return nullptr;
    auto l = life.lock();
    return (l && l->alive) ? ptr : nullptr;
  }
  void SetObject(Object* o) {
    ptr = o;
    life = o ? std::weak_ptr<LifeToken>(o->Life()) : std::weak_ptr<LifeToken>();
  }
};

// A weak reference: reads as empty once its object is destroyed, never dangles.
// T is GameObject, Transform or a Component type; Get() and Set() are defined in GameObject.h.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Set(p); }

  T* Get() const;
  void Set(T* p);
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const {
    T* p = Get();
    GAME_ASSERT(p != nullptr, "dereferenced an empty or destroyed Ref");
    return p;
  }
  T& operator*() const { return *operator->(); }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  void Reset() { base_ = RefBase{}; }
  RefBase& Base() { return base_; }
  const RefBase& Base() const { return base_; }

 private:
  RefBase base_;
};
