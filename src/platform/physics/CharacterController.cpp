// Character controller: an upright capsule grown by its skin width, moved by convex sweeps.
//
// One move: push out of anything overlapping the skin; walk the horizontal part along the ground
// with collide and slide (walls steeper than the slope limit, or touched higher than the step
// offset, are slid along, never climbed); if a wall stopped the walk, try the same walk lifted by
// the step offset and keep it when it lands on walkable ground no higher than the step offset;
// then the vertical part: rise, or fall and keep to the ground within the step offset (or what
// the slope limit allows for this walk), so walking down ramps and steps does not bounce.
#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/ControllerHit.h"
#include "platform/physics/PhysicsWorld.h"

GAME_REGISTER_COMPONENT(CharacterController);

namespace {
constexpr int kMaxSlides = 4;
constexpr float kBackOff = 0.002f;     // a sweep stops this far short of its hit, so the next starts clear
constexpr float kMinMove = 1e-5f;
constexpr float kGroundProbe = 0.01f;  // ground this close below counts as stood on
constexpr float kMaxFallSpeed = 50.f;
constexpr int kMaxHits = 16;
// How far a push out of overlaps may carry the capsule before its walk, as the move's neighbourhood is
// gathered: a push that goes further only makes the move's queries walk the broadphase tree themselves.
constexpr float kPushReach = 0.25f;
const glm::vec3 kUp{0.f, 1.f, 0.f};

struct HitRecord {
  Collider* collider;
  glm::vec3 point, normal, moveDirection;
  float moveLength;
};

// The colliders one move ran into, each once, in the order met.
struct HitList {
  HitRecord items[kMaxHits];
  int count = 0;
  void Add(const SweepResult& r, const glm::vec3& dir, float travelled) {
    if (!r.body) return;
    for (int i = 0; i < count; ++i)
      if (items[i].collider == r.body->collider) return;
    if (count < kMaxHits) items[count++] = {r.body->collider, r.point, r.normal, dir, travelled};
  }
  void Append(const HitList& o) {
    for (int i = 0; i < o.count; ++i) {
      bool seen = false;
      for (int j = 0; j < count && !seen; ++j) seen = items[j].collider == o.items[i].collider;
      if (!seen && count < kMaxHits) items[count++] = o.items[i];
    }
  }
};

float HorizontalDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

struct Mover {
  const BulletWorld& bw;
  const PhysicsBody& body;
  float cosSlope;
  float stepOffset;
  float footBelowCentre;  // centre to the lowest point of the capsule grown by the skin: the ground it rests on
  CollisionFlags flags = CollisionFlags::None;
  Neighbourhood near;

  bool Sweep(const glm::vec3& from, const glm::vec3& to, SweepResult& r) const {
    return bw.Sweep(body, from, to, CollisionGroup::Solid, r, &near);
  }

  // Ground it may stand on: gentle enough, and met no higher than a step above the foot.
  bool Walkable(const SweepResult& r, const glm::vec3& centre) const {
    return r.normal.y >= cosSlope - 1e-4f && r.point.y - (centre.y - footBelowCentre) <= stepOffset + 1e-3f;
  }

  // Landing on the edge of a ledge, the capsule's contact normal leans out over the edge; what
  // counts is the surface just past the contact. Gives that surface's normal when it is walkable.
  bool WalkableLanding(const SweepResult& r, const glm::vec3& centre, glm::vec3& surface) const {
    surface = r.normal;
    if (r.point.y - (centre.y - footBelowCentre) > stepOffset + 1e-3f) return false;
    if (r.normal.y >= cosSlope - 1e-4f) return true;
    glm::vec3 out(r.point.x - centre.x, 0.f, r.point.z - centre.z);
    const float len = glm::length(out);
    if (len < 1e-4f) return false;
    out /= len;
    const glm::vec3 probe = r.point + out * 0.01f;
    glm::vec3 n;
    if (!bw.Ray(body, probe + kUp * 0.05f, probe - kUp * 0.05f, n, &near) || n.y < cosSlope - 1e-4f) return false;
    surface = n;
    return true;
  }

