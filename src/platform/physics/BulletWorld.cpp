// The Bullet side of the physics world: body records, shapes fitted to transforms, contacts, sweeps.
#include "platform/physics/BulletWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr float kMinExtent = 1e-4f;    // below this a scaled shape has no volume and takes no part
constexpr float kSolidTouch = 0.005f;  // manifold distance at which two solids count as touching
constexpr float kMinSkin = 0.001f;
// Where the bodies of disabled colliders wait: far below any level, so the broadphase tree holds them
// in a branch of their own that the controllers' sweeps skip at its root.
const btVector3 kParkingLot(0.f, -1e5f, 0.f);

int GroupOf(BodyKind k) {
  switch (k) {
    case BodyKind::Static: return CollisionGroup::Static;
    case BodyKind::Trigger: return CollisionGroup::Trigger;
    case BodyKind::Dynamic: return CollisionGroup::Dynamic;
    case BodyKind::Kinematic: return CollisionGroup::Kinematic;
    case BodyKind::Controller: return CollisionGroup::Controller;
  }
  return 0;
}

// Which groups a body's manifolds are made with. Controllers need none against solids: they move by
// sweeps. Both sides of a pair list each other, as Bullet's default pair filter requires.
int MaskOf(BodyKind k) {
  using namespace CollisionGroup;
  switch (k) {
    case BodyKind::Static: return Dynamic | Trigger;
    case BodyKind::Kinematic: return Dynamic | Trigger;
    case BodyKind::Dynamic: return Static | Kinematic | Dynamic | Trigger | Controller;
    case BodyKind::Trigger: return Static | Kinematic | Dynamic | Trigger | Controller;
    case BodyKind::Controller: return Dynamic | Trigger;
  }
  return 0;
}

bool IsRigid(BodyKind k) { return k == BodyKind::Dynamic || k == BodyKind::Kinematic; }

const char* NameOf(const Component& c) { return c.gameObject().name.c_str(); }

bool FirstTime(uint32_t& logged, uint32_t bit) {
  if (logged & bit) return false;
  logged |= bit;
  return true;
}

bool Finite(float f) { return std::isfinite(f); }

bool FieldsValid(const ColliderShape& s) {
  switch (s.type) {
    case ColliderShape::Type::Box:
      return Math::IsFinite(s.size) && s.size.x > 0 && s.size.y > 0 && s.size.z > 0;
    case ColliderShape::Type::Sphere: return Finite(s.radius) && s.radius > 0;
    case ColliderShape::Type::Capsule:
      return Finite(s.radius) && Finite(s.height) && s.radius > 0 && s.height > 0 && s.direction >= 0 &&
             s.direction <= 2;
  }
  return false;
}

btConvexInternalShape* MakeShape(const ColliderShape& s) {
  switch (s.type) {
    case ColliderShape::Type::Box: return new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
    case ColliderShape::Type::Sphere: return new btSphereShape(0.5f);
    case ColliderShape::Type::Capsule:
      // A unit capsule (radius 1, straight part 2) rescaled to the wanted size: Bullet keeps a
      // capsule's margin equal to its radius only through setLocalScaling.
      if (s.direction == 0) return new btCapsuleShapeX(1.f, 2.f);
      if (s.direction == 2) return new btCapsuleShapeZ(1.f, 2.f);
      return new btCapsuleShape(1.f, 2.f);
  }
  return nullptr;
}

void FitCapsule(btCapsuleShape& c, int axis, float radius, float halfHeight) {
  btVector3 s(radius, radius, radius);
  s[axis] = halfHeight;
  c.setLocalScaling(s);
}

// Linear damping per Bullet step that loses the editor's drag: v' = v / (1 + drag * dt) per step.
float DampingFor(float drag, float dt) {
  if (!(drag > 0) || !(dt > 0)) return 0.f;
  const float keep = std::pow(1.f + drag * dt, -1.f / dt);
  return std::clamp(1.f - keep, 0.f, 1.f);
}

const char* ShapeName(const Collider& c) { return c.TypeName(); }
}  // namespace

BulletWorld::BulletWorld(PhysicsWorld& o)
    : owner(o), dispatcher(&config), broadphase(&pairCache), world(&dispatcher, &broadphase, &solver, &config) {
  world.setGravity(btVector3(0, -9.81f, 0));
  // Static colliders' bounds are refreshed only when they move.
  world.setForceUpdateAllAabbs(false);
  bodies.reserve(256);
  parked.reserve(128);
  pending.reserve(128);
  prevPairs.reserve(256);
  curPairs.reserve(256);
  events.reserve(64);
  sweptHits_.reserve(32);
  tailEvents_.reserve(32);
}

BulletWorld::~BulletWorld() {
  while (!bodies.empty()) {
    PhysicsBody* b = bodies.back();
    b->collider->runtime_.body = nullptr;
    b->collider->runtime_.world = nullptr;
    Destroy(b);
  }
  while (!parked.empty()) {
    PhysicsBody* b = parked.back();
    b->collider->runtime_.kept = nullptr;
    b->collider->runtime_.keptWorld = nullptr;
    Destroy(b);
  }
}

BodyKind BulletWorld::WantedKind(Collider& c, Rigidbody*& rb) const {
  rb = nullptr;
  if (c.isController()) return BodyKind::Controller;
  if (!c.isTrigger) {
    Rigidbody* r = c.gameObject().GetComponent<Rigidbody>();
    if (r && r->runtime_.enabledInScene && r->isActiveAndEnabled() && (!r->runtime_.body || r->runtime_.body->collider == &c)) {
      rb = r;
      return r->isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
    }
  }
  return c.isTrigger ? BodyKind::Trigger : BodyKind::Static;
}

PhysicsBody* BulletWorld::Create(Collider& c) {
  auto* b = new PhysicsBody();
  b->collider = &c;
  b->index = bodies.size();
  bodies.push_back(b);
  pending.push_back(b);
  return b;
}

void BulletWorld::FlushPending() {
  for (size_t i = 0; i < pending.size(); ++i) {
    PhysicsBody& b = *pending[i];
    if (!b.object) Build(b);
    else Revive(b);
  }
  pending.clear();
}

namespace {
// Swap-removal: the order of the lists carries no meaning (contacts are sorted by creation order).
void TakeOut(std::vector<PhysicsBody*>& list, PhysicsBody* b) {
  const size_t i = b->index;
  list[i] = list.back();
  list[i]->index = i;
  list.pop_back();
}
void PutIn(std::vector<PhysicsBody*>& list, PhysicsBody* b) {
  b->index = list.size();
  list.push_back(b);
}
}  // namespace

void BulletWorld::Destroy(PhysicsBody* b) {
  // A collider about to be freed: no entry found before may name it.
  if (!tailEvents_.empty()) {
    const Collider* gone = b->collider;
    tailEvents_.erase(std::remove_if(tailEvents_.begin(), tailEvents_.end(),
                                     [gone](const ContactEvent& e) { return e.a == gone || e.b == gone; }),
                      tailEvents_.end());
  }
  Unbuild(*b);
  if (!pending.empty()) pending.erase(std::remove(pending.begin(), pending.end(), b), pending.end());
  TakeOut(b->parked ? parked : bodies, b);
  delete b;
}

