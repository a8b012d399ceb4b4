// Internal to the physics module, never included by game code: the Bullet objects behind a
// PhysicsWorld, the body record of each collider, the sweeps the controllers use, and the contact
// pairs remembered from one step to the next.
#pragma once
#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Collider.h"

class PhysicsWorld;
class Rigidbody;

enum class BodyKind : uint8_t { Static, Trigger, Dynamic, Kinematic, Controller };

// Broadphase groups. Static solids never test each other, so a room's walls resting on its floor
// cost nothing per step; triggers test everything, static ones included.
namespace CollisionGroup {
constexpr int Static = 1, Kinematic = 2, Dynamic = 4, Trigger = 8, Controller = 16;
constexpr int Solid = Static | Kinematic | Dynamic | Controller;
}  // namespace CollisionGroup

// Bad-data lines a component has already written (bits of ColliderRuntime/RigidbodyRuntime::loggedProblems).
namespace Problem {
constexpr uint32_t Size = 1, Pose = 2, Motion = 4, Velocity = 8, Mass = 16, Skin = 32, Diverged = 64;
}

struct PhysicsBody {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // while Dynamic or Kinematic
  BodyKind kind = BodyKind::Static;
  btCollisionObject* object = nullptr;  // a btRigidBody for Dynamic and Kinematic
  btConvexInternalShape* shape = nullptr;
  size_t index = 0;      // in BulletWorld::bodies, or in BulletWorld::parked while its collider is disabled
  // In Bullet's world: its broadphase proxy exists. Made once; a body that does not take part is
  // filtered out instead of removed, since every removal and re-entry costs the broadphase allocations.
  // Rigid bodies are the exception: filtered out they would still be simulated, so they leave.
  bool inWorld = false;
  // Takes part in contacts, sweeps and queries: false while its shape is degenerate (scaled to zero),
  // its data is bad or its collider is disabled.
  bool live = false;
  bool shapeValid = false;
  bool parked = false;  // its collider is disabled; see BulletWorld::Park

  // What the Bullet object was last built from, to notice edits, moves and rescales.
  ColliderShape builtShape;
  glm::vec3 builtCenter{0.f};
  glm::vec3 builtScale{-1.f};
  uint32_t syncedVersion = 0;
  glm::vec3 origin{0.f};  // world position of the shape's centre
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};

  // Velocity before the step, for the relative velocity of new contacts.
  glm::vec3 stepVelocity{0.f};

  // Rigid bodies: parameters applied, and the last two stepped poses for interpolation.
  float builtMass = -1.f, builtDrag = -1.f, builtAngularDrag = -1.f;
  int builtConstraints = -1;
  int builtGravity = -1;
  glm::vec3 prevPos{0.f}, curPos{0.f};
  glm::quat prevRot{1.f, 0.f, 0.f, 0.f}, curRot{1.f, 0.f, 0.f, 0.f};

  // Triggers: the pose this step's swept path starts from (sweepPath); set ahead of the step (pathSet)
  // when the path begins anew, at an enable or a restart, otherwise the pose of the last step. And the
  // creation orders of what it entered this pass (enterOnce).
  glm::vec3 pathFrom{0.f};
  glm::quat pathFromRotation{1.f, 0.f, 0.f, 0.f};
  bool pathSet = false;
  std::vector<uint64_t> entered;

  // Controllers: the capsule grown by the skin width, swept and tested for overlap.
  btCapsuleShape* sweepShape = nullptr;
  btCollisionObject* probe = nullptr;
  float radius = 0.f, halfHeight = 0.f, skin = 0.f;  // world units, of the real capsule
  float builtSkinWidth = -1.f;
};

struct ContactPair {
  uint64_t lo = 0, hi = 0;  // creation orders, lo < hi
  PhysicsBody* a = nullptr;  // the body with order lo
  PhysicsBody* b = nullptr;
  bool trigger = false;
  bool touching = false;  // near pairs (manifold points within the breaking distance) are kept too
  glm::vec3 relVel{0.f};  // a's velocity minus b's before this step
  glm::vec3 point{0.f}, normal{0.f};  // normal from b toward a
};

struct ContactEvent {
  enum class Type : uint8_t { TriggerEnter, TriggerExit, CollisionEnter };
  Type type;
  Collider* a;
  Collider* b;
  glm::vec3 relVel, point, normal;  // normal from b toward a
  // A sweeping trigger switched off since its entry was found (the last stretch of its way): it hears
  // nothing and its state is not checked; the other side is told as usual.
  const Collider* silent = nullptr;
};

struct SweepResult {
  bool hit = false;
  float fraction = 1.f;
  glm::vec3 point{0.f}, normal{0.f};
  const btCollisionObject* object = nullptr;
  PhysicsBody* body = nullptr;
};