  // Collide and slide. The side pass treats what is not walkable as an upright wall, so sliding
  // along it never climbs. Returns where the capsule ends; `blocked` when a wall took motion.
  glm::vec3 Slide(glm::vec3 pos, const glm::vec3& motion, bool sidePass, HitList& hits, bool& blocked) {
    glm::vec3 remaining = motion;
    const float total = glm::length(motion);
    if (total < kMinMove) return pos;
    const glm::vec3 moveDir = motion / total;
    glm::vec3 planes[kMaxSlides];
    int planeCount = 0;
    float travelled = 0.f;
    for (int it = 0; it < kMaxSlides; ++it) {
      const float len = glm::length(remaining);
      if (len < kMinMove) break;
      const glm::vec3 dir = remaining / len;
      SweepResult r;
      if (!Sweep(pos, pos + remaining, r)) {
        pos += remaining;
        break;
      }
      const float advance = std::max(0.f, r.fraction * len - kBackOff);
      pos += dir * advance;
      travelled += advance;
      hits.Add(r, moveDir, travelled);
      glm::vec3 n = r.normal;
      if (sidePass) {
        if (!Walkable(r, pos)) {
          blocked = true;
          flags = flags | CollisionFlags::Sides;
          const glm::vec3 flat(n.x, 0.f, n.z);
          const float fl = glm::length(flat);
          if (fl > 1e-4f) n = flat / fl;
        }
      } else {
        if (n.y > 0.f) flags = flags | CollisionFlags::Below;
        if (n.y < 0.f) flags = flags | CollisionFlags::Above;
      }
      remaining = dir * (len - advance);
      remaining -= n * glm::dot(remaining, n);
      // In a corner the motion runs along the crease of the two planes, or stops.
      for (int k = 0; k < planeCount; ++k) {
        if (glm::dot(remaining, planes[k]) >= -1e-6f) continue;
        glm::vec3 crease = glm::cross(planes[k], n);
        const float cl = glm::length(crease);
        if (cl < 1e-4f) {
          remaining = glm::vec3(0.f);
          break;
        }
        crease /= cl;
        remaining = crease * glm::dot(remaining, crease);
        for (int m = 0; m < planeCount; ++m)
          if (m != k && glm::dot(remaining, planes[m]) < -1e-6f) remaining = glm::vec3(0.f);
        break;
      }
      if (planeCount < kMaxSlides) planes[planeCount++] = n;
      if (glm::dot(remaining, motion) <= 0.f) break;  // never back against the wanted motion
    }
    return pos;
  }
};

bool Live(const Collider* c) { return c && c->IsAlive() && c->isActiveAndEnabled(); }
}  // namespace

ColliderShape CharacterController::LocalShape() const {
  ColliderShape s;
  s.type = ColliderShape::Type::Capsule;
  s.radius = radius;
  s.height = height;
  s.direction = 1;
  return s;
}

void CharacterController::Reflect(FieldVisitor& v) {
  Visit(v, "center", center);
  Visit(v, "radius", radius, AtLeast(0));
  Visit(v, "height", height, AtLeast(0));
  Visit(v, "slopeLimit", slopeLimit, Range(0, 90));
  Visit(v, "stepOffset", stepOffset, AtLeast(0));
  Visit(v, "skinWidth", skinWidth, AtLeast(0));
  Visit(v, "minMoveDistance", minMoveDistance, AtLeast(0));
  Visit(v, "layer", layer, Range(0, 31));
}

void CharacterController::OnDisable() {
  Collider::OnDisable();
  // Re-enabled later (a level restart puts it elsewhere): it starts from rest, airborne.
  move_.grounded = false;
  move_.verticalSpeed = 0.f;
  move_.velocity = glm::vec3(0.f);
}

bool CharacterController::SimpleMove(const glm::vec3& speed) {
  Move(glm::vec3(speed.x, 0.f, speed.z) * Time::deltaTime);
  return isGrounded();
}