bool BulletWorld::Park(PhysicsBody* b, bool build) {
  if (!b->object) {
    if (!build) return false;
    // Switched off before it was ever built, as a pooled object made and hidden at once is: built now, so
    // that it is kept like any other and its first enable in play allocates nothing.
    const Collider& c = *b->collider;
    if (!c.isTrigger && !c.isController() && c.gameObject().GetComponent<Rigidbody>()) return false;
    b->parked = true;  // built out of the contacts (see SetLive), so no pair is made only to be dropped
    Build(*b);
    b->parked = false;
  }
  if (IsRigid(b->kind)) return false;
  if (b->inWorld) {
    SetLive(*b, false);
    // Static bodies stay: they sleep in the broadphase's tree of resting proxies, and a move would take
    // them out of it.
    if (b->kind != BodyKind::Static) {
      b->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), kParkingLot));
      world.updateSingleAabb(b->object);
    }
  }
  PurgePairs(b);
  if (!pending.empty()) pending.erase(std::remove(pending.begin(), pending.end(), b), pending.end());
  TakeOut(bodies, b);
  PutIn(parked, b);
  b->parked = true;
  return true;
}

void BulletWorld::Unpark(PhysicsBody* b) {
  TakeOut(parked, b);
  PutIn(bodies, b);
  b->parked = false;
  // Enabled again: a new pass, on a way that starts here.
  b->entered.clear();
  BeginPath(*b);
  pending.push_back(b);
}

void BulletWorld::RestartPass(PhysicsBody& b) {
  b.entered.clear();
  BeginPath(b);
  PurgePairs(&b);
}

void BulletWorld::BeginPath(PhysicsBody& b) {
  const Transform& t = b.collider->transform();
  const glm::vec3 at = t.TransformPoint(b.collider->center);
  const glm::quat rotation = t.rotation();
  if (!Math::IsFinite(at) || !Math::IsFinite(rotation)) return;  // the step keeps its last pose, see FollowTransform
  b.pathFrom = at;
  b.pathFromRotation = rotation;
  b.pathSet = true;
}

PhysicsBody* BulletWorld::Prebuild(Collider& c) {
  auto* b = new PhysicsBody();
  b->collider = &c;
  PutIn(bodies, b);
  if (Park(b)) return b;  // builds it first
  Destroy(b);
  return nullptr;
}

void BulletWorld::Settle() {
  // Each pass moves the resting proxies of one stage; pairs found on the way are the ones the next step
  // would find.
  for (int i = 0; i < btDbvtBroadphase::STAGECOUNT; ++i) broadphase.calculateOverlappingPairs(&dispatcher);
}

void BulletWorld::Revive(PhysicsBody& b) {
  Collider& c = *b.collider;
  Rigidbody* rb = nullptr;
  const BodyKind want = WantedKind(c, rb);
  const ColliderShape s = c.LocalShape();
  // Edited while disabled into another kind of body (a Rigidbody came, the trigger flag flipped).
  if (want != b.kind || IsRigid(want) || s.type != b.builtShape.type || s.direction != b.builtShape.direction) {
    Rebuild(b);
    return;
  }
  FollowTransform(b);
}

void BulletWorld::Rebuild(PhysicsBody& b) {
  Unbuild(b);
  Build(b);
}

void BulletWorld::Build(PhysicsBody& b) {
  Collider& c = *b.collider;
  Rigidbody* rb = nullptr;
  b.kind = WantedKind(c, rb);
  b.rigidbody = IsRigid(b.kind) ? rb : nullptr;
  if (b.rigidbody) b.rigidbody->runtime_.body = &b;

  const ColliderShape s = c.LocalShape();
  b.shape = MakeShape(s);
  b.builtShape = s;
  b.builtScale = glm::vec3(-1.f);
  b.builtSkinWidth = -1.f;
  b.shapeValid = false;
  b.syncedVersion = 0;
  b.builtMass = b.builtDrag = b.builtAngularDrag = -1.f;
  b.builtConstraints = b.builtGravity = -1;

  if (IsRigid(b.kind)) {
    btRigidBody::btRigidBodyConstructionInfo info(b.kind == BodyKind::Dynamic ? 1.f : 0.f, nullptr, b.shape);
    auto* body = new btRigidBody(info);
    if (b.kind == BodyKind::Kinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setActivationState(DISABLE_DEACTIVATION);
    }
    b.object = body;
  } else {
    b.object = new btCollisionObject();
    b.object->setCollisionShape(b.shape);
    switch (b.kind) {
      case BodyKind::Static:
        b.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // Asleep, so resting bodies that fall asleep on it cost nothing.
        b.object->setActivationState(ISLAND_SLEEPING);
        break;
      case BodyKind::Trigger:
        // Room for a pass's entries made with the body, not at a strike's first hit in play.
        if (b.entered.capacity() == 0) b.entered.reserve(8);
        b.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Awake always, so a trigger resting on a static collider still tests it.
        b.object->setActivationState(DISABLE_DEACTIVATION);
        break;
      default:
        b.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        b.object->setActivationState(DISABLE_DEACTIVATION);
        break;
    }
  }
  b.object->setUserPointer(&b);
  if (b.kind == BodyKind::Controller) {
    b.sweepShape = new btCapsuleShape(1.f, 2.f);
    b.probe = new btCollisionObject();
    b.probe->setCollisionShape(b.sweepShape);
  }
  FollowTransform(b);
  b.origin = ToGlm(b.object->getWorldTransform().getOrigin());
  if (IsRigid(b.kind)) {
    ApplyRigidbodyParams(b, true);
    Rigidbody& r = *b.rigidbody;
    if (b.kind == BodyKind::Dynamic) {
      auto* body = btRigidBody::upcast(b.object);
      body->setLinearVelocity(ToBt(r.runtime_.velocity));
      body->setAngularVelocity(ToBt(r.runtime_.angularVelocity));
      if (r.runtime_.velocity != glm::vec3(0.f) || r.runtime_.angularVelocity != glm::vec3(0.f)) body->activate(true);
    }
    b.prevPos = b.curPos = b.origin;
    b.prevRot = b.curRot = b.rotation;
  }
}

void BulletWorld::Unbuild(PhysicsBody& b) {
  if (!b.object) return;
  if (b.rigidbody) {
    Rigidbody& rb = *b.rigidbody;
    if (auto* body = btRigidBody::upcast(b.object); body && b.kind == BodyKind::Dynamic) {
      rb.runtime_.velocity = ToGlm(body->getLinearVelocity());
      rb.runtime_.angularVelocity = ToGlm(body->getAngularVelocity());
    }
    rb.runtime_.body = nullptr;
    b.rigidbody = nullptr;
  }
  LeaveWorld(b);
  PurgePairs(&b);
  delete b.object;
  delete b.shape;
  delete b.probe;
  delete b.sweepShape;
  b.object = nullptr;
  b.shape = nullptr;
  b.probe = nullptr;
  b.sweepShape = nullptr;
}

void BulletWorld::SetLive(PhysicsBody& b, bool live) {
  // A kept body waits out of every contact; built for keeping (Prebuild), it never joins them at all.
  if (b.parked) live = false;
  if (IsRigid(b.kind)) {
    b.live = live;
    if (live == b.inWorld) return;
    auto* body = btRigidBody::upcast(b.object);
    if (live) world.addRigidBody(body, GroupOf(b.kind), MaskOf(b.kind));
    else world.removeRigidBody(body);
    b.inWorld = live;
    return;
  }
  if (!b.inWorld) {
    // Filter group and mask 0 pair with nothing: in the broadphase, out of every contact.
    world.addCollisionObject(b.object, live ? GroupOf(b.kind) : 0, live ? MaskOf(b.kind) : 0);
    b.inWorld = true;
    b.live = live;
    return;
  }
  if (live == b.live) return;
  b.live = live;
  btBroadphaseProxy* p = b.object->getBroadphaseHandle();
  p->m_collisionFilterGroup = live ? GroupOf(b.kind) : 0;
  p->m_collisionFilterMask = live ? MaskOf(b.kind) : 0;
  // Its manifolds go with its pairs, so a touch that ends this way reads as an exit at the next step.
  if (live) FindPairs(*p);
  else broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(p, &dispatcher);
}

