// Transforms: world matrices are cached and recomputed lazily after any change up the chain.
#include "platform/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

// The local position, rotation and scale are the real state; the world matrix is a cache built
// from them on demand. Pose setters write local values, converting world input through the parent,
// and end in MarkDirty, which flags the subtree and raises version_. Reading localToWorldMatrix
// cleans the parents first, then this transform. rotation() and lossyScale() bypass the cache and
// walk up the chain. SetParent saves the world pose, relinks, marks the subtree and informs the
// GameObject last.
void Transform::MarkDirty() {
  // Invariant: every descendant of a dirty transform is dirty (a clean descendant would have made
  // its ancestors clean when it computed), so the walk may stop at the first dirty one.
  if (dirty_) return;
  dirty_ = true;
  ++version_;
  for (Transform* c : children_) c->MarkDirty();
}

uint32_t Transform::worldVersion() const {
  // Cleaning the cache first makes the next change count. MarkDirty does not raise the version of
  // a dirty transform, so without this read a caller could store a number that later moves leave
  // unchanged.
  localToWorldMatrix();
  return version_;
}

const glm::mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    // Applied right to left: scale, then rotation, then translation.
    glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.f), localScale_);
    // The recursion leaves each ancestor clean before this one, which is the invariant MarkDirty
    // relies on.
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  // Normalizing on every store keeps rounding from building up over repeated Rotate calls.
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  localPosition_ = p;
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const { return Math::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(Math::Euler(d)); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

glm::quat Transform::rotation() const {
  glm::quat q = localRotation_;
  // Each parent multiplies on the left, so its turn applies after the child's. Built from
  // rotations alone, the result carries no scale from the matrices.
  for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

// Multiplies axis by axis and ignores rotation between levels. A child turned 90 degrees about up
// under a parent scaled (2, 1, 1) still reads (2, 1, 1), though its own z axis is the one
// stretched.
glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::SetPosition(const glm::vec3& p) {
  // Inverting the parent's matrix needs a nonzero scale on every axis up the chain.
  SetLocalPosition(parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.f)) : p);
}

void Transform::SetRotation(const glm::quat& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

// Writes both parts before marking, so the subtree is walked once and version_ rises by at most
// one.
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  if (parent_) {
    localPosition_ = glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.f));
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
  } else {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
  }
  MarkDirty();
}

glm::vec3 Transform::eulerAngles() const { return Math::EulerAngles(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(Math::Euler(d)); }
glm::vec3 Transform::forward() const { return rotation() * Math::kForward; }
glm::vec3 Transform::right() const { return rotation() * Math::kRight; }
glm::vec3 Transform::up() const { return rotation() * Math::kUp; }
void Transform::SetForward(const glm::vec3& f) { SetRotation(Math::LookRotation(f, Math::kUp)); }

void Transform::Rotate(const glm::vec3& euler, Space space) {
  const glm::quat r = Math::Euler(euler);
  // Multiplying on the right turns about the transform's own axes, on the left about the world's.
  if (space == Space::Self) SetLocalRotation(localRotation_ * r);
  else SetRotation(r * rotation());
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
  const glm::quat r = Math::AngleAxis(degrees, axis);
  if (space == Space::Self) SetLocalRotation(localRotation_ * r);
  else SetRotation(r * rotation());
}

void Transform::Translate(const glm::vec3& d, Space space) {
  // In Self space the offset is only rotated, so the distance moved does not depend on scale.
  SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}

void Transform::LookAt(const glm::vec3& p, const glm::vec3& up) {
  const glm::vec3 f = p - position();
  // A point at the transform's own position gives no direction, so the rotation is left alone.
  if (glm::length(f) > Math::kEpsilon) SetRotation(Math::LookRotation(f, up));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const { return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.f)); }
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
// A w of 0 drops the translation but keeps scale. At (5, 0, 0) with scale 2 and no rotation, (1,
// 0, 0) becomes 7 along x as a point, 2 as a vector and 1 as a direction.
glm::vec3 Transform::TransformVector(const glm::vec3& v) const { return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.f)); }

// Only unlinks: it neither marks the cache dirty nor updates the scene's roots, which is left to
// the caller.
void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // A cycle would make every upward walk endless. IsChildOf counts the transform itself, so
  // parenting to itself is caught too.
  GAME_ASSERT(!newParent || !newParent->IsChildOf(this), "SetParent would make a transform its own ancestor");
  // The world pose and active state must be read before the links change, while the old chain is
  // still in place.
  const glm::vec3 wp = position();
  const glm::quat wr = rotation();
  const glm::vec3 ws = lossyScale();
  const bool wasActive = gameObject_->activeInHierarchy();
  DetachFromParent();
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  dirty_ = false;  // force the walk below to reach every descendant
  MarkDirty();
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(wp, 1.f));
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
      const glm::vec3 ps = parent_->lossyScale();
      // A world scale of 6 under a parent scale of 2 is stored as 3; an axis the parent flattens
      // to 0 is stored as 0.
      localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
    dirty_ = false;
    MarkDirty();
  }
  gameObject_->OnParentChanged(wasActive);
}

size_t Transform::GetSiblingIndex() const {
  if (!parent_) return gameObject_->RootIndex();
  auto& sib = parent_->children_;
  return static_cast<size_t>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// The index counts positions after removal: moving A to 1 in [A, B, C] gives [B, A, C]. Larger
// values are cut to the end, as SetAsLastSibling uses; a root is left where it is.
void Transform::SetSiblingIndex(size_t index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  index = std::min(index, sib.size());
  sib.insert(sib.begin() + static_cast<long>(index), this);
}
void Transform::SetAsLastSibling() { SetSiblingIndex(SIZE_MAX); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

// Follows a path such as "arm/hand" one direct child at a time. The first child with a matching
// name is taken with no return to a later namesake; an empty path gives this transform and a
// missing name gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject().name == head) {
        next = c;
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}
