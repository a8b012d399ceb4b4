// The scene: lifecycle dispatch, deep copies with reference remapping, deferred destruction.
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Assert.h"

namespace {
// The scene owns its objects through objects_ and drives their components through each frame.
// Instantiate copies a tree without running hooks, remaps references inside it, then wakes it with
// one activity walk. Enabled components enter updateList_ and, until started, pendingStart_, which
// Update works through first. Destroy only queues; FlushDestroys runs the hooks, moves dead
// objects and components to the grave lists and frees them last. Disabling during a frame phase
// blanks a slot in updateList_ instead of erasing it, so the index loops stay valid.
Scene* gCurrent = nullptr;

using CloneMap = std::vector<std::pair<const Object*, Object*>>;

// Points references that lead into the original tree at the matching objects of the copy.
class RemapVisitor final : public NullFieldVisitor {
 public:
  // Keeps a reference to the map, which must outlive the visitor and already be sorted by original
  // address for the binary search.
  explicit RemapVisitor(const CloneMap& m) : map_(m) {}
  void ObjectRef(const char*, RefBase& ref, const RefInfo&) override {
    Object* o = ref.GetObject();
    if (!o) return;
    auto it = std::lower_bound(map_.begin(), map_.end(), o,
                               [](const std::pair<const Object*, Object*>& e, const Object* k) { return e.first < k; });
    // An object outside the copied tree has no entry, so the reference keeps its target and the
    // copy shares it with the original.
    if (it != map_.end() && it->first == o) ref.SetObject(it->second);
  }

 private:
  const CloneMap& map_;
};

// Lists a parent before its descendants; DestroyNow walks the result backwards to reach children
// first.
void CollectSubtree(GameObject* o, std::vector<GameObject*>& out) {
  out.push_back(o);
  for (Transform* c : o->transform().children()) CollectSubtree(&c->gameObject(), out);
}
}  // namespace

// Scenes nest: the new one becomes current and the destructor hands the role back, so they should
// end in reverse order of construction.
Scene::Scene() : previous_(gCurrent) { gCurrent = this; }

Scene::~Scene() {
  tearingDown_ = true;
  FlushDestroys();
  // OnDestroy handlers may create or destroy objects, so the root list is read afresh on each
  // turn.
  while (!roots_.empty()) {
    DestroyNow(roots_.back());
    FlushDestroys();
  }
  GAME_ASSERT(objects_.empty(), "scene teardown left objects behind");
  if (gCurrent == this) gCurrent = previous_;
}

Scene* Scene::Current() { return gCurrent; }

void Scene::Register(GameObject* o) {
  // The slot is the object's index in objects_, which lets DestroyNow remove it without a search.
  // Ownership passes to the list here.
  o->sceneSlot_ = objects_.size();
  objects_.emplace_back(o);
}

// Brings roots_ in line with the parent link; the search first means a repeated call adds no
// duplicate.
void Scene::OnReparented(GameObject* o) {
  auto it = std::find(roots_.begin(), roots_.end(), o);
  const bool isRoot = o->transform().parent() == nullptr;
  if (isRoot && it == roots_.end()) roots_.push_back(o);
  if (!isRoot && it != roots_.end()) roots_.erase(it);
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
  GameObject* o = new GameObject(std::move(name), this);
  Register(o);
  if (parent) {
    GAME_ASSERT(parent->gameObject().scene() == this, "parent belongs to another scene");
    o->transform_.parent_ = parent;
    parent->children_.push_back(&o->transform_);
    o->activeInHierarchy_ = parent->gameObject().activeInHierarchy();
  } else {
    roots_.push_back(o);
    o->activeInHierarchy_ = true;
  }
  return o;
}

// Copies one object, its components and then its children, recording each original and its copy in
// map. No Awake or OnEnable is called here, since references still point into the original tree
// until the caller remaps them.
GameObject* Scene::CloneTree(const GameObject& src, Transform* parent, CloneMap& map) {
  GameObject* o = new GameObject(src.name, this);
  Register(o);
  o->tag = src.tag;
  o->activeSelf_ = src.activeSelf_;
  o->activeInHierarchy_ = false;  // woken by one walk once the whole copy is wired
  o->transform_.localPosition_ = src.transform_.localPosition_;
  o->transform_.localRotation_ = src.transform_.localRotation_;
  o->transform_.localScale_ = src.transform_.localScale_;
  if (parent) {
    o->transform_.parent_ = parent;
    parent->children_.push_back(&o->transform_);
  } else {
    roots_.push_back(o);
  }
  map.emplace_back(&src, o);
  for (auto& c : src.components_) {
    // A component waiting for destruction is not copied and gets no map entry, so references to it
    // are not remapped.
    if (c->destroyPending_) continue;
    std::unique_ptr<Component> copy = c->Clone();
    copy->gameObject_ = o;
    map.emplace_back(c.get(), copy.get());
    o->components_.push_back(std::move(copy));
  }
  for (Transform* ch : src.transform_.children()) CloneTree(ch->gameObject(), &o->transform_, map);
  return o;
}

