// A canvas: lays out its subtree in hierarchy order (children after their parent, later siblings on top).
// Screen space (the default) scales a 1080 x 1920 reference layout to the window and finds what a pointer
// hits. World space puts the root rectangle (its sizeDelta, in canvas units) at the canvas object's
// Transform, scaled to world units by that Transform's scale (0.01 makes 100 units one world unit), and is
// drawn with the 3D camera after the scene: bars and labels above characters. It takes no pointers.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/FieldVisitor.h"
#include "platform/ui/UiComponent.h"

class Graphic;
class Transform;
class UiMesh;

// Screen edges hidden by notches or rounded corners, in pixels.
struct SafeInsets {
  float left = 0.f, right = 0.f, top = 0.f, bottom = 0.f;
};

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
GAME_ENUM_NAMES(RenderMode, ScreenSpaceOverlay, WorldSpace);

class Canvas : public UiComponent {
  GAME_COMPONENT(Canvas)

 public:
  Canvas() : UiComponent(kUiCanvas) { drawList_.items.reserve(kDrawListStart); }
  // Graphics a canvas records without growing its list; a bigger canvas grows it once, on its first layout.
  static constexpr size_t kDrawListStart = 256;

  glm::vec2 referenceResolution{1080.f, 1920.f};
  // 0 scales by width, 1 by height, between them a geometric blend of the two.
  float matchWidthOrHeight = 0.5f;
  // Screen space: the least size, in reference units, the canvas may have. A window far from the
  // reference shape (landscape, a very tall phone) then scales the layout down instead of cutting
  // what does not fit; zero in a coordinate leaves it free.
  glm::vec2 minimumSize{0.f, 0.f};
  int sortingOrder = 0;  // higher draws later and is hit first
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // World space only. faceCamera turns the rectangle to the camera's own orientation whatever the
  // Transform's rotation (a bar stays level and readable while its character turns). depthTest hides
  // the canvas behind what stands in front of it; without it the canvas is drawn over the scene, as
  // players expect of health bars, nearer canvases over farther ones.
  bool faceCamera = true;
  bool depthTest = false;

  void Reflect(FieldVisitor& v) override {
    Visit(v, "referenceResolution", referenceResolution);
    Visit(v, "matchWidthOrHeight", matchWidthOrHeight, Range(0, 1));
    Visit(v, "minimumSize", minimumSize);
    Visit(v, "sortingOrder", sortingOrder);
    Visit(v, "renderMode", renderMode);
    Visit(v, "faceCamera", faceCamera);
    Visit(v, "depthTest", depthTest);
  }
  bool worldSpace() const { return renderMode == RenderMode::WorldSpace; }

  // The window every canvas covers (the app sets it on start and on every resize; default 1080 x 1920).
  static void SetScreen(int widthPx, int heightPx, SafeInsets insets = {});
  static glm::vec2 ScreenSize();
  static SafeInsets ScreenSafeInsets();
  // Enabled canvases, lowest sortingOrder first (the order they draw in).
  static const std::vector<Canvas*>& All();
  // Lays out every enabled canvas (headless frames, and before a pointer is routed).
  static void UpdateAllLayouts();

  float scaleFactor() const;
  // Places the root at the screen (screen space only; a world canvas stays where its Transform is), runs
  // safe areas, grids and anchors top-down, refreshes control looks, and records the graphics in draw order.
  void UpdateLayout();
  // Appends this canvas's graphics as laid out by the last UpdateLayout: in screen pixels for a screen
  // canvas, in the canvas's own plane (canvas units, the Transform's origin at 0) for a world canvas.
  // False when a world canvas cannot be placed (a zero scale) and added nothing.
  bool BuildMesh(UiMesh& mesh);
  // World space: canvas units to world space as drawn. With faceCamera the rotation is the camera's
  // (cameraToWorld's), else the Transform's own.
  glm::mat4 WorldMatrix(const glm::mat4& cameraToWorld) const;

  struct Drawn {
    Graphic* graphic;
    float alpha;   // product of the CanvasGroups above
    bool blocks;   // no CanvasGroup above lets pointers through
  };
  const std::vector<Drawn>& drawList() const { return drawList_.items; }
  // The top-most graphic that takes pointers at a screen point, per the last layout; null when none
  // (always for a world canvas).
  Graphic* Raycast(glm::vec2 screen) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Walk(Transform& t, float alpha, bool groupsAllow, bool blocks);
  // Copies keep the original's capacity: a canvas is copied from its template at level preparation and
  // first woken in play (a health bar with its enemy), and waking must not be when its list is made.
  struct DrawList {
    std::vector<Drawn> items;
    DrawList() = default;
    DrawList(const DrawList& o) : items(o.items) { items.reserve(o.items.capacity()); }
    DrawList& operator=(const DrawList& o) {
      if (this != &o) {
        items.reserve(o.items.capacity());
        items = o.items;
      }
      return *this;
    }
  };
  DrawList drawList_;
  // Numbers of this canvas's latest layout and the one before (0: none), from one count shared by all
  // canvases; a copy starts with none, so its graphics are new on screen.
  struct LayoutSerials {
    uint64_t latest = 0, previous = 0;
    LayoutSerials() = default;
    LayoutSerials(const LayoutSerials&) {}
    LayoutSerials& operator=(const LayoutSerials&) { return *this; }
  };
  LayoutSerials serials_;
  glm::mat4 toCanvas_{1.f};  // world canvas: world to canvas plane, for BuildMesh
};