// The solids one controller move may meet, gathered from the broadphase tree once for the whole move, so
// its sweeps, rays and push-outs (a handful per move) read two short lists instead of walking the tree
// each time. A query that reaches outside the gathered box, or a move among more solids than the lists
// hold, walks the tree as before: the lists only ever save work, they never decide what is met.
struct Neighbourhood {
  static constexpr int kMax = 48;
  glm::vec3 centreLo{0.f}, centreHi{0.f};  // where the mover's centre may go in this move
  glm::vec3 lo{0.f}, hi{0.f};              // that, grown by the mover's skin capsule: what was gathered
  const btCollisionObject* solids[kMax];   // every live solid but the controllers
  PhysicsBody* controllers[kMax];
  int solidCount = 0, controllerCount = 0;
  bool complete = false;
  bool HoldsCentres(const glm::vec3& a, const glm::vec3& b) const {
    return complete && glm::all(glm::greaterThanEqual(glm::min(a, b), centreLo)) &&
           glm::all(glm::lessThanEqual(glm::max(a, b), centreHi));
  }
  bool HoldsPoints(const glm::vec3& a, const glm::vec3& b) const {
    return complete && glm::all(glm::greaterThanEqual(glm::min(a, b), lo)) &&
           glm::all(glm::lessThanEqual(glm::max(a, b), hi));
  }
};

// Bullet's collision configuration with its manifold and contact-algorithm pools at 1024 each, as many
// as the pair cache holds: the default 4096 of each are written through when made (4.4 MB resident)
// while a busy battle has some 25 contact pairs. Beyond the pools Bullet takes the heap, it does not fail.
class PresizedCollisionConfiguration : public btDefaultCollisionConfiguration {
 public:
  PresizedCollisionConfiguration() : btDefaultCollisionConfiguration(Info()) {}

 private:
  static btDefaultCollisionConstructionInfo Info() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
  }
};

// Bullet's dispatcher with its list of live manifolds sized once, so a new contact pair does not
// grow it in the middle of a frame.
class PresizedDispatcher : public btCollisionDispatcher {
 public:
  explicit PresizedDispatcher(btCollisionConfiguration* c) : btCollisionDispatcher(c) { m_manifoldsPtr.reserve(1024); }
};

// Bullet's pair cache with room for a busy level's pairs made once: growing it mid-frame reallocates the
// pair array and rebuilds its hash tables. What Bullet's own growth does for an empty cache (its hash
// tables sized like the pair array, whose capacity stays a power of two for the hash mask) is done here.
class PresizedPairCache : public btHashedOverlappingPairCache {
 public:
  static constexpr int kPairs = 1024;
  PresizedPairCache() {
    static_assert((kPairs & (kPairs - 1)) == 0, "the hash mask needs a power of two");
    getOverlappingPairArray().reserve(kPairs);
    m_hashTable.resize(kPairs, BT_NULL_PAIR);
    m_next.resize(kPairs, BT_NULL_PAIR);
  }
};

// The constraint solver with its work arrays sized once for a busy fight (every box of a room shoved at
// once), so the step with more contacts than any before does not grow them in the middle of a frame.
class PresizedSolver : public btSequentialImpulseConstraintSolver {
 public:
  PresizedSolver() {
    m_tmpSolverBodyPool.reserve(128);
    m_tmpSolverContactConstraintPool.reserve(512);
    m_tmpSolverContactFrictionConstraintPool.reserve(1024);
    m_tmpSolverContactRollingFrictionConstraintPool.reserve(64);
    m_tmpSolverNonContactConstraintPool.reserve(64);
    m_orderTmpConstraintPool.reserve(512);
    m_orderFrictionConstraintPool.reserve(1024);
    m_orderNonContactConstraintPool.reserve(64);
    m_tmpConstraintSizesPool.reserve(64);
  }
};

class BulletWorld {
 public:
  explicit BulletWorld(PhysicsWorld& owner);
  ~BulletWorld();

  static PhysicsBody* BodyOf(const btCollisionObject* o) { return static_cast<PhysicsBody*>(o->getUserPointer()); }

  // The body is built at the next FlushPending, so fields set right after AddComponent are seen.
  PhysicsBody* Create(Collider& c);
  // Builds the bodies created since the last call and brings back the ones enabled again; every
  // step, query and move calls it first.
  void FlushPending();
  void Destroy(PhysicsBody* b);
  // A disabled collider's body: out of the contacts at once (no exit is reported) and out of the
  // steps, but its Bullet object, shape and broadphase proxy are kept for Unpark, so attack volumes
  // switched on and off every strike cost no allocation; one never built is built first when `build`
  // (never from a collider's destructor: its shape is gone). False when the body cannot be kept (a rigid
  // body, or not built); the caller destroys it then.
  bool Park(PhysicsBody* b, bool build = true);
  // Back into the steps; it is fitted to its transform and fields at the next FlushPending.
  void Unpark(PhysicsBody* b);
  // The body of a collider that has never been enabled, built now and parked for its first enable;
  // null when it cannot be kept (see Park).
  PhysicsBody* Prebuild(Collider& c);
  // Lets the broadphase file every proxy that has not moved since its last step into its tree of resting
  // ones now (Bullet does it a stage at a time, two steps after a proxy last moved).
  void Settle();
  // Rebuilds the Bullet object when the collider's kind changed (a Rigidbody came or went, a trigger
  // flag flipped, a capsule turned its axis).
  void Rebuild(PhysicsBody& b);
  BodyKind WantedKind(Collider& c, Rigidbody*& rb) const;

