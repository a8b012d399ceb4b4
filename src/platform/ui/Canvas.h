// A screen-space canvas: scales a 1080 x 1920 reference layout to the window, lays out its subtree in
// hierarchy order (children after their parent, later siblings on top) and finds what a pointer hits.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/FieldVisitor.h"
#include "platform/ui/UiComponent.h"

class Graphic;
class UiMesh;

// Screen edges hidden by notches or rounded corners, in pixels.
struct SafeInsets {
  float left = 0.f, right = 0.f, top = 0.f, bottom = 0.f;
};

class Canvas : public UiComponent {
  GAME_COMPONENT(Canvas)

 public:
  Canvas() : UiComponent(kUiCanvas) {}

  glm::vec2 referenceResolution{1080.f, 1920.f};
  // 0 scales by width, 1 by height, between them a geometric blend of the two.
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;  // higher draws later and is hit first

  void Reflect(FieldVisitor& v) override {
    Visit(v, "referenceResolution", referenceResolution);
    Visit(v, "matchWidthOrHeight", matchWidthOrHeight, Range(0, 1));
    Visit(v, "sortingOrder", sortingOrder);
  }

  // The window every canvas covers (the app sets it on start and on every resize; default 1080 x 1920).
  static void SetScreen(int widthPx, int heightPx, SafeInsets insets = {});
  static glm::vec2 ScreenSize();
  static SafeInsets ScreenSafeInsets();
  // Enabled canvases, lowest sortingOrder first (the order they draw in).
  static const std::vector<Canvas*>& All();
  // Lays out every enabled canvas (headless frames, and before a pointer is routed).
  static void UpdateAllLayouts();

  float scaleFactor() const;
  // Places the root at the screen, runs safe areas, grids and anchors top-down, refreshes control
  // looks, and records the graphics in draw order.
  void UpdateLayout();
  // Appends this canvas's graphics as laid out by the last UpdateLayout.
  void BuildMesh(UiMesh& mesh);

  struct Drawn {
    Graphic* graphic;
    float alpha;   // product of the CanvasGroups above
    bool blocks;   // no CanvasGroup above lets pointers through
  };
  const std::vector<Drawn>& drawList() const { return drawList_; }
  // The top-most graphic that takes pointers at a screen point, per the last layout; null when none.
  Graphic* Raycast(glm::vec2 screen) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Walk(Transform& t, float alpha, bool groupsAllow, bool blocks);
  std::vector<Drawn> drawList_;
};
