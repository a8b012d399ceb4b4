// The physics service: fixed steps, contact delivery in creation order, and the scene queries.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletHeap.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace {
// Runs a Bullet simulation in fixed steps, tells components about the contacts each step found,
// and answers ray, sweep and overlap queries. Colliders come in through Add and go out through
// Remove or Forget, while Attach and Detach rebuild a collider's body when a Rigidbody starts or
// stops driving it. A fixed step builds pending bodies, syncs them, simulates, writes poses back,
// gathers contacts and delivers them, in that order; OnLateFrame then blends poses for display.
// Queries build pending bodies first too. The free functions at the end forward to the world
// gCurrent points at, set by the constructor and put back by the destructor.
PhysicsWorld* gCurrent = nullptr;

// Bullet's heap goes through operator new like the rest of the program, so allocation counters
// (and the rule of no allocation in a steady frame) see it, with its small blocks recycled. Set before
// Bullet allocates anything.
const bool gBulletHeapRouted = [] {
  // Runs as the initializer of a namespace-scope constant; the bool exists only to give this call
  // a place to happen.
  BulletHeap::Install();
  return true;
}();

// Walks depth first and stops at an inactive object, because nothing below it can be active in the
// hierarchy either.
void AddEnabledIn(PhysicsWorld& w, GameObject& o) {
  if (!o.activeInHierarchy()) return;
  for (size_t i = 0; i < o.components().size(); ++i) {
    Component* c = o.components()[i].get();
    if (!c->isActiveAndEnabled()) continue;
    if (auto* col = dynamic_cast<Collider*>(c)) w.Add(*col);
  }
  for (Transform* ch : o.transform().children()) AddEnabledIn(w, ch->gameObject());
}

// What a query sees: the filter's layers, tag and trigger choice, never the ignored collider.
bool Accepts(const QueryFilter& f, const void* clientObject) {
  const PhysicsBody* b = BulletWorld::BodyOf(static_cast<const btCollisionObject*>(clientObject));
  // Bullet objects that carry no PhysicsBody never count as hits, so FillHit may use the body
  // without a null check.
  if (!b) return false;
  if (!b->live) return false;  // filtered out, not removed: see PhysicsBody::inWorld
  const Collider* c = b->collider;
  if (c == f.ignore) return false;
  if (b->kind == BodyKind::Trigger && !f.hitTriggers) return false;
  // The range check comes before the shift, which is undefined for negative counts or counts of 32
  // and more. A mask of 5 (binary 101) sees layers 0 and 2 only.
  if (c->layer < 0 || c->layer > 31 || ((f.layerMask >> c->layer) & 1u) == 0) return false;
  if (f.tag && c->gameObject().tag != f.tag) return false;
  return true;
}

// Bullet asks needsCollision about each candidate before the exact test, so a refused collider
// cannot hide one behind it. The filter is held by reference and must outlive the query.
struct RayFilter : btCollisionWorld::ClosestRayResultCallback {
  RayFilter(const btVector3& a, const btVector3& b, const QueryFilter& f) : ClosestRayResultCallback(a, b), filter(f) {}
  bool needsCollision(btBroadphaseProxy* p) const override { return Accepts(filter, p->m_clientObject); }
  const QueryFilter& filter;
};

struct CastFilter : btCollisionWorld::ClosestConvexResultCallback {
  CastFilter(const btVector3& a, const btVector3& b, const QueryFilter& f) : ClosestConvexResultCallback(a, b), filter(f) {}
  bool needsCollision(btBroadphaseProxy* p) const override { return Accepts(filter, p->m_clientObject); }
  const QueryFilter& filter;
};

