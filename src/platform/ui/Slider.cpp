// Slider value, fill placement and dragging.
#include "platform/ui/Slider.h"

#include "platform/core/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

// Holds a number and mirrors it in the anchors of a fill and a handle. Presses and drags become a
// fraction of the track, which SetNormalizedValue turns into a value for SetValue. That stores it,
// updates the visuals and then notifies, so listeners see the finished state.
GAME_REGISTER_COMPONENT(Slider)

float Slider::Clamp(float v) const {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0.f;
  // A reversed range works too: minValue 10, maxValue 0 and value 2.5 give -7.5 / -10 = 0.75.
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamp(v);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  const float c = Clamp(v);
  // Compared after clamping, so dragging on past an end does not notify again.
  if (c == value_) return;
  SetValueWithoutNotify(c);
  onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  if (RectTransform* f = fillRect.Get()) {
    if (f->anchorMin != glm::vec2(0.f, 0.f) || f->anchorMax != glm::vec2(t, 1.f)) f->SetAnchors({0.f, 0.f}, {t, 1.f});
  }
  if (RectTransform* h = handleRect.Get()) {
    if (h->anchorMin != glm::vec2(t, 0.f) || h->anchorMax != glm::vec2(t, 1.f)) h->SetAnchors({t, 0.f}, {t, 1.f});
  }
}

void Slider::SetFromPointer(glm::vec2 screen) {
  // The track is the fill's parent (the area the fill spans), else the slider itself.
  const RectTransform* track = nullptr;
  if (RectTransform* f = fillRect.Get()) track = f->parentRect();
  if (!track) track = gameObject().GetComponent<RectTransform>();
  if (!track) return;
  const UiRect r = track->rect();
  if (r.size.x <= 0.f) return;
  // With a track starting at -100 and 200 wide, a pointer at local x 50 gives 150 / 200 = 0.75.
  SetNormalizedValue(std::clamp((track->ScreenToLocal(screen).x - r.min.x) / r.size.x, 0.f, 1.f));
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (IsInteractable() && isPressed()) SetFromPointer(e.position);
}