void BulletWorld::LeaveWorld(PhysicsBody& b) {
  if (b.inWorld) {
    if (auto* body = IsRigid(b.kind) ? btRigidBody::upcast(b.object) : nullptr) world.removeRigidBody(body);
    else world.removeCollisionObject(b.object);
  }
  b.inWorld = false;
  b.live = false;
}

namespace {
// Adds a pair of the proxy with every proxy whose tree bounds touch its own; the pair cache applies
// the filters. collideTV walks the tree on a stack buffer, without allocating.
struct PairFinder : btDbvt::ICollide {
  btOverlappingPairCache* cache = nullptr;
  btBroadphaseProxy* proxy = nullptr;
  void Process(const btDbvtNode* leaf) override {
    auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
    if (other != proxy) cache->addOverlappingPair(proxy, other);
  }
};
}  // namespace

void BulletWorld::FindPairs(btBroadphaseProxy& p) {
  PairFinder finder;
  finder.cache = broadphase.getOverlappingPairCache();
  finder.proxy = &p;
  // The leaf's bounds, not the proxy's: they may still be as large as the shape was when it was last
  // live (a strike volume switched off at full size comes back at scale 0), and the broadphase looks
  // for pairs again only once the shape outgrows them.
  const btDbvtVolume bounds = static_cast<btDbvtProxy&>(p).leaf->volume;
  for (btDbvt& set : broadphase.m_sets) set.collideTV(set.m_root, bounds, finder);
}

bool BulletWorld::FitShape(PhysicsBody& b, const glm::vec3& scale) {
  Collider& c = *b.collider;
  const ColliderShape s = c.LocalShape();
  b.builtShape = s;
  b.builtScale = scale;
  if (!FieldsValid(s)) {
    if (FirstTime(c.runtime_.loggedProblems, Problem::Size))
      Log::Write("PHYSICS: %s on '%s' has a zero, negative or non-finite size (size %g %g %g, radius %g, height %g); "
                 "every size must be above zero, so it takes no part in physics until fixed",
                 ShapeName(c), NameOf(c), s.size.x, s.size.y, s.size.z, s.radius, s.height);
    return false;
  }
  c.runtime_.loggedProblems &= ~Problem::Size;
  switch (s.type) {
    case ColliderShape::Type::Box: {
      const glm::vec3 half = glm::abs(s.size * scale) * 0.5f;
      const float smallest = std::min({half.x, half.y, half.z});
      if (smallest < kMinExtent) return false;
      // Bullet's box margin lies inside the box; a small box needs a small one.
      const float margin = std::min(0.04f, 0.2f * smallest);
      b.shape->setMargin(margin);
      b.shape->setImplicitShapeDimensions(ToBt(half - glm::vec3(margin)));
      return true;
    }
    case ColliderShape::Type::Sphere: {
      const float r = s.radius * std::max({scale.x, scale.y, scale.z});
      if (r < kMinExtent) return false;
      static_cast<btSphereShape*>(b.shape)->setUnscaledRadius(r);
      return true;
    }
    case ColliderShape::Type::Capsule: {
      const int a = s.direction;
      const float r = s.radius * std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
      const float half = std::max(s.height * scale[a] * 0.5f - r, kMinExtent);
      if (r < kMinExtent) return false;
      FitCapsule(*static_cast<btCapsuleShape*>(b.shape), a, r, half);
      if (b.kind == BodyKind::Controller) {
        auto& cc = static_cast<CharacterController&>(c);
        float skin = cc.skinWidth;
        if (!Finite(skin) || skin < 0) {
          if (FirstTime(c.runtime_.loggedProblems, Problem::Skin))
            Log::Write("PHYSICS: CharacterController on '%s' has skinWidth %g; it must be zero or more, %g is used",
                       NameOf(c), skin, kMinSkin);
          skin = kMinSkin;
        }
        skin = std::clamp(skin, kMinSkin, r);
        b.radius = r;
        b.halfHeight = half;
        b.skin = skin;
        b.builtSkinWidth = cc.skinWidth;
        FitCapsule(*b.sweepShape, 1, r + skin, half);
      }
      return true;
    }
  }
  return false;
}

void BulletWorld::SetPose(PhysicsBody& b, const glm::vec3& origin, const glm::quat& rotation) {
  b.origin = origin;
  b.rotation = rotation;
  const btTransform tr(ToBt(rotation), ToBt(origin));
  if (b.kind == BodyKind::Dynamic) btRigidBody::upcast(b.object)->setCenterOfMassTransform(tr);
  else b.object->setWorldTransform(tr);
  if (b.inWorld) world.updateSingleAabb(b.object);
}

void BulletWorld::FollowTransform(PhysicsBody& b) {
  Collider& c = *b.collider;
  Transform& t = c.transform();
  const uint32_t version = t.worldVersion();
  const glm::vec3 pos = t.position();
  const glm::quat rot = t.rotation();
  const glm::vec3 lossy = t.lossyScale();
  if (!Math::IsFinite(pos) || !Math::IsFinite(rot) || !Math::IsFinite(lossy) || !Math::IsFinite(c.center)) {
    if (FirstTime(c.runtime_.loggedProblems, Problem::Pose))
      Log::Write("PHYSICS: '%s' has a non-finite position, rotation, scale or collider centre; its %s keeps its last "
                 "pose until the transform is finite again",
                 NameOf(c), ShapeName(c));
    b.syncedVersion = version;
    return;
  }
  c.runtime_.loggedProblems &= ~Problem::Pose;
  const glm::vec3 scale = glm::abs(lossy);
  const ColliderShape s = c.LocalShape();
  const bool skinChanged =
      b.kind == BodyKind::Controller && static_cast<CharacterController&>(c).skinWidth != b.builtSkinWidth;
  const bool refit = scale != b.builtScale || !(s == b.builtShape) || skinChanged;
  if (refit) b.shapeValid = FitShape(b, scale);
  b.builtCenter = c.center;
  const glm::vec3 origin = t.TransformPoint(c.center);
  // A controller's capsule stays upright whatever its object's rotation.
  SetPose(b, origin, b.kind == BodyKind::Controller ? glm::quat(1.f, 0.f, 0.f, 0.f) : rot);
  if (refit && b.kind == BodyKind::Dynamic && b.shapeValid) ApplyRigidbodyParams(b, true);
  SetLive(b, b.shapeValid);
  b.syncedVersion = version;
}

void BulletWorld::FollowIfChanged(PhysicsBody& b) {
  Collider& c = *b.collider;
  const bool skinChanged =
      b.kind == BodyKind::Controller && static_cast<CharacterController&>(c).skinWidth != b.builtSkinWidth;
  if (c.transform().worldVersion() != b.syncedVersion || !(c.LocalShape() == b.builtShape) ||
      c.center != b.builtCenter || skinChanged) {
    FollowTransform(b);
  }
}