struct OverlapFilter : btCollisionWorld::ContactResultCallback {
  OverlapFilter(const QueryFilter& f, std::vector<Collider*>& out) : filter(f), results(out) {}
  bool needsCollision(btBroadphaseProxy* p) const override { return Accepts(filter, p->m_clientObject); }
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Either side may be the probe, so both are looked up and the one without a PhysicsBody drops
    // out. One collider can report several contact points; the search keeps it in the list once.
    for (const btCollisionObjectWrapper* w : {w0, w1})
      if (const PhysicsBody* b = BulletWorld::BodyOf(w->getCollisionObject()))
        if (std::find(results.begin(), results.end(), b->collider) == results.end()) results.push_back(b->collider);
    return 0;
  }
  const QueryFilter& filter;
  std::vector<Collider*>& results;
};

bool ValidQuery(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, glm::vec3& dir) {
  // NaN needs its own test because NaN <= 0 is false. Infinity passes here and is cut to kFarAway
  // by the callers.
  if (!Math::IsFinite(origin) || !Math::IsFinite(direction) || std::isnan(maxDistance) || maxDistance <= 0) return false;
  const float len = glm::length(direction);
  if (len < 1e-6f) return false;
  // With a unit direction, maxDistance is in world units whatever length the caller passed:
  // direction (0, 0, 2) with distance 10 ends 10 away, not 20.
  dir = direction / len;
  return true;
}

void FillHit(RaycastHit& hit, const btCollisionObject* o, const btVector3& point, const btVector3& normal,
             float distance) {
  const PhysicsBody* b = BulletWorld::BodyOf(o);
  hit.collider = b->collider;
  hit.gameObject = &b->collider->gameObject();
  hit.rigidbody = b->rigidbody;
  hit.point = ToGlm(point);
  const glm::vec3 n = ToGlm(normal);
  // A near-zero normal is passed on as it is, since normalizing it could divide by zero and yield
  // NaN.
  hit.normal = glm::length(n) > 1e-6f ? glm::normalize(n) : n;
  hit.distance = distance;
}

constexpr float kFarAway = 1e6f;  // an infinite query distance is cut here
}  // namespace

// bullet_ is declared before gravity_, so BulletWorld receives this world before gravity_ has its
// value; that is why gravity is handed over in the body. previous_ remembers the world being
// covered.
PhysicsWorld::PhysicsWorld() : bullet_(std::make_unique<BulletWorld>(*this)), previous_(gCurrent) {
  gCurrent = this;
  bullet_->world.setGravity(ToBt(gravity_));
  // Colliders enabled before the world existed join it now.
  if (Scene* s = Scene::Current())
    for (GameObject* r : s->roots()) AddEnabledIn(*this, *r);
}

PhysicsWorld::~PhysicsWorld() {
  // The Bullet world is torn down while gCurrent is still unchanged. The previous world returns
  // only if no newer one has taken over since.
  bullet_.reset();
  if (gCurrent == this) gCurrent = previous_;
}

PhysicsWorld* PhysicsWorld::Current() { return gCurrent; }

void PhysicsWorld::SetGravity(const glm::vec3& g) {
  if (!Math::IsFinite(g)) {
    Log::Write("PHYSICS: gravity (%g, %g, %g) is not finite; the world keeps (%g, %g, %g)", g.x, g.y, g.z, gravity_.x,
               gravity_.y, gravity_.z);
    return;
  }
  gravity_ = g;
  bullet_->world.setGravity(ToBt(g));
  // Each Bullet rigid body holds its own gravity, so those that use it are updated one by one;
  // bodies with useGravity off are left alone.
  for (PhysicsBody* b : bullet_->bodies)
    if (b->kind == BodyKind::Dynamic && b->rigidbody && b->rigidbody->useGravity)
      btRigidBody::upcast(b->object)->setGravity(ToBt(g));
}

size_t PhysicsWorld::bodyCount() const { return bullet_->bodies.size(); }

size_t PhysicsWorld::keptBodyCount() const { return bullet_->parked.size(); }