  // Before a step: follow the transform and the fields. After it: dynamic bodies write back.
  void SyncBeforeStep(PhysicsBody& b, float dt);
  void WriteBack(PhysicsBody& b);
  void WriteInterpolated(PhysicsBody& b, float alpha);
  // Puts the body where its transform says, with its shape fitted to the current scale.
  void FollowTransform(PhysicsBody& b);
  // FollowTransform when the transform, the shape fields or the skin changed since the last time.
  void FollowIfChanged(PhysicsBody& b);
  void SetPose(PhysicsBody& b, const glm::vec3& origin, const glm::quat& rotation);
  void ApplyRigidbodyParams(PhysicsBody& b, bool force);

  void GatherContacts();
  void PurgePairs(const PhysicsBody* b);
  // Collider::RestartPass: forgets what the trigger entered and the pairs it touches (entered anew at the
  // next step, with no exit), and starts its path where its transform stands now.
  void RestartPass(PhysicsBody& b);
  // A sweeping trigger being switched off: the stretch of its way since the last step, which no step will
  // see, is swept now and its entries are delivered after the next step, before that step's own.
  void SweepTail(PhysicsBody& b);

  // A controller's queries; the controller itself is never met. Other controllers are upright capsules,
  // met analytically (the sum of two upright capsules is one, so a sweep against it is a ray), and found
  // through the broadphase tree; Bullet's casts, whose cost grows with every neighbour in a crowd, see only
  // the rest of the world.
  //
  // The first solid the mover's skin capsule meets between two centres; `mask` picks the groups.
  // `near`, when given, is the move's gathered neighbourhood (see Neighbourhood).
  bool Sweep(const PhysicsBody& mover, const glm::vec3& from, const glm::vec3& to, int mask, SweepResult& out,
             const Neighbourhood* near = nullptr) const;
  // The first solid a ray meets, with its surface normal.
  bool Ray(const PhysicsBody& mover, const glm::vec3& from, const glm::vec3& to, glm::vec3& normal,
           const Neighbourhood* near = nullptr) const;
  // The deepest overlap of the mover's skin capsule centred at `at` with a solid, if any: the way out
  // and how far.
  bool DeepestOverlap(const PhysicsBody& mover, const glm::vec3& at, glm::vec3& normal, float& depth,
                      const Neighbourhood* near = nullptr) const;
  // The live solids whose broadphase bounds touch the box the mover's centre may sweep in one move.
  void Gather(const PhysicsBody& mover, const glm::vec3& centreLo, const glm::vec3& centreHi, Neighbourhood& out) const;

  PhysicsWorld& owner;
  PresizedCollisionConfiguration config;
  PresizedDispatcher dispatcher;
  PresizedPairCache pairCache;
  btDbvtBroadphase broadphase;
  PresizedSolver solver;
  btDiscreteDynamicsWorld world;

  std::vector<PhysicsBody*> bodies;
  std::vector<PhysicsBody*> parked;  // bodies of disabled colliders, kept for their next enable
  std::vector<PhysicsBody*> pending;
  std::vector<ContactPair> prevPairs, curPairs;
  std::vector<ContactEvent> events;

 private:
  // Pairs of every sweepPath trigger with what its path since the last step crossed, as touching.
  void AddSweptPairs();
  // enterOnce: false when the event repeats an entry of this pass, or is an exit of one; records entries.
  bool FirstOfPass(const ContactEvent& e);
  // Everything a trigger's way from one pose to another crosses, into sweptHits_.
  void SweepWay(PhysicsBody& t, const glm::vec3& from, const glm::quat& fromRotation, const glm::vec3& to,
                const glm::quat& toRotation);
  // The next step's path of a trigger begins where its transform stands now (it may move again before
  // that step builds or refits the body).
  static void BeginPath(PhysicsBody& b);
  std::vector<PhysicsBody*> sweptHits_;  // scratch of SweepWay, reserved once
  std::vector<ContactEvent> tailEvents_;  // found by SweepTail, delivered after the next step

  void Build(PhysicsBody& b);
  void Unbuild(PhysicsBody& b);
  // A parked body enabled again: rebuilt if its kind or shape type changed meanwhile, else refitted.
  void Revive(PhysicsBody& b);
  // Takes the body into or out of the contacts and queries (see inWorld and live).
  void SetLive(PhysicsBody& b, bool live);
  void LeaveWorld(PhysicsBody& b);
  // Pairs of a proxy that starts taking part where it already stands: the broadphase itself looks
  // only when a proxy is created or moves beyond its bounds.
  void FindPairs(btBroadphaseProxy& proxy);
  // Fits the shape to the collider's fields and the scale; false when degenerate or invalid.
  bool FitShape(PhysicsBody& b, const glm::vec3& scale);
};

// Conversions between the engine's maths and Bullet's.
inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