void BulletWorld::ApplyRigidbodyParams(PhysicsBody& b, bool force) {
  if (!b.rigidbody) return;
  Rigidbody& rb = *b.rigidbody;
  auto* body = btRigidBody::upcast(b.object);
  if (b.kind == BodyKind::Kinematic) return;
  float mass = rb.mass;
  if (!Finite(mass) || mass <= 0) {
    if (FirstTime(rb.runtime_.loggedProblems, Problem::Mass))
      Log::Write("PHYSICS: Rigidbody on '%s' has mass %g; it must be above zero, 1 is used", NameOf(rb), mass);
    mass = 1.f;
  } else {
    rb.runtime_.loggedProblems &= ~Problem::Mass;
  }
  if (force || mass != b.builtMass) {
    btVector3 inertia(0, 0, 0);
    if (b.shapeValid) b.shape->calculateLocalInertia(mass, inertia);
    body->setMassProps(mass, inertia);
    body->updateInertiaTensor();
    b.builtMass = mass;
  }
  if (force || rb.drag != b.builtDrag || rb.angularDrag != b.builtAngularDrag) {
    const float dt = Time::fixedDeltaTime;
    body->setDamping(DampingFor(Finite(rb.drag) ? rb.drag : 0.f, dt),
                     DampingFor(Finite(rb.angularDrag) ? rb.angularDrag : 0.f, dt));
    b.builtDrag = rb.drag;
    b.builtAngularDrag = rb.angularDrag;
  }
  if (force || int(rb.useGravity) != b.builtGravity) {
    if (rb.useGravity) {
      body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(world.getGravity());
    } else {
      body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(btVector3(0, 0, 0));
    }
    b.builtGravity = int(rb.useGravity);
  }
  if (force || rb.constraints != b.builtConstraints) {
    using namespace RigidbodyConstraints;
    const int k = rb.constraints;
    body->setLinearFactor(btVector3((k & FreezePositionX) ? 0.f : 1.f, (k & FreezePositionY) ? 0.f : 1.f,
                                    (k & FreezePositionZ) ? 0.f : 1.f));
    body->setAngularFactor(btVector3((k & FreezeRotationX) ? 0.f : 1.f, (k & FreezeRotationY) ? 0.f : 1.f,
                                     (k & FreezeRotationZ) ? 0.f : 1.f));
    // Bullet filters forces by the factors, not velocities already held.
    body->setLinearVelocity(body->getLinearVelocity() * body->getLinearFactor());
    body->setAngularVelocity(body->getAngularVelocity() * body->getAngularFactor());
    b.builtConstraints = k;
  }
}

void BulletWorld::SyncBeforeStep(PhysicsBody& b, float dt) {
  Collider& c = *b.collider;
  Rigidbody* rb = nullptr;
  const BodyKind want = WantedKind(c, rb);
  const ColliderShape s = c.LocalShape();
  if (want != b.kind || (IsRigid(want) && rb != b.rigidbody) || s.type != b.builtShape.type ||
      s.direction != b.builtShape.direction)
    Rebuild(b);
  const glm::vec3 before = b.origin;
  const glm::quat beforeRotation = b.rotation;
  const uint32_t version = b.syncedVersion;
  FollowIfChanged(b);
  if (b.kind == BodyKind::Trigger) {
    // Between steps only this call moves a live trigger's body, so it stood at `before` at the last step.
    if (!b.pathSet) {
      b.pathFrom = before;
      b.pathFromRotation = beforeRotation;
    }
    b.pathSet = false;
  }
  // Teleported or reshaped: let it fall from there, and show no blend from where it was.
  if (b.kind == BodyKind::Dynamic && version != b.syncedVersion) {
    b.object->activate(true);
    b.prevPos = b.curPos = b.origin;
    b.prevRot = b.curRot = b.rotation;
  }
  if (b.rigidbody) ApplyRigidbodyParams(b, false);
  // Bullet refreshes only awake bodies' bounds, and the broadphase moves a proxy left unrefreshed for a
  // step into its tree of resting ones, and back when it wakes: tree nodes allocated each way, every
  // time a box falls asleep and is shoved again. Refreshed, a sleeping body stays where it is.
  if (b.kind == BodyKind::Dynamic && b.inWorld && !b.object->isActive()) world.updateSingleAabb(b.object);
  switch (b.kind) {
    case BodyKind::Dynamic: b.stepVelocity = ToGlm(btRigidBody::upcast(b.object)->getLinearVelocity()); break;
    case BodyKind::Controller: b.stepVelocity = static_cast<CharacterController&>(c).velocity(); break;
    default: b.stepVelocity = dt > 0 ? (b.origin - before) / dt : glm::vec3(0.f); break;
  }
}

void BulletWorld::WriteBack(PhysicsBody& b) {
  if (b.kind != BodyKind::Dynamic || !b.live) return;
  auto* body = btRigidBody::upcast(b.object);
  const btTransform& tr = body->getWorldTransform();
  glm::vec3 pos = ToGlm(tr.getOrigin());
  glm::quat rot = ToGlm(tr.getRotation());
  if (!Math::IsFinite(pos) || !Math::IsFinite(rot) || !Math::IsFinite(ToGlm(body->getLinearVelocity()))) {
    // Keeps NaN from spreading through contacts: back to the last good pose, at rest.
    Rigidbody& rb = *b.rigidbody;
    if (FirstTime(rb.runtime_.loggedProblems, Problem::Diverged))
      Log::Write("PHYSICS: Rigidbody on '%s' reached a non-finite pose; it is put back at rest where it last was",
                 NameOf(rb));
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    SetPose(b, b.curPos, b.curRot);
    pos = b.curPos;
    rot = b.curRot;
  }
  b.prevPos = b.curPos;
  b.prevRot = b.curRot;
  b.curPos = pos;
  b.curRot = rot;
  b.origin = pos;
  b.rotation = rot;
  if (b.rigidbody->interpolation == RigidbodyInterpolation::Interpolate) return;
  if (b.prevPos == b.curPos && b.prevRot == b.curRot) return;  // asleep or resting: leave the transform be
  WriteInterpolated(b, 1.f);
}

void BulletWorld::WriteInterpolated(PhysicsBody& b, float alpha) {
  Collider& c = *b.collider;
  Transform& t = c.transform();
  const glm::vec3 pos = glm::mix(b.prevPos, b.curPos, alpha);
  const glm::quat rot = glm::slerp(b.prevRot, b.curRot, alpha);
  // The transform's origin lies off the shape's centre by the scaled, rotated centre offset.
  t.SetPositionAndRotation(pos - rot * (c.center * t.lossyScale()), rot);
  b.syncedVersion = t.worldVersion();
}

void BulletWorld::PurgePairs(const PhysicsBody* b) {
  auto gone = [b](const ContactPair& p) { return p.a == b || p.b == b; };
  prevPairs.erase(std::remove_if(prevPairs.begin(), prevPairs.end(), gone), prevPairs.end());
  curPairs.erase(std::remove_if(curPairs.begin(), curPairs.end(), gone), curPairs.end());
}