void PhysicsWorld::Prepare(GameObject& root) {
  std::vector<Collider*> colliders;
  root.GetComponentsInChildren<Collider>(colliders, true);
  for (Collider* c : colliders) {
    ColliderRuntime& rt = c->runtime_;
    // Enabled ones are in a world already (built at the flush below); kept ones have their body.
    if (rt.world || rt.kept || c->isActiveAndEnabled()) continue;
    // A rigid body cannot be kept while disabled: it would still be simulated.
    if (!c->isTrigger && !c->isController() && c->gameObject().GetComponent<Rigidbody>()) continue;
    // Without a prebuilt body the collider stays unmarked, and its later Add creates one as usual.
    // keptWorld is what lets Add recognise a body of this world.
    if (PhysicsBody* b = bullet_->Prebuild(*c)) {
      rt.kept = b;
      rt.keptWorld = this;
    }
  }
  // Flushing first gives the enabled colliders their bodies as well, so Settle covers them along
  // with the prebuilt ones.
  bullet_->FlushPending();
  bullet_->Settle();
}

void PhysicsWorld::Add(Collider& c) {
  if (c.runtime_.world) return;
  ColliderRuntime& rt = c.runtime_;
  // The body moves from kept to body, so a collider never has both set, and nothing new is
  // created.
  if (rt.kept && rt.keptWorld == this) {
    rt.body = rt.kept;
    rt.kept = nullptr;
    rt.keptWorld = nullptr;
    rt.world = this;
    bullet_->Unpark(rt.body);
    return;
  }
  if (rt.keptWorld) rt.keptWorld->Forget(c);  // kept by a world that is no longer the current one
  rt.world = this;
  // The Bullet object may not exist yet after this; FlushPending builds it later, which is why
  // Attach tests for a null object.
  rt.body = bullet_->Create(c);
}

void PhysicsWorld::Remove(Collider& c, bool keepBody) {
  if (c.runtime_.world != this) return;
  Rigidbody* rb = nullptr;
  if (PhysicsBody* b = c.runtime_.body) {
    // Read now, because the body may be destroyed or parked below while the Rigidbody is still
    // needed for the handover.
    rb = b->rigidbody;
    // Must come before Park, while the body is still in use. Park can also refuse, and then the
    // body is destroyed even though keepBody was set.
    if (keepBody) bullet_->SweepTail(*b);
    if (keepBody && bullet_->Park(b)) {
      c.runtime_.kept = b;
      c.runtime_.keptWorld = this;
    } else {
      bullet_->Destroy(b);
    }
  }
  // Cleared before Attach runs, so that its search passes over the collider that is leaving.
  c.runtime_.body = nullptr;
  c.runtime_.world = nullptr;
  // Another solid collider on the object takes over the body.
  if (rb && rb->runtime_.enabledInScene) Attach(*rb);
}

void PhysicsWorld::Forget(Collider& c) {
  if (c.runtime_.keptWorld != this) return;
  bullet_->Destroy(c.runtime_.kept);
  c.runtime_.kept = nullptr;
  c.runtime_.keptWorld = nullptr;
}

void PhysicsWorld::Attach(Rigidbody& rb) {
  if (rb.runtime_.body) return;
  // Tries the solid colliders in component order and stops at the first whose rebuilt body takes
  // the Rigidbody.
  for (auto& comp : rb.gameObject().components()) {
    auto* c = dynamic_cast<Collider*>(comp.get());
    if (!c || c->isTrigger || c->isController() || c->runtime_.world != this || !c->runtime_.body) continue;
    // Returns rather than continues: going on would give the Rigidbody to a later collider.
    if (!c->runtime_.body->object) return;  // not built yet: it takes the Rigidbody when it is
    bullet_->Rebuild(*c->runtime_.body);
    if (rb.runtime_.body) return;
  }
}

void PhysicsWorld::Detach(Rigidbody& rb) {
  // A body still waiting to be built will be built without it.
  if (PhysicsBody* b = rb.runtime_.body) bullet_->Rebuild(*b);
}

