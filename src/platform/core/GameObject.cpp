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

namespace {
// Scratch lists for the activation walk, one per nesting level (a hook may activate other objects), kept
// between walks so activating a pooled object does not allocate once warm.
std::vector<std::vector<GameObject*>> gActivationLists;
size_t gActivationDepth = 0;
}  // namespace

void GameObject::CollectActivation(bool parentActive, std::vector<GameObject*>& changed) {
  const bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  changed.push_back(this);
  for (size_t i = 0; i < transform_.childCount(); ++i)
    transform_.GetChild(i)->gameObject().CollectActivation(now, changed);
}

void GameObject::PropagateActive(bool parentActive) {
  // Two passes: the whole subtree changes state first, then the hooks run in hierarchy order, so an
  // Awake or OnEnable already sees its children active (GetComponentsInChildren finds them).
  if (gActivationDepth >= gActivationLists.size()) gActivationLists.emplace_back();
  const size_t level = gActivationDepth++;
  gActivationLists[level].clear();
  CollectActivation(parentActive, gActivationLists[level]);
  for (size_t k = 0; k < gActivationLists[level].size(); ++k) {
    GameObject* g = gActivationLists[level][k];
    const bool now = g->activeInHierarchy_;
    // Index loop: a hook may add components; those run their own hooks when attached.
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (c->destroyPending_) continue;
      // A hook may have toggled this object again; the nested walk did the rest of the work.
      if (g->activeInHierarchy_ != now) break;
      if (now) scene_->AwakeAndEnable(c);
      else if (c->enableCalled_) scene_->DisableComponent(c);
    }
  }
  gActivationLists[level].clear();
  --gActivationDepth;
}

void GameObject::OnParentChanged(bool wasActive) {
  if (!scene_) return;
  scene_->OnReparented(this);
  const Transform* p = transform_.parent();
  (void)wasActive;
  PropagateActive(p ? p->gameObject().activeInHierarchy_ : true);
}

bool GameObject::destroyRequested() const {
  // Almost every frame nothing waits: no walk then.
  if (!scene_ || !scene_->hasPendingDestroys()) return destroyPending_;
  for (const Transform* t = &transform_; t; t = t->parent())
    if (t->gameObject().destroyPending_) return true;
  return false;
}

size_t GameObject::RootIndex() const {
  if (!scene_) return 0;
  const auto& r = scene_->roots();
  for (size_t i = 0; i < r.size(); ++i)
    if (r[i] == this) return i;
  return 0;
}