void BulletWorld::GatherContacts() {
  curPairs.clear();
  events.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    if (count == 0) continue;
    PhysicsBody* a = BodyOf(m->getBody0());
    PhysicsBody* b = BodyOf(m->getBody1());
    if (!a || !b || a == b) continue;
    const bool trigger = a->kind == BodyKind::Trigger || b->kind == BodyKind::Trigger;
    // Solid contacts are news only where something moves by the simulation.
    if (!trigger && a->kind != BodyKind::Dynamic && b->kind != BodyKind::Dynamic) continue;
    int deepest = 0;
    float minDist = std::numeric_limits<float>::max();
    for (int j = 0; j < count; ++j) {
      const float d = m->getContactPoint(j).getDistance();
      if (d < minDist) {
        minDist = d;
        deepest = j;
      }
    }
    const btManifoldPoint& pt = m->getContactPoint(deepest);
    glm::vec3 normal = ToGlm(pt.m_normalWorldOnB);  // from body1 toward body0
    const glm::vec3 point = (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f;
    if (a->collider->creationOrder() > b->collider->creationOrder()) {
      std::swap(a, b);
      normal = -normal;
    }
    ContactPair p;
    p.lo = a->collider->creationOrder();
    p.hi = b->collider->creationOrder();
    p.a = a;
    p.b = b;
    p.trigger = trigger;
    p.touching = minDist <= (trigger ? 0.f : kSolidTouch);
    p.relVel = a->stepVelocity - b->stepVelocity;
    p.point = point;
    p.normal = normal;
    curPairs.push_back(p);
  }
  AddSweptPairs();
  auto less = [](const ContactPair& x, const ContactPair& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; };
  std::sort(curPairs.begin(), curPairs.end(), less);
  // One pair may own several manifolds (compound shapes): keep one record, touching if any is.
  size_t w = 0;
  for (size_t r = 0; r < curPairs.size(); ++r) {
    if (w > 0 && curPairs[w - 1].lo == curPairs[r].lo && curPairs[w - 1].hi == curPairs[r].hi) {
      curPairs[w - 1].touching |= curPairs[r].touching;
      continue;
    }
    curPairs[w++] = curPairs[r];
  }
  curPairs.resize(w);

  // Walk both sorted lists: entries begin where a pair first touches, exits where a touching pair
  // has no manifold left. Touching holds while the manifold lasts, so contacts hovering at the
  // breaking distance do not flicker.
  size_t j = 0;
  for (ContactPair& p : curPairs) {
    while (j < prevPairs.size() && less(prevPairs[j], p)) {
      if (prevPairs[j].touching && prevPairs[j].trigger)
        events.push_back({ContactEvent::Type::TriggerExit, prevPairs[j].a->collider, prevPairs[j].b->collider,
                          glm::vec3(0.f), prevPairs[j].point, prevPairs[j].normal});
      ++j;
    }
    const ContactPair* prev = (j < prevPairs.size() && !less(p, prevPairs[j])) ? &prevPairs[j] : nullptr;
    if (prev && prev->touching) {
      p.touching = true;
    } else if (p.touching) {
      // The step that first brought them within reach may have stopped them already: the faster of
      // this step's and the previous step's approach is the speed they met with.
      glm::vec3 rel = p.relVel;
      if (prev && glm::dot(prev->relVel, prev->relVel) > glm::dot(rel, rel)) rel = prev->relVel;
      events.push_back({p.trigger ? ContactEvent::Type::TriggerEnter : ContactEvent::Type::CollisionEnter,
                        p.a->collider, p.b->collider, rel, p.point, p.normal});
    }
    if (prev) ++j;
  }
  for (; j < prevPairs.size(); ++j)
    if (prevPairs[j].touching && prevPairs[j].trigger)
      events.push_back({ContactEvent::Type::TriggerExit, prevPairs[j].a->collider, prevPairs[j].b->collider,
                        glm::vec3(0.f), prevPairs[j].point, prevPairs[j].normal});
  std::swap(prevPairs, curPairs);
  // Exits were found in a second walk; one order for all, by the pair's creation orders. A pair has
  // one event per step, so the key is unique (and std::sort, unlike stable_sort, needs no buffer).
  std::sort(events.begin(), events.end(), [](const ContactEvent& x, const ContactEvent& y) {
    const uint64_t xl = x.a->creationOrder(), yl = y.a->creationOrder();
    if (xl != yl) return xl < yl;
    const uint64_t xh = x.b->creationOrder(), yh = y.b->creationOrder();
    return xh != yh ? xh < yh : x.type < y.type;
  });
  events.erase(std::remove_if(events.begin(), events.end(), [this](const ContactEvent& e) { return !FirstOfPass(e); }),
               events.end());
  // Found when their volumes were switched off, before this step: told first.
  if (!tailEvents_.empty()) {
    events.insert(events.begin(), tailEvents_.begin(), tailEvents_.end());
    tailEvents_.clear();
  }
}

namespace {
// Everything a trigger's path crosses (each body once), with the trigger's own filters: every body but
// itself, only live ones (the others have filter group 0).
struct PathCallback : btCollisionWorld::ConvexResultCallback {
  PathCallback(const btCollisionObject* s, std::vector<PhysicsBody*>& out) : self(s), hits(out) {
    m_collisionFilterGroup = GroupOf(BodyKind::Trigger);
    m_collisionFilterMask = MaskOf(BodyKind::Trigger);
  }
  bool needsCollision(btBroadphaseProxy* p) const override {
    return p->m_clientObject != self && ConvexResultCallback::needsCollision(p);
  }
  // m_closestHitFraction stays 1, so every crossing is reported, not only the nearest.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    PhysicsBody* b = BulletWorld::BodyOf(r.m_hitCollisionObject);
    if (b && std::find(hits.begin(), hits.end(), b) == hits.end()) hits.push_back(b);
    return m_closestHitFraction;
  }
  const btCollisionObject* self;
  std::vector<PhysicsBody*>& hits;
};
}  // namespace

void BulletWorld::SweepWay(PhysicsBody& t, const glm::vec3& from, const glm::quat& fromRotation, const glm::vec3& to,
                           const glm::quat& toRotation) {
  sweptHits_.clear();
  const glm::vec3 d = to - from;
  if (glm::dot(d, d) < 1e-10f && toRotation == fromRotation) return;  // still: the manifolds tell all
  PathCallback cb(t.object, sweptHits_);
  world.convexSweepTest(static_cast<const btConvexShape*>(t.shape), btTransform(ToBt(fromRotation), ToBt(from)),
                        btTransform(ToBt(toRotation), ToBt(to)), cb, 0.f);
  sweptHits_.erase(std::remove_if(sweptHits_.begin(), sweptHits_.end(),
                                  [&t](const PhysicsBody* h) { return !h->live || h == &t; }),
                   sweptHits_.end());
}

void BulletWorld::SweepTail(PhysicsBody& t) {
  if (t.kind != BodyKind::Trigger || !t.live || !t.object || !t.collider->sweepPath) return;
  const Transform& tr = t.collider->transform();
  const glm::vec3 to = tr.TransformPoint(t.collider->center);
  const glm::quat toRotation = tr.rotation();
  if (!Math::IsFinite(to) || !Math::IsFinite(toRotation)) return;
  // Enabled or restarted since the last step: its way began there, not where the last step left it.
  SweepWay(t, t.pathSet ? t.pathFrom : t.origin, t.pathSet ? t.pathFromRotation : t.rotation, to, toRotation);
  const size_t first = tailEvents_.size();
  for (PhysicsBody* h : sweptHits_) {
    Collider* a = t.collider;
    Collider* b = h->collider;
    if (a->creationOrder() > b->creationOrder()) std::swap(a, b);
    // Already touching at the last step: entered then, or to be told by that pair's own exit.
    const uint64_t lo = a->creationOrder(), hi = b->creationOrder();
    const bool touched = std::any_of(prevPairs.begin(), prevPairs.end(),
                                     [lo, hi](const ContactPair& p) { return p.lo == lo && p.hi == hi && p.touching; });
    if (touched) continue;
    const ContactEvent e{ContactEvent::Type::TriggerEnter, a, b, glm::vec3(0.f), h->origin, glm::vec3(0.f), t.collider};
    if (FirstOfPass(e)) tailEvents_.push_back(e);
  }
  std::sort(tailEvents_.begin() + static_cast<std::ptrdiff_t>(first), tailEvents_.end(),
            [](const ContactEvent& x, const ContactEvent& y) {
              return x.a->creationOrder() != y.a->creationOrder() ? x.a->creationOrder() < y.a->creationOrder()
                                                                  : x.b->creationOrder() < y.b->creationOrder();
            });
}