void PhysicsWorld::OnInput(float) { accumulator_ += Time::deltaTime; }

void PhysicsWorld::OnFixedStep(float fixedDt) {
  // Takes back what OnInput added, one step at a time, so the remainder is the time not yet
  // simulated.
  accumulator_ -= fixedDt;
  BulletWorld& bw = *bullet_;
  bw.FlushPending();
  for (size_t i = 0; i < bw.bodies.size(); ++i) bw.SyncBeforeStep(*bw.bodies[i], fixedDt);
  // With zero substeps Bullet advances once by exactly fixedDt and keeps no time accumulator of
  // its own, which would otherwise compete with this one.
  bw.world.stepSimulation(fixedDt, 0, fixedDt);
  for (size_t i = 0; i < bw.bodies.size(); ++i) bw.WriteBack(*bw.bodies[i]);
  // Comes after the write-back, so handlers called from Deliver find transforms already at this
  // step's poses.
  bw.GatherContacts();
  Deliver();
}

void PhysicsWorld::OnLateFrame() {
  const float fixedDt = Time::fixedDeltaTime;
  // Steps called directly, without OnInput, drive the accumulator below zero; clamping keeps the
  // fraction between 0 and 1.
  accumulator_ = std::clamp(accumulator_, 0.f, fixedDt);
  // With a 0.02 s step and 0.03 s of frame time, one step leaves 0.01, so alpha is 0.5: halfway
  // between the last two poses. A zero step shows the newest pose.
  const float alpha = fixedDt > 0 ? accumulator_ / fixedDt : 1.f;
  for (PhysicsBody* b : bullet_->bodies) {
    if (b->kind != BodyKind::Dynamic || !b->live || !b->rigidbody ||
        b->rigidbody->interpolation != RigidbodyInterpolation::Interpolate)
      continue;
    // The version check matters: if something moved the transform since it was last synced, the
    // pose is written again even for a resting body.
    if (b->prevPos == b->curPos && b->prevRot == b->curRot &&
        b->collider->transform().worldVersion() == b->syncedVersion)
      continue;  // at rest and already shown there
    bullet_->WriteInterpolated(*b, alpha);
  }
}

namespace {
// A side of a contact hears about it only while both colliders are live; checked again before
// every call, since an earlier handler in the same delivery may have switched either off.
bool Live(const Collider* c) { return c->IsAlive() && c->isActiveAndEnabled(); }

void DeliverTo(Collider* self, Collider* other, const ContactEvent& e, bool selfIsA) {
  // The silent collider gets no calls itself. For the other side it need only be alive, not
  // enabled, so a trigger already switched off can still be reported.
  if (self == e.silent) return;
  auto live = [&e](const Collider* c) { return c == e.silent ? c->IsAlive() : Live(c); };
  GameObject& go = self->gameObject();
  Collision col;
  if (e.type == ContactEvent::Type::CollisionEnter) {
    col.collider = other;
    col.gameObject = &other->gameObject();
    col.rigidbody = other->attachedRigidbody();
    // Velocity and normal are stored as side A sees them and flipped for B: (3, 0, 0) for A
    // becomes (-3, 0, 0) for B.
    col.relativeVelocity = selfIsA ? e.relVel : -e.relVel;
    col.point = e.point;
    col.normal = selfIsA ? e.normal : -e.normal;
  }
  // By index: a handler may add components.
  for (size_t k = 0; k < go.components().size(); ++k) {
    // Tested before the component list is read again, because the previous handler may have
    // disabled or destroyed either object.
    if (!live(self) || !live(other)) return;
    Component* c = go.components()[k].get();
    if (!c->isActiveAndEnabled()) continue;
    switch (e.type) {
      case ContactEvent::Type::TriggerEnter: c->OnTriggerEnter(*other); break;
      case ContactEvent::Type::TriggerExit: c->OnTriggerExit(*other); break;
      case ContactEvent::Type::CollisionEnter: c->OnCollisionEnter(col); break;
    }
  }
}
}  // namespace

