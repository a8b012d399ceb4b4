// The rectangle of a UI object: anchors into its parent's rectangle, a pivot, a size and an anchored position.
#pragma once
#include <glm/glm.hpp>

#include "platform/ui/UiComponent.h"

// A rectangle in some local space: min corner and size.
struct UiRect {
  glm::vec2 min{0.f};
  glm::vec2 size{0.f};
  glm::vec2 max() const { return min + size; }
  glm::vec2 center() const { return min + size * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

// Sits on the same object as the Transform it drives. The Transform's local position is where the
// pivot lands in the parent's space; anchoredPosition is that point measured from the anchor
// reference (the anchors' point under the pivot), so it survives a resize of the parent.
// Moving the Transform directly (SetPosition, a tween) is picked up as a new anchored position.
// Units: canvas units (1080 x 1920 reference); world space of a canvas is screen pixels, y up.
class RectTransform : public UiComponent {
  GAME_COMPONENT(RectTransform)

 public:
  RectTransform() : UiComponent(kUiRect) {}

  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 sizeDelta{100.f, 100.f};

  void Reflect(FieldVisitor& v) override {
    Visit(v, "anchorMin", anchorMin);
    Visit(v, "anchorMax", anchorMax);
    Visit(v, "pivot", pivot);
    Visit(v, "anchoredPosition", anchoredPosition_);
    Visit(v, "sizeDelta", sizeDelta);
  }
  void Awake() override { Sync(); }

  glm::vec2 anchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 p);
  // The anchors change; the anchored position is kept (the rectangle moves with the anchors).
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  void SetSizeWithCurrentAnchors(glm::vec2 size);  // sizeDelta so that rect().size == size

  // Own rectangle in own local space (the pivot at the origin).
  UiRect rect() const;
  glm::vec2 size() const;
  // Bottom-left, top-left, top-right, bottom-right, in world space (screen pixels under a canvas).
  void GetWorldCorners(glm::vec3 (&corners)[4]) const;
  // Whether a screen point lies inside the rectangle, rotation and scale included.
  bool ContainsScreenPoint(glm::vec2 screen) const;
  // A screen point in this rectangle's local space (pivot at the origin).
  glm::vec2 ScreenToLocal(glm::vec2 screen) const;

  // Makes the Transform agree with the anchored position under the parent's current rectangle.
  // The canvas calls it every layout pass; setters call it at once.
  void Sync();
  RectTransform* parentRect() const;

 private:
  glm::vec2 AnchorReference(const RectTransform* parent) const;

  glm::vec2 anchoredPosition_{0.f};
  glm::vec2 lastRef_{0.f};    // anchor reference the Transform was last placed from
  glm::vec2 lastLocal_{0.f};  // local position last written; a difference means someone moved it
  bool synced_ = false;
};