void BulletWorld::AddSweptPairs() {
  for (PhysicsBody* t : bodies) {
    if (t->kind != BodyKind::Trigger || !t->live || !t->collider->sweepPath) continue;
    SweepWay(*t, t->pathFrom, t->pathFromRotation, t->origin, t->rotation);
    for (PhysicsBody* h : sweptHits_) {
      PhysicsBody* a = t;
      PhysicsBody* b = h;
      if (a->collider->creationOrder() > b->collider->creationOrder()) std::swap(a, b);
      ContactPair p;
      p.lo = a->collider->creationOrder();
      p.hi = b->collider->creationOrder();
      p.a = a;
      p.b = b;
      p.trigger = true;
      p.touching = true;
      p.relVel = a->stepVelocity - b->stepVelocity;
      p.point = h->origin;
      p.normal = glm::vec3(0.f);
      curPairs.push_back(p);
    }
  }
}

bool BulletWorld::FirstOfPass(const ContactEvent& e) {
  if (e.type == ContactEvent::Type::CollisionEnter) return true;
  bool first = true;
  PhysicsBody* sides[2] = {e.a->runtime_.body, e.b->runtime_.body};
  for (int i = 0; i < 2; ++i) {
    PhysicsBody* self = sides[i];
    if (!self || self->kind != BodyKind::Trigger || !self->collider->enterOnce) continue;
    if (e.type == ContactEvent::Type::TriggerExit) return false;  // an entry of this pass, held to its end
    const uint64_t other = (i == 0 ? e.b : e.a)->creationOrder();
    if (std::find(self->entered.begin(), self->entered.end(), other) != self->entered.end()) first = false;
  }
  if (!first) return false;
  for (int i = 0; i < 2; ++i) {
    PhysicsBody* self = sides[i];
    if (self && self->kind == BodyKind::Trigger && self->collider->enterOnce)
      self->entered.push_back((i == 0 ? e.b : e.a)->creationOrder());
  }
  return true;
}

namespace {
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* ig, int m)
      : ClosestConvexResultCallback(from, to), ignore(ig), mask(m), dir((to - from).normalized()) {}
  bool needsCollision(btBroadphaseProxy* p) const override {
    return p->m_clientObject != ignore && (p->m_collisionFilterGroup & mask) != 0;
  }
  // A surface the sweep runs along or away from is no obstacle: at the small gap a slide leaves,
  // the cast reports such grazing touches, and taking them would stick the capsule to walls.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(dir) > -1e-3f) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const btCollisionObject* ignore;
  int mask;
  btVector3 dir;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const btCollisionObject* p, const btCollisionObject* ig) : probe(p), ignore(ig) {}
  bool needsCollision(btBroadphaseProxy* p) const override {
    return p->m_clientObject != ignore &&
           (p->m_collisionFilterGroup & (CollisionGroup::Solid & ~CollisionGroup::Controller)) != 0;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const float d = cp.getDistance();
    if (d < depth) {
      depth = d;
      // m_normalWorldOnB points from the second object toward the first.
      normal = ToGlm(cp.m_normalWorldOnB);
      if (w0->getCollisionObject() != probe) normal = -normal;
    }
    return 0;
  }
  const btCollisionObject* probe;
  const btCollisionObject* ignore;
  float depth = 0.f;
  glm::vec3 normal{0.f};
};
}  // namespace