GameObject* Scene::Instantiate(const GameObject& original, Transform* parent) {
  CloneMap map;
  map.reserve(64);
  GameObject* root = CloneTree(original, parent, map);
  // RemapVisitor searches by original address, so sorting must follow the last insertion and
  // precede the first Reflect.
  std::sort(map.begin(), map.end(), [](auto& a, auto& b) { return a.first < b.first; });
  RemapVisitor remap(map);
  for (auto& e : map) {
    // The map also holds the GameObject pairs; the cast picks out the components, which carry the
    // references to rewrite.
    if (auto* c = dynamic_cast<Component*>(e.second)) c->Reflect(remap);
  }
  root->transform_.MarkDirty();
  // A copy without a parent is woken as if it stood under an active one.
  root->PropagateActive(parent ? parent->gameObject().activeInHierarchy() : true);
  return root;
}

GameObject* Scene::Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
  CloneMap map;
  map.reserve(64);
  GameObject* root = CloneTree(original, parent, map);
  // MarkDirty stops at a transform that is already dirty, so the flag is cleared first to make the
  // walk start.
  root->transform_.dirty_ = false;
  root->transform_.MarkDirty();
  // The pose is set before the activity walk below, so hooks run by that walk find the copy in its
  // final place.
  root->transform_.SetPositionAndRotation(position, rotation);
  std::sort(map.begin(), map.end(), [](auto& a, auto& b) { return a.first < b.first; });
  RemapVisitor remap(map);
  for (auto& e : map) {
    if (auto* c = dynamic_cast<Component*>(e.second)) c->Reflect(remap);
  }
  root->PropagateActive(parent ? parent->gameObject().activeInHierarchy() : true);
  return root;
}

void Scene::AwakeAndEnable(Component* c) {
  if (!c->awoken_) {
    // Set before the call, so that a nested activation from inside Awake cannot run Awake twice.
    c->awoken_ = true;
    c->Awake();
  }
  // Tested after Awake because Awake may have disabled or destroyed the component, or already led
  // to its being enabled.
  if (c->enabled_ && !c->enableCalled_ && !c->destroyPending_ && c->gameObject_->activeInHierarchy_) EnableComponent(c);
}

// The flag and both lists are filled before OnEnable, so a handler that disables the component
// again finds a slot to clear.
void Scene::EnableComponent(Component* c) {
  c->enableCalled_ = true;
  c->updateSlot_ = static_cast<int>(updateList_.size());
  updateList_.push_back(c);
  if (!c->started_) pendingStart_.push_back(c);
  c->OnEnable();
}

void Scene::DisableComponent(Component* c) {
  c->enableCalled_ = false;
  if (c->updateSlot_ >= 0) {
    // Erasing would shift later components under a phase loop that may be running; the null stays
    // until CompactUpdateList.
    updateList_[static_cast<size_t>(c->updateSlot_)] = nullptr;
    c->updateSlot_ = -1;
    updateListHoles_ = true;
  }
  c->OnDisable();
}

// Closes the gaps while keeping the order: [A, null, B] becomes [A, B] and B's slot changes from 2
// to 1. It moves entries, so it must not run while a phase is walking the list.
void Scene::CompactUpdateList() {
  if (!updateListHoles_) return;
  size_t w = 0;
  for (size_t r = 0; r < updateList_.size(); ++r) {
    Component* c = updateList_[r];
    if (!c) continue;
    c->updateSlot_ = static_cast<int>(w);
    updateList_[w++] = c;
  }
  updateList_.resize(w);
  updateListHoles_ = false;
}

void Scene::FixedUpdate() {
  // The count is taken up front, so a component enabled during the walk waits for a later phase.
  // Indexing survives the reallocation such an addition can cause.
  const size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = updateList_[i]; c && c->started_) c->FixedUpdate();
}

void Scene::Update() {
  // Start runs before a component's first Update; components enabled during Start start too.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    // Null marks a destroyed component. One disabled and enabled again before Start is queued
    // twice, and started_ stops the second Start.
    if (!c || c->started_ || !c->enableCalled_) continue;
    c->started_ = true;
    c->Start();
  }
  // Components whose Start was skipped (disabled before it ran) are queued again when re-enabled.
  pendingStart_.clear();
  // Counted after the Start loop, so components enabled during Start get their first Update in
  // this same call.
  const size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = updateList_[i]; c && c->started_) c->Update();
}

void Scene::LateUpdate() {
  const size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = updateList_[i]; c && c->started_) c->LateUpdate();
  CompactUpdateList();
}

void Scene::BroadcastApplicationPause(bool paused) {
  // No started_ test here, so enabled components hear of a pause even before their Start.
  const size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = updateList_[i]) c->OnApplicationPause(paused);
}

void Scene::BroadcastApplicationQuit() {
  const size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = updateList_[i]) c->OnApplicationQuit();
}

void Scene::Destroy(GameObject* o) {
  // A second Destroy of the same object is ignored, so it enters the queue once.
  if (!o || o->destroyPending_ || !o->IsAlive()) return;
  GAME_ASSERT(o->scene_ == this, "Destroy of an object of another scene or a template");
  o->destroyPending_ = true;
  pendingDestroy_.push_back(o);
}

