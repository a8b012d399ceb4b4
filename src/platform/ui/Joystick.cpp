// Joystick geometry, dead zone, release notification and device input.
#include "platform/ui/Joystick.h"

#include "platform/core/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

GAME_REGISTER_COMPONENT(Joystick)

namespace {
std::vector<Joystick*>& Registry() {
  static std::vector<Joystick*> r;
  return r;
}
float Snap(float v) { return v > 0.f ? 1.f : v < 0.f ? -1.f : 0.f; }
}  // namespace

const std::vector<Joystick*>& Joystick::All() { return Registry(); }

void Joystick::OnEnable() { Registry().push_back(this); }

void Joystick::OnDisable() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  // A panel hidden under a finger (the level ended while it steered): the stick lets go silently, since
  // nothing was released on purpose, but it looks as after a release, so the next time the panel shows
  // it does not come back drawn where the old finger was.
  fingerId_ = kNoFinger;
  deviceHeld_ = false;
  ResetToRest();
}

void Joystick::Start() {
  if (RectTransform* b = background.Get()) {
    restPosition_ = b->anchoredPosition();
    restKnown_ = true;
    if (floating && hideOnRelease) b->gameObject().SetActive(false);
  }
}

float Joystick::Horizontal() const { return snapX ? Snap(input_.x) : input_.x; }
float Joystick::Vertical() const { return snapY ? Snap(input_.y) : input_.y; }

glm::vec2 Joystick::Shape(glm::vec2 raw, float zone) const {
  if (axisOptions == AxisOptions::Horizontal) raw.y = 0.f;
  if (axisOptions == AxisOptions::Vertical) raw.x = 0.f;
  const float m = glm::length(raw);
  if (m <= zone || m <= 0.f) return glm::vec2(0.f);
  const float scaled = std::min(1.f, (m - zone) / (1.f - zone));
  return raw / m * scaled;
}

void Joystick::OnPointerDown(const PointerEventData& e) {
  if (fingerId_ != kNoFinger) return;  // one finger steers; others on the area are ignored
  fingerId_ = e.pointerId;
  if (RectTransform* b = background.Get()) {
    if (!restKnown_) {
      restPosition_ = b->anchoredPosition();
      restKnown_ = true;
    }
    if (floating) {
      // World space under a canvas is screen pixels, so the finger's point is the new centre.
      b->gameObject().SetActive(true);
      b->transform().SetPosition(glm::vec3(e.position, b->transform().position().z));
      b->Sync();
    }
  }
  OnDrag(e);
}

void Joystick::OnDrag(const PointerEventData& e) {
  if (e.pointerId != fingerId_) return;
  RectTransform* b = background.Get();
  if (!b) return;
  // The background's radius in screen pixels (its size in canvas units times the canvas scale).
  const glm::vec3 centre = b->transform().position();
  const glm::vec2 sizePx = b->size() * glm::vec2(b->transform().lossyScale());
  const float radius = 0.5f * std::max(1e-3f, std::min(sizePx.x, sizePx.y));
  const glm::vec2 raw = (e.position - glm::vec2(centre)) / radius;
  input_ = Shape(raw, deadZone);
  if (RectTransform* h = handle.Get()) {
    glm::vec2 shown = raw;
    if (axisOptions == AxisOptions::Horizontal) shown.y = 0.f;
    if (axisOptions == AxisOptions::Vertical) shown.x = 0.f;
    const float m = glm::length(shown);
    if (m > 1.f) shown /= m;
    // Handle offset in the background's own units.
    h->SetAnchoredPosition(shown * (0.5f * std::min(b->size().x, b->size().y)) * handleRange);
  }
}

void Joystick::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId != fingerId_) return;
  fingerId_ = kNoFinger;
  Release();
}

void Joystick::Release() {
  // Listeners read the axes as they were at the release; only then do they return to zero.
  if (PointerUpAction.HasHandlers()) PointerUpAction.Raise();
  ResetToRest();
}

void Joystick::ResetToRest() {
  input_ = glm::vec2(0.f);
  if (RectTransform* h = handle.Get()) h->SetAnchoredPosition(glm::vec2(0.f));
  if (RectTransform* b = background.Get()) {
    if (floating && hideOnRelease) b->gameObject().SetActive(false);
    else if (restKnown_) b->SetAnchoredPosition(restPosition_);
  }
}

void Joystick::SetDeviceInput(glm::vec2 keys, glm::vec2 stick) {
  if (fingerId_ != kNoFinger) return;
  glm::vec2 v(0.f);
  if (keys != glm::vec2(0.f)) {
    v = Shape(glm::normalize(keys), 0.f);
  } else {
    v = Shape(glm::length(stick) > 1.f ? glm::normalize(stick) : stick, std::max(deadZone, stickDeadZone));
  }
  const bool held = v != glm::vec2(0.f);
  if (held) {
    deviceHeld_ = true;
    input_ = v;
  } else if (deviceHeld_) {
    deviceHeld_ = false;
    Release();
  }
}