namespace {
// ---- upright capsules, analytically ----
// A point moving from q (relative to a capsule's centre) by d, against an upright capsule of segment
// half-length `half` and radius `radius`: the first t in [0, 1] where it reaches the surface moving in,
// with the outward normal there. A point starting inside counts at t = 0 while it moves further in.
bool PointVsCapsule(const glm::vec3& q, const glm::vec3& d, float half, float radius, float& tOut, glm::vec3& nOut) {
  const float r2 = radius * radius;
  // Already inside: the way out is from the nearest point of the segment.
  const glm::vec3 v(q.x, q.y - std::clamp(q.y, -half, half), q.z);
  const float vv = glm::dot(v, v);
  if (vv < r2) {
    const glm::vec3 n = vv > 1e-12f ? v / std::sqrt(vv) : glm::vec3(0.f, q.y >= 0.f ? 1.f : -1.f, 0.f);
    if (glm::dot(n, d) >= 0.f) return false;
    tOut = 0.f;
    nOut = n;
    return true;
  }
  float best = 2.f;
  glm::vec3 bestN(0.f);
  // The side: an infinite upright cylinder, taken where the hit lies between the cap centres.
  const float a = d.x * d.x + d.z * d.z;
  if (a > 1e-12f) {
    const float b = q.x * d.x + q.z * d.z;
    const float c = q.x * q.x + q.z * q.z - r2;
    const float disc = b * b - a * c;
    if (disc >= 0.f && b < 0.f) {
      const float t = (-b - std::sqrt(disc)) / a;
      const float y = q.y + t * d.y;
      if (t >= 0.f && t <= 1.f && y >= -half && y <= half) {
        best = t;
        bestN = glm::vec3(q.x + t * d.x, 0.f, q.z + t * d.z) / radius;
      }
    }
  }
  // The caps: spheres at either end, taken beyond their end of the segment.
  const float dd = glm::dot(d, d);
  for (const float end : {half, -half}) {
    const glm::vec3 m(q.x, q.y - end, q.z);
    const float b = glm::dot(m, d);
    const float c = glm::dot(m, m) - r2;
    const float disc = b * b - dd * c;
    if (dd < 1e-12f || disc < 0.f || b >= 0.f) continue;
    const float t = (-b - std::sqrt(disc)) / dd;
    const float y = m.y + t * d.y;
    if (t < 0.f || t > 1.f || t >= best || (end > 0.f ? y < 0.f : y > 0.f)) continue;
    best = t;
    bestN = (m + t * d) / radius;
  }
  if (best > 1.f) return false;
  tOut = best;
  nOut = glm::normalize(bestN);
  return true;
}

// The live controllers whose broadphase bounds touch a box; a body leaves the broadphase filters (group
// 0) when it stops taking part, so only live ones are seen. collideTV walks on a stack buffer.
template <class F>
struct ControllerFinder : btDbvt::ICollide {
  const btCollisionObject* ignore;
  F f;
  ControllerFinder(const btCollisionObject* ig, F fn) : ignore(ig), f(fn) {}
  void Process(const btDbvtNode* leaf) override {
    auto* p = static_cast<btBroadphaseProxy*>(leaf->data);
    if ((p->m_collisionFilterGroup & CollisionGroup::Controller) == 0 || p->m_clientObject == ignore) return;
    if (PhysicsBody* b = BulletWorld::BodyOf(static_cast<const btCollisionObject*>(p->m_clientObject))) f(*b);
  }
};
template <class F>
void ForControllersIn(const btDbvtBroadphase& bp, glm::vec3 lo, glm::vec3 hi, const btCollisionObject* ignore, F f) {
  ControllerFinder<F> finder(ignore, f);
  const btDbvtVolume box = btDbvtVolume::FromMM(ToBt(lo), ToBt(hi));
  for (const btDbvt& set : bp.m_sets) set.collideTV(set.m_root, box, finder);
}
// The same over a gathered neighbourhood, or the tree when the query's box is not inside it.
template <class F>
void ForControllers(const btDbvtBroadphase& bp, const Neighbourhood* near, bool inside, glm::vec3 lo, glm::vec3 hi,
                    const btCollisionObject* ignore, F f) {
  if (!inside) return ForControllersIn(bp, lo, hi, ignore, f);
  for (int i = 0; i < near->controllerCount; ++i) f(*near->controllers[i]);
}

struct Gatherer : btDbvt::ICollide {
  const btCollisionObject* ignore;
  Neighbourhood* out;
  void Process(const btDbvtNode* leaf) override {
    auto* p = static_cast<btBroadphaseProxy*>(leaf->data);
    const int group = p->m_collisionFilterGroup;
    if ((group & CollisionGroup::Solid) == 0 || p->m_clientObject == ignore) return;
    auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (group & CollisionGroup::Controller) {
      if (out->controllerCount == Neighbourhood::kMax) out->complete = false;
      else if (PhysicsBody* b = BulletWorld::BodyOf(o)) out->controllers[out->controllerCount++] = b;
    } else {
      if (out->solidCount == Neighbourhood::kMax) out->complete = false;
      else out->solids[out->solidCount++] = o;
    }
  }
};

// Whether an upright capsule whose centre moves from a to b stays clear of a box solid by more than
// Bullet's cast and contact tolerances (some 1e-4): then neither its cast nor its contact test can report
// anything, and a walk along a floor or beside a wall need not ask. Exact for boxes in any pose: the
// swept capsule lies within its end spheres' bounds in the box's own frame.
bool ClearOfBox(const btCollisionObject& o, const glm::vec3& a, const glm::vec3& b, float half, float radius) {
  const btCollisionShape* shape = o.getCollisionShape();
  if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  constexpr float kTolerance = 1e-3f;
  const btVector3 ext = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
  const btTransform& t = o.getWorldTransform();
  const btMatrix3x3 toLocal = t.getBasis().transpose();
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (const glm::vec3& c : {a, b})
    for (const float end : {-half, half}) {
      const btVector3 l = toLocal * (btVector3(c.x, c.y + end, c.z) - t.getOrigin());
      lo.setMin(l);
      hi.setMax(l);
    }
  const float grow = radius + kTolerance;
  return lo.x() - grow > ext.x() || hi.x() + grow < -ext.x() || lo.y() - grow > ext.y() || hi.y() + grow < -ext.y() ||
         lo.z() - grow > ext.z() || hi.z() + grow < -ext.z();
}

// An upright capsule moving straight down onto an unrotated box below it: its lower end sphere meets
// the top face, or an edge or corner of it, first. The ground probe of every move is such a cast onto
// a floor, and Bullet's general cast is by far the costliest query of a walking crowd.
enum class Analytic : uint8_t { Clear, Hit, Unknown };
Analytic CapsuleDownOntoBox(const btCollisionObject& o, const glm::vec3& from, float drop, float half, float radius,
                            float& t, glm::vec3& normal, glm::vec3& point) {
  const btCollisionShape* shape = o.getCollisionShape();
  if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return Analytic::Unknown;
  const btTransform& tr = o.getWorldTransform();
  const btMatrix3x3& m = tr.getBasis();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (std::fabs(m[r][c] - (r == c ? 1.f : 0.f)) > 1e-6f) return Analytic::Unknown;
  // Bullet's box is its inner box grown by its margin, edges rounded: the sphere against it is the sphere
  // grown by the margin against the inner box.
  const auto* box = static_cast<const btBoxShape*>(shape);
  const btVector3 ext = box->getHalfExtentsWithoutMargin();
  const float margin = box->getMargin();
  const float r = radius + margin;
  const glm::vec3 lo = ToGlm(tr.getOrigin() - ext), hi = ToGlm(tr.getOrigin() + ext);
  const glm::vec3 s(from.x, from.y - half, from.z);  // the lower end sphere's centre
  const float qx = std::clamp(s.x, lo.x, hi.x), qz = std::clamp(s.z, lo.z, hi.z);
  const float dx = s.x - qx, dz = s.z - qz;
  const float d2 = dx * dx + dz * dz;
  if (d2 > r * r) return Analytic::Clear;  // beside the box all the way down
  if (s.y <= hi.y) return Analytic::Unknown;  // in it already, or level with its top
  const float rise = std::sqrt(r * r - d2);  // the touching centre's height above the inner top
  const float gap = s.y - (hi.y + rise);
  if (gap < 0.f) return Analytic::Unknown;  // overlapping at the start
  if (gap > drop) return Analytic::Clear;
  t = gap / drop;
  normal = glm::vec3(dx, rise, dz) / r;
  point = glm::vec3(qx, hi.y, qz) + normal * margin;
  return Analytic::Hit;
}

bool BoxesTouch(const btVector3& aLo, const btVector3& aHi, const glm::vec3& bLo, const glm::vec3& bHi) {
  return aLo.x() <= bHi.x && aHi.x() >= bLo.x && aLo.y() <= bHi.y && aHi.y() >= bLo.y && aLo.z() <= bHi.z &&
         aHi.z() >= bLo.z;
}

// Mover and obstacle as one capsule around the obstacle's centre.
struct CapsuleSum {
  float half, radius;
};
CapsuleSum Sum(float moverHalf, float moverRadius, const PhysicsBody& other) {
  return {moverHalf + other.halfHeight, moverRadius + other.radius};
}
glm::vec3 Extent(float half, float radius) { return glm::vec3(radius, half + radius, radius); }
}  // namespace

void BulletWorld::Gather(const PhysicsBody& mover, const glm::vec3& centreLo, const glm::vec3& centreHi,
                         Neighbourhood& out) const {
  const glm::vec3 reach = Extent(mover.halfHeight, mover.radius + mover.skin);
  out.centreLo = centreLo;
  out.centreHi = centreHi;
  out.lo = centreLo - reach;
  out.hi = centreHi + reach;
  out.solidCount = out.controllerCount = 0;
  out.complete = true;
  Gatherer g;
  g.ignore = mover.object;
  g.out = &out;
  const btDbvtVolume box = btDbvtVolume::FromMM(ToBt(out.lo), ToBt(out.hi));
  for (const btDbvt& set : broadphase.m_sets) set.collideTV(set.m_root, box, g);
}