void PhysicsWorld::Deliver() {
  std::vector<ContactEvent>& events = bullet_->events;
  for (size_t i = 0; i < events.size(); ++i) {
    // A copy, with the size read anew each round: if a handler makes the list grow, e stays valid
    // and the added event is delivered in this same pass.
    const ContactEvent e = events[i];
    if ((e.a != e.silent && !Live(e.a)) || (e.b != e.silent && !Live(e.b))) continue;
    DeliverTo(e.a, e.b, e, true);
    DeliverTo(e.b, e.a, e, false);
  }
  // clear keeps the vector's capacity, so later steps can reuse the storage without allocating.
  events.clear();
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hit,
                           const QueryFilter& filter) const {
  bullet_->FlushPending();
  glm::vec3 dir;
  if (!ValidQuery(origin, direction, maxDistance, dir)) return false;
  // Cut before the end point is computed: infinity times a zero direction component would be NaN.
  maxDistance = std::min(maxDistance, kFarAway);
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
  RayFilter cb(from, to, filter);
  bullet_->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  // The fraction is of the clamped length: 0.25 of a 40 unit ray is a distance of 10.
  if (hit) FillHit(*hit, cb.m_collisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * maxDistance);
  return true;
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                              RaycastHit* hit, const QueryFilter& filter) const {
  bullet_->FlushPending();
  glm::vec3 dir;
  if (!ValidQuery(origin, direction, maxDistance, dir) || !std::isfinite(radius) || radius <= 0) return false;
  maxDistance = std::min(maxDistance, kFarAway);
  btSphereShape sphere(radius);
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
  CastFilter cb(from, to, filter);
  // Both ends have the same rotation, so the sphere only slides along the line.
  bullet_->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                 btTransform(btQuaternion::getIdentity(), to), cb, 0.f);
  if (!cb.hasHit()) return false;
  // The distance is how far the sphere's centre travelled, not how far away the contact point is:
  // a radius 0.5 sphere meeting a wall 10 ahead reports about 9.5.
  if (hit) FillHit(*hit, cb.m_hitCollisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * maxDistance);
  return true;
}

int PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& results,
                                const QueryFilter& filter) const {
  bullet_->FlushPending();
  // Cleared before the input check, so a bad centre or radius leaves an empty list, not the last
  // query's colliders.
  results.clear();
  if (!Math::IsFinite(center) || !std::isfinite(radius) || radius <= 0) return 0;
  btSphereShape sphere(radius);
  // The probe is never added to the world; it and its shape live on the stack for this one test.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapFilter cb(filter, results);
  bullet_->world.contactTest(&probe, cb);
  // Bullet reports contacts in an order of its own; sorting by creation makes the result
  // repeatable.
  std::sort(results.begin(), results.end(),
            [](const Collider* a, const Collider* b) { return a->creationOrder() < b->creationOrder(); });
  return static_cast<int>(results.size());
}

namespace Physics {
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hit,
             const QueryFilter& filter) {
  PhysicsWorld* w = PhysicsWorld::Current();
  // Without a world, or on a miss, hit is left untouched, so callers must check the return value
  // before reading it.
  return w && w->Raycast(origin, direction, maxDistance, hit, filter);
}
bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance, RaycastHit* hit,
                const QueryFilter& filter) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w && w->SphereCast(origin, radius, direction, maxDistance, hit, filter);
}
int OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& results, const QueryFilter& filter) {
  PhysicsWorld* w = PhysicsWorld::Current();
  // The list is emptied here too, so that it matches the returned count of 0.
  if (!w) {
    results.clear();
    return 0;
  }
  return w->OverlapSphere(center, radius, results, filter);
}
void PrepareBodies(GameObject& root) {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->Prepare(root);
}
}  // namespace Physics
