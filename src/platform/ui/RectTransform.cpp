// Rectangles from anchors, and the two-way link between anchored position and Transform position.
#include "platform/ui/RectTransform.h"

#include "platform/core/ComponentRegistry.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

GAME_REGISTER_COMPONENT(RectTransform)

RectTransform* RectTransform::parentRect() const {
  const Transform* p = transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

glm::vec2 RectTransform::size() const {
  const RectTransform* p = parentRect();
  if (!p) return sizeDelta;
  return (anchorMax - anchorMin) * p->size() + sizeDelta;
}

UiRect RectTransform::rect() const {
  const glm::vec2 s = size();
  return UiRect{-pivot * s, s};
}

glm::vec2 RectTransform::AnchorReference(const RectTransform* parent) const {
  const UiRect pr = parent->rect();
  const glm::vec2 lo = pr.min + anchorMin * pr.size;
  const glm::vec2 hi = pr.min + anchorMax * pr.size;
  return lo + (hi - lo) * pivot;
}

glm::vec2 RectTransform::anchoredPosition() const {
  const glm::vec3& local = transform().localPosition();
  if (synced_ && (local.x != lastLocal_.x || local.y != lastLocal_.y)) return glm::vec2(local) - lastRef_;
  return anchoredPosition_;
}

void RectTransform::Sync() {
  const RectTransform* p = parentRect();
  // A root rectangle (a canvas) is placed by its owner, not by anchors.
  if (!p) return;
  Transform& t = transform();
  const glm::vec3 local = t.localPosition();
  if (synced_ && (local.x != lastLocal_.x || local.y != lastLocal_.y)) anchoredPosition_ = glm::vec2(local) - lastRef_;
  const glm::vec2 ref = AnchorReference(p);
  const glm::vec2 target = ref + anchoredPosition_;
  if (!synced_ || target.x != local.x || target.y != local.y) t.SetLocalPosition(glm::vec3(target, local.z));
  lastRef_ = ref;
  lastLocal_ = target;
  synced_ = true;
}

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
  Sync();  // first adopt any direct Transform move, so it is not mistaken for one afterwards
  anchoredPosition_ = p;
  Sync();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  Sync();
  anchorMin = min;
  anchorMax = max;
  Sync();
}

void RectTransform::SetSizeWithCurrentAnchors(glm::vec2 s) {
  const RectTransform* p = parentRect();
  const glm::vec2 parentSize = p ? p->size() : glm::vec2(0.f);
  sizeDelta = s - (anchorMax - anchorMin) * parentSize;
  Sync();
}

void RectTransform::GetWorldCorners(glm::vec3 (&c)[4]) const {
  const UiRect r = rect();
  const glm::mat4& m = transform().localToWorldMatrix();
  const glm::vec2 lo = r.min, hi = r.max();
  c[0] = glm::vec3(m * glm::vec4(lo.x, lo.y, 0.f, 1.f));
  c[1] = glm::vec3(m * glm::vec4(lo.x, hi.y, 0.f, 1.f));
  c[2] = glm::vec3(m * glm::vec4(hi.x, hi.y, 0.f, 1.f));
  c[3] = glm::vec3(m * glm::vec4(hi.x, lo.y, 0.f, 1.f));
}

glm::vec2 RectTransform::ScreenToLocal(glm::vec2 screen) const {
  // UI transforms are affine in the screen plane: invert the 2D part only, so a flat rectangle with
  // zero z scale still maps points.
  const glm::mat4& m = transform().localToWorldMatrix();
  const glm::mat2 a{glm::vec2(m[0]), glm::vec2(m[1])};
  const float det = a[0][0] * a[1][1] - a[1][0] * a[0][1];
  if (det == 0.f) return glm::vec2(1e30f);
  return glm::inverse(a) * (screen - glm::vec2(m[3]));
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const { return rect().Contains(ScreenToLocal(screen)); }