bool BulletWorld::Sweep(const PhysicsBody& mover, const glm::vec3& from, const glm::vec3& to, int mask,
                        SweepResult& out, const Neighbourhood* near) const {
  out = SweepResult{};
  const glm::vec3 d = to - from;
  if (glm::dot(d, d) < 1e-12f) return false;
  const float moverRadius = mover.radius + mover.skin;
  const glm::vec3 reach = Extent(mover.halfHeight, moverRadius);
  const glm::vec3 lo = glm::min(from, to) - reach, hi = glm::max(from, to) + reach;
  const bool inside = near && near->HoldsCentres(from, to);
  const int worldMask = mask & ~CollisionGroup::Controller;
  if (worldMask != 0) {
    const btVector3 f = ToBt(from), t = ToBt(to);
    const btTransform ft(btQuaternion::getIdentity(), f), tt(btQuaternion::getIdentity(), t);
    SweepCallback cb(f, t, mover.object, worldMask);
    const bool straightDown = d.y < 0.f && d.x == 0.f && d.z == 0.f;
    if (inside) {
      // What Bullet's own cast does for each body its broadphase finds on the way, over the gathered ones.
      for (int i = 0; i < near->solidCount; ++i) {
        const btCollisionObject* o = near->solids[i];
        const btBroadphaseProxy* p = o->getBroadphaseHandle();
        if ((p->m_collisionFilterGroup & worldMask) == 0 || !BoxesTouch(p->m_aabbMin, p->m_aabbMax, lo, hi) ||
            ClearOfBox(*o, from, to, mover.halfHeight, moverRadius))
          continue;
        if (straightDown) {
          float at;
          glm::vec3 n, point;
          const Analytic a = CapsuleDownOntoBox(*o, from, -d.y, mover.halfHeight, moverRadius, at, n, point);
          if (a == Analytic::Clear) continue;
          if (a == Analytic::Hit) {
            // Recorded as the cast records its hits, grazing ones left out the same way.
            btCollisionWorld::LocalConvexResult r(o, nullptr, ToBt(n), ToBt(point), at);
            if (at < cb.m_closestHitFraction) cb.addSingleResult(r, true);
            continue;
          }
        }
        btCollisionWorld::objectQuerySingle(mover.sweepShape, ft, tt, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                            o->getWorldTransform(), cb, 0.f);
      }
    } else {
      world.convexSweepTest(mover.sweepShape, ft, tt, cb, 0.f);
    }
    if (cb.hasHit()) {
      out.hit = true;
      out.fraction = cb.m_closestHitFraction;
      out.point = ToGlm(cb.m_hitPointWorld);
      const glm::vec3 n = ToGlm(cb.m_hitNormalWorld);
      const float len = glm::length(n);
      out.normal = len > 1e-6f ? n / len : -glm::normalize(d);
      out.object = cb.m_hitCollisionObject;
      out.body = BodyOf(cb.m_hitCollisionObject);
    }
  }
  if ((mask & CollisionGroup::Controller) == 0) return out.hit;
  const glm::vec3 dir = glm::normalize(d);
  ForControllers(broadphase, near, inside, lo, hi, mover.object, [&](PhysicsBody& other) {
    const CapsuleSum s = Sum(mover.halfHeight, moverRadius, other);
    float t;
    glm::vec3 n;
    if (!PointVsCapsule(from - other.origin, d, s.half, s.radius, t, n)) return;
    // As for the cast: a surface run along or away from is no obstacle.
    if (glm::dot(n, dir) > -1e-3f || (out.hit && t >= out.fraction)) return;
    out.hit = true;
    out.fraction = t;
    out.normal = n;
    // On the other's surface, beside the nearest part of its axis to the mover's: over their common
    // height the middle of it, else the end nearer the mover (the ledge and slope checks read its height).
    const glm::vec3 at = from + d * t;
    const float low = std::max(at.y - mover.halfHeight, other.origin.y - other.halfHeight);
    const float high = std::min(at.y + mover.halfHeight, other.origin.y + other.halfHeight);
    const float y =
        low <= high ? 0.5f * (low + high) : other.origin.y + (at.y > other.origin.y ? 1.f : -1.f) * other.halfHeight;
    out.point = glm::vec3(other.origin.x, y, other.origin.z) + n * other.radius;
    out.object = other.object;
    out.body = &other;
  });
  return out.hit;
}

namespace {
constexpr int kWorldSolid = CollisionGroup::Solid & ~CollisionGroup::Controller;
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& a, const btVector3& b, const btCollisionObject* ig) : ClosestRayResultCallback(a, b), ignore(ig) {}
  bool needsCollision(btBroadphaseProxy* p) const override {
    return p->m_clientObject != ignore && (p->m_collisionFilterGroup & kWorldSolid) != 0;
  }
  const btCollisionObject* ignore;
};
}  // namespace

bool BulletWorld::Ray(const PhysicsBody& mover, const glm::vec3& from, const glm::vec3& to, glm::vec3& normal,
                      const Neighbourhood* near) const {
  const glm::vec3 lo = glm::min(from, to), hi = glm::max(from, to);
  const bool inside = near && near->HoldsPoints(from, to);
  RayCallback cb(ToBt(from), ToBt(to), mover.object);
  if (inside) {
    const btTransform ft(btQuaternion::getIdentity(), ToBt(from)), tt(btQuaternion::getIdentity(), ToBt(to));
    for (int i = 0; i < near->solidCount; ++i) {
      const btCollisionObject* o = near->solids[i];
      const btBroadphaseProxy* p = o->getBroadphaseHandle();
      if ((p->m_collisionFilterGroup & kWorldSolid) == 0 || !BoxesTouch(p->m_aabbMin, p->m_aabbMax, lo, hi)) continue;
      btCollisionWorld::rayTestSingle(ft, tt, const_cast<btCollisionObject*>(o), o->getCollisionShape(), o->getWorldTransform(), cb);
    }
  } else {
    world.rayTest(ToBt(from), ToBt(to), cb);
  }
  float best = cb.hasHit() ? cb.m_closestHitFraction : 2.f;
  if (cb.hasHit()) normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
  const glm::vec3 d = to - from;
  ForControllers(broadphase, near, inside, lo, hi, mover.object, [&](PhysicsBody& other) {
    float t;
    glm::vec3 n;
    if (PointVsCapsule(from - other.origin, d, other.halfHeight, other.radius, t, n) && t < best) {
      best = t;
      normal = n;
    }
  });
  return best <= 1.f;
}

bool BulletWorld::DeepestOverlap(const PhysicsBody& mover, const glm::vec3& at, glm::vec3& normal, float& depth,
                                 const Neighbourhood* near) const {
  mover.probe->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(at)));
  OverlapCallback cb(mover.probe, mover.object);
  const float moverRadius = mover.radius + mover.skin;
  const glm::vec3 reach = Extent(mover.halfHeight, moverRadius);
  const bool inside = near && near->HoldsCentres(at, at);
  auto& w = const_cast<btDiscreteDynamicsWorld&>(world);
  if (inside) {
    for (int i = 0; i < near->solidCount; ++i) {
      const btCollisionObject* o = near->solids[i];
      const btBroadphaseProxy* p = o->getBroadphaseHandle();
      if ((p->m_collisionFilterGroup & kWorldSolid) == 0 || !BoxesTouch(p->m_aabbMin, p->m_aabbMax, at - reach, at + reach) ||
          ClearOfBox(*o, at, at, mover.halfHeight, moverRadius))
        continue;
      w.contactPairTest(mover.probe, const_cast<btCollisionObject*>(o), cb);
    }
  } else {
    w.contactTest(mover.probe, cb);
  }
  ForControllers(broadphase, near, inside, at - reach, at + reach, mover.object, [&](PhysicsBody& other) {
    const CapsuleSum s = Sum(mover.halfHeight, moverRadius, other);
    const glm::vec3 q = at - other.origin;
    const glm::vec3 v(q.x, q.y - std::clamp(q.y, -s.half, s.half), q.z);
    const float len = glm::length(v);
    const float distance = len - s.radius;
    if (distance >= cb.depth) return;
    cb.depth = distance;
    // Stood exactly on the other's axis: any way out sideways will do.
    cb.normal = len > 1e-6f ? v / len : glm::vec3(1.f, 0.f, 0.f);
  });
  if (cb.depth >= 0.f) return false;
  normal = cb.normal;
  depth = -cb.depth;
  return true;
}
