// Where UI elements land on the screen, for layout checks: boxes in screen pixels, overlap and containment
// with half a pixel of slack so edges that merely touch do not count.
#pragma once
#include <glm/glm.hpp>

#include "platform/ui/RectTransform.h"

namespace screen {

inline UiRect Rect(const RectTransform* r) {
  glm::vec3 c[4];
  r->GetWorldCorners(c);
  const glm::vec2 lo = glm::min(glm::vec2(c[0]), glm::vec2(c[2])), hi = glm::max(glm::vec2(c[0]), glm::vec2(c[2]));
  return {lo, hi - lo};
}

inline bool Overlap(const UiRect& a, const UiRect& b) {
  const glm::vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max(), b.max());
  return hi.x - lo.x > 0.5f && hi.y - lo.y > 0.5f;
}

inline bool Inside(const UiRect& inner, const UiRect& outer) {
  return inner.min.x >= outer.min.x - 0.5f && inner.min.y >= outer.min.y - 0.5f &&
         inner.max().x <= outer.max().x + 0.5f && inner.max().y <= outer.max().y + 0.5f;
}

}  // namespace screen