CollisionFlags CharacterController::Move(const glm::vec3& motionIn) {
  ControllerRuntime& st = move_;
  st.flags = CollisionFlags::None;
  PhysicsBody* body = runtime_.body;
  if (!isActiveAndEnabled() || !body || !runtime_.world) return CollisionFlags::None;
  if (!Math::IsFinite(motionIn)) {
    if (!(runtime_.loggedProblems & Problem::Motion))
      Log::Write("PHYSICS: CharacterController on '%s' was asked to move by a non-finite motion; the move is ignored",
                 gameObject().name.c_str());
    runtime_.loggedProblems |= Problem::Motion;
    return CollisionFlags::None;
  }
  if (minMoveDistance > 0 && glm::length(motionIn) < minMoveDistance) return CollisionFlags::None;
  BulletWorld& bw = runtime_.world->bullet();
  bw.FlushPending();
  bw.FollowIfChanged(*body);  // teleported or edited since the last move
  if (!body->shapeValid || !body->live) return CollisionFlags::None;

  const float dt = Time::deltaTime;
  if (Time::frameCount != st.gravityFrame) {
    st.gravityFrame = Time::frameCount;
    if (!st.grounded)
      st.verticalSpeed = std::max(st.verticalSpeed + runtime_.world->gravity().y * dt, -kMaxFallSpeed);
  }
  glm::vec3 motion = motionIn;
  motion.y += st.verticalSpeed * dt;

  const float slope = std::clamp(Math::IsFinite(glm::vec3(slopeLimit)) ? slopeLimit : 45.f, 0.f, 89.9f);
  const float step = std::isfinite(stepOffset) ? std::max(stepOffset, 0.f) : 0.f;
  Mover m{bw, *body, std::cos(slope * Math::kDeg2Rad), step, body->halfHeight + body->radius + body->skin,
          CollisionFlags::None, {}};

  const glm::vec3 start = body->origin;
  glm::vec3 pos = start;
  {
    // Every place this move may put the capsule's centre: the walk (on ground as steep as the slope limit
    // allows), a step up, the fall or the keeping to the ground, after a push out of overlaps.
    const float walk = glm::length(glm::vec2(motion.x, motion.z));
    const float slopeDrop = walk * std::tan(slope * Math::kDeg2Rad);
    const float across = walk + kPushReach;
    const float up = std::max(motion.y, 0.f) + step + slopeDrop + kPushReach;
    const float down = std::max(-motion.y, 0.f) + std::max(step, slopeDrop) + slopeDrop + kGroundProbe + kPushReach;
    bw.Gather(*body, start - glm::vec3(across, down, across), start + glm::vec3(across, up, across), m.near);
  }
  // Out of anything closer than the skin: a body pushed in, a tween that moved us into a wall.
  for (int i = 0; i < 4; ++i) {
    glm::vec3 n;
    float depth;
    if (!bw.DeepestOverlap(*body, pos, n, depth, &m.near) || depth < 1e-4f) break;
    pos += n * (depth + kBackOff);
  }

  const bool wasGrounded = st.grounded;
  const glm::vec3 horizontal(motion.x, 0.f, motion.z);
  const float hLen = glm::length(horizontal);
  const float vertical = motion.y;
  bool grounded = false;
  bool stepped = false;
  glm::vec3 groundNormal = kUp;
  HitList hits;

  if (hLen > kMinMove) {
    // On the ground the walk follows the ground's plane, keeping its horizontal length.
    glm::vec3 side = horizontal;
    if (wasGrounded && vertical <= 0 && st.groundNormal.y > 1e-3f)
      side.y = -(st.groundNormal.x * horizontal.x + st.groundNormal.z * horizontal.z) / st.groundNormal.y;
    bool blocked = false;
    HitList sideHits;
    glm::vec3 walked = m.Slide(pos, side, true, sideHits, blocked);
    if (blocked && wasGrounded && step > 0 && vertical <= 0) {
      SweepResult r;
      float rise = step;
      if (m.Sweep(pos, pos + kUp * rise, r)) rise = std::max(0.f, r.fraction * rise - kBackOff);
      if (rise > 1e-3f) {
        const CollisionFlags before = m.flags;
        HitList stepHits;
        bool blockedHigh = false;
        const glm::vec3 high = m.Slide(pos + kUp * rise, horizontal, true, stepHits, blockedHigh);
        const float drop = rise + kGroundProbe;
        SweepResult land;
        bool accepted = false;
        glm::vec3 surface;
        // The ledge is judged from where the walk began: its top no higher than a step.
        if (m.Sweep(high, high - kUp * drop, land) && land.point.y - (pos.y - m.footBelowCentre) <= step + 1e-3f &&
            m.WalkableLanding(land, high - kUp * (land.fraction * drop), surface)) {
          const glm::vec3 landed = high - kUp * std::max(0.f, land.fraction * drop - kBackOff);
          if (landed.y - pos.y <= step + 1e-3f &&
              HorizontalDistance(landed, pos) > HorizontalDistance(walked, pos) + 1e-4f) {
            accepted = true;
            stepHits.Add(land, -kUp, land.fraction * drop);
            walked = landed;
            stepped = grounded = true;
            groundNormal = surface;
            hits.Append(stepHits);
          }
        }
        if (!accepted) m.flags = before | CollisionFlags::Sides;
      }
    }
    if (!stepped) hits.Append(sideHits);
    pos = walked;
  }

  if (stepped) {
    m.flags = m.flags | CollisionFlags::Below;
  } else if (vertical > 0) {
    bool unused = false;
    HitList upHits;
    pos = m.Slide(pos, kUp * vertical, false, upHits, unused);
    hits.Append(upHits);
    if (Has(m.flags, CollisionFlags::Above)) st.verticalSpeed = std::min(st.verticalSpeed, 0.f);
  } else {
    const float fall = -vertical;
    // Keeping to the ground: as far down as a step, or as the steepest walkable slope drops over
    // this walk, whichever is more.
    const float keep = (wasGrounded && motionIn.y <= 0) ? std::max(step, hLen * std::tan(slope * Math::kDeg2Rad)) : 0.f;
    const float reach = fall + keep + kGroundProbe;
    SweepResult r;
    if (m.Sweep(pos, pos - kUp * reach, r)) {
      const float d = r.fraction * reach;
      glm::vec3 surface;
      if (m.WalkableLanding(r, pos - kUp * d, surface)) {
        pos -= kUp * std::max(0.f, d - kBackOff);
        grounded = true;
        groundNormal = surface;
        m.flags = m.flags | CollisionFlags::Below;
        hits.Add(r, -kUp, d);
      } else if (fall > kMinMove) {
        // Too steep to stand on: slide down it by the fall alone.
        bool unused = false;
        HitList downHits;
        pos = m.Slide(pos, -kUp * fall, false, downHits, unused);
        hits.Append(downHits);
      }
    } else {
      pos -= kUp * fall;
    }
  }

  // Write the pose, then tell this object's components what was hit.
  Transform& t = transform();
  t.SetPosition(t.position() + (pos - start));
  bw.SetPose(*body, pos, glm::quat(1.f, 0.f, 0.f, 0.f));
  body->syncedVersion = t.worldVersion();
  st.velocity = dt > 0 ? (pos - start) / dt : glm::vec3(0.f);
  st.grounded = grounded;
  st.groundNormal = grounded ? groundNormal : kUp;
  if (grounded) st.verticalSpeed = 0.f;
  st.flags = m.flags;

  for (int i = 0; i < hits.count; ++i) {
    const HitRecord& h = hits.items[i];
    ControllerHit hit;
    hit.controller = this;
    hit.collider = h.collider;
    hit.gameObject = &h.collider->gameObject();
    hit.point = h.point;
    hit.normal = h.normal;
    hit.moveDirection = h.moveDirection;
    hit.moveLength = h.moveLength;
    GameObject& go = gameObject();
    for (size_t k = 0; k < go.components().size(); ++k) {
      if (!Live(this) || !Live(h.collider)) break;
      Component* c = go.components()[k].get();
      if (c->isActiveAndEnabled()) c->OnControllerColliderHit(hit);
    }
  }
  return st.flags;
}