void Scene::Destroy(Component* c) {
  if (!c || c->destroyPending_ || !c->IsAlive()) return;
  c->destroyPending_ = true;
  pendingDestroyComponents_.push_back(c);
}

// The component still reads as alive inside OnDisable and OnDestroy; Kill comes after both. One
// that never woke gets no OnDestroy.
void Scene::DestroyComponentNow(Component* c) {
  if (c->enableCalled_) DisableComponent(c);
  if (c->awoken_) c->OnDestroy();
  c->Kill();
  GameObject* o = c->gameObject_;
  for (auto& p : pendingStart_)
    if (p == c) p = nullptr;
  auto& comps = o->components_;
  for (size_t i = 0; i < comps.size(); ++i)
    if (comps[i].get() == c) {
      // Ownership moves to the grave list, so pointers still queued in this flush can be tested
      // with IsAlive.
      graveComponents_.push_back(std::move(comps[i]));
      comps.erase(comps.begin() + static_cast<long>(i));
      break;
    }
}

void Scene::DestroyNow(GameObject* o) {
  if (!o->IsAlive()) return;
  o->destroyPending_ = true;
  // Disable hooks first across the whole subtree, as deactivation would run them.
  o->activeSelf_ = false;
  o->PropagateActive(false);
  std::vector<GameObject*> subtree;
  CollectSubtree(o, subtree);
  // OnDestroy children before parents.
  for (size_t i = subtree.size(); i-- > 0;) {
    GameObject* g = subtree[i];
    g->destroyPending_ = true;
    for (auto& c : g->components_) {
      c->destroyPending_ = true;
      if (c->awoken_) c->OnDestroy();
    }
  }
  // Killing is a separate pass, so references between objects of the subtree still resolve during
  // every OnDestroy above.
  for (GameObject* g : subtree) {
    for (auto& c : g->components_) c->Kill();
    g->Kill();
  }
  for (auto& p : pendingStart_)
    if (p && !p->IsAlive()) p = nullptr;
  // Unlink from the hierarchy, then free in the object list (swap-remove keeps slots dense).
  if (o->transform_.parent_) o->transform_.DetachFromParent();
  else if (auto it = std::find(roots_.begin(), roots_.end(), o); it != roots_.end()) roots_.erase(it);
  for (GameObject* g : subtree) {
    const size_t slot = g->sceneSlot_;
    GAME_ASSERT(slot < objects_.size() && objects_[slot].get() == g, "scene object list corrupted");
    // Freeing B from [A, B, C, D] swaps to [A, D, C, B], gives D slot 1 and moves B to the grave.
    // For the last element the swap changes nothing.
    objects_[slot].swap(objects_.back());
    objects_[slot]->sceneSlot_ = slot;
    objects_.back()->transform_.children_.clear();  // children are in the subtree, freed with it
    objects_.back()->transform_.parent_ = nullptr;
    graveObjects_.push_back(std::move(objects_.back()));
    objects_.pop_back();
  }
}

void Scene::FlushDestroys() {
  // Destroying can destroy more (OnDestroy handlers); loop until nothing is pending.
  std::vector<GameObject*> objs;
  std::vector<Component*> comps;
  while (!pendingDestroy_.empty() || !pendingDestroyComponents_.empty()) {
    // The batch is swapped out because OnDestroy may queue more while it is walked; additions land
    // in the emptied list and are handled on the next turn.
    comps.swap(pendingDestroyComponents_);
    for (Component* c : comps)
      if (c->IsAlive() && c->gameObject_->IsAlive()) DestroyComponentNow(c);
    comps.clear();
    objs.swap(pendingDestroy_);
    for (GameObject* g : objs)
      if (g->IsAlive()) DestroyNow(g);
    objs.clear();
  }
  CompactUpdateList();
  // Freed only now: pending lists may still name objects that died earlier in this flush.
  graveComponents_.clear();
  graveObjects_.clear();
}

// A linear scan. Swap-removal reorders objects_, so among equal names the first match need not be
// the oldest.
GameObject* Scene::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->name == name && !o->destroyPending_) return o.get();
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->tag == tag && o->activeInHierarchy() && !o->destroyPending_) return o.get();
  return nullptr;
}

// Appends to out without clearing it, so the caller empties it when reusing a vector.
void Scene::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  for (auto& o : objects_)
    if (o->tag == tag && o->activeInHierarchy() && !o->destroyPending_) out.push_back(o.get());
}

GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
  GAME_ASSERT(Scene::Current() != nullptr, "Instantiate needs a scene");
  return Scene::Current()->Instantiate(original, position, rotation, parent);
}
GameObject* Instantiate(const GameObject& original, Transform* parent) {
  GAME_ASSERT(Scene::Current() != nullptr, "Instantiate needs a scene");
  return Scene::Current()->Instantiate(original, parent);
}
void Destroy(GameObject* obj) {
  // Goes to the object's own scene, which need not be the current one; null or an object without a
  // scene is ignored.
  if (obj && obj->scene()) obj->scene()->Destroy(obj);
}
void Destroy(Component* c) {
  if (c && c->gameObject().scene()) c->gameObject().scene()->Destroy(c);
}
