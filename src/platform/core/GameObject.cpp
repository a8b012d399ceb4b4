// Scene objects and the activation walk that drives the enable / disable hooks.
#include "platform/core/GameObject.h"

#include "platform/core/Assert.h"
#include "platform/core/Scene.h"

GameObject::GameObject(std::string n, Scene* s) : name(std::move(n)), scene_(s), transform_(this) {}

GameObject::~GameObject() = default;

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string n) {
  return std::unique_ptr<GameObject>(new GameObject(std::move(n), nullptr));
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
  GAME_ASSERT(c != nullptr, "AttachComponent needs a component");
  GAME_ASSERT(c->gameObject_ == nullptr, "a component belongs to one object");
  c->gameObject_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  if (scene_ && activeInHierarchy_) scene_->AwakeAndEnable(raw);
  return raw;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (!scene_) return;
  const Transform* p = transform_.parent();
  PropagateActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::PropagateActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Index loops: a hook may add components or children; those added are handled by their own attach.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyPending_) continue;
    if (now) scene_->AwakeAndEnable(c);
    else if (c->enableCalled_) scene_->DisableComponent(c);
    // A hook may have toggled us again; the nested call already did the rest of the walk.
    if (activeInHierarchy_ != now) return;
  }
  for (size_t i = 0; i < transform_.childCount(); ++i) {
    transform_.GetChild(i)->gameObject().PropagateActive(activeInHierarchy_);
  }
}

void GameObject::OnParentChanged(bool wasActive) {
  if (!scene_) return;
  scene_->OnReparented(this);
  const Transform* p = transform_.parent();
  (void)wasActive;
  PropagateActive(p ? p->gameObject().activeInHierarchy_ : true);
}

size_t GameObject::RootIndex() const {
  if (!scene_) return 0;
  const auto& r = scene_->roots();
  for (size_t i = 0; i < r.size(); ++i)
    if (r[i] == this) return i;
  return 0;
}
