// Canvas scaling, the layout walk and raycasts.
#include "platform/ui/Canvas.h"

#include "platform/core/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiMesh.h"

// Keeps every enabled canvas in one shared list and flattens each one's subtree into a draw list
// that meshes and pointer hits both use. UpdateLayout fits a screen canvas to the window or leaves
// a world canvas where it stands, then Walk descends from the root, resolving groups and
// rectangles and recording graphics parent first. BuildMesh reads that list forwards and Raycast
// backwards, so what is drawn last is hit first. The list holds plain Graphic pointers, so both
// calls need a layout made since any graphic was destroyed.
GAME_REGISTER_COMPONENT(Canvas)

namespace {
glm::vec2 gScreen{1080.f, 1920.f};
uint64_t gLayouts = 0;
SafeInsets gInsets;
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> r = [] {
    std::vector<Canvas*> v;
    v.reserve(64);  // the screens and every bar of a room's enemies, enabled at once
    return v;
  }();
  return r;
}
}  // namespace

void Canvas::SetScreen(int w, int h, SafeInsets insets) {
  // At least one pixel each way: scaleFactor takes log2 of the size, and a zero would give minus
  // infinity.
  gScreen = glm::vec2(std::max(1, w), std::max(1, h));
  gInsets = insets;
}
glm::vec2 Canvas::ScreenSize() { return gScreen; }
SafeInsets Canvas::ScreenSafeInsets() { return gInsets; }

const std::vector<Canvas*>& Canvas::All() {
  // Insertion sort: stable, in place, and the list is tiny and nearly always sorted.
  auto& r = Registry();
  // Sorting at each call picks up a sortingOrder changed at run time. The comparison is strict, so
  // equal orders stay in the order they were enabled. Callers iterate the live list, so no canvas
  // may be enabled or disabled during the loop.
  for (size_t i = 1; i < r.size(); ++i)
    for (size_t j = i; j > 0 && r[j - 1]->sortingOrder > r[j]->sortingOrder; --j) std::swap(r[j - 1], r[j]);
  return r;
}

void Canvas::UpdateAllLayouts() {
  for (Canvas* c : All()) c->UpdateLayout();
}

void Canvas::Awake() {
  if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() { Registry().push_back(this); }

void Canvas::OnDisable() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

float Canvas::scaleFactor() const {
  if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f) return 1.f;
  // Blending logarithms lets opposite stretches cancel: a 2160 x 960 window against 1080 x 1920
  // gives 1 and -1, so at a match of 0.5 the scale is exactly 1.
  const float lw = std::log2(gScreen.x / referenceResolution.x);
  const float lh = std::log2(gScreen.y / referenceResolution.y);
  const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  float s = std::exp2(lw + (lh - lw) * m);
  // Caps the scale so that gScreen / s never falls below the minimum. A 1920 x 1080 window with
  // the default reference and match scales by 1; a minimum height of 1920 lowers that to 0.5625.
  if (minimumSize.x > 0.f) s = std::min(s, gScreen.x / minimumSize.x);
  if (minimumSize.y > 0.f) s = std::min(s, gScreen.y / minimumSize.y);
  return s;
}

void Canvas::UpdateLayout() {
  drawList_.items.clear();
  serials_.previous = serials_.latest;
  serials_.latest = ++gLayouts;
  RectTransform* root = gameObject().GetComponent<RectTransform>();
  if (!root || destroyRequested()) return;
  if (worldSpace()) {
    // Sized by its own rectangle and placed by whoever moves its Transform.
    Walk(transform(), 1.f, true, true);
    return;
  }
  const float s = scaleFactor();
  root->anchorMin = root->anchorMax = root->pivot = glm::vec2(0.5f);
  // Units times scale give the window back: at s = 0.5 a 1080 x 1920 window is 2160 x 3840 units.
  root->sizeDelta = gScreen / s;
  Transform& t = transform();
  const glm::vec3 pos(gScreen * 0.5f, 0.f), scale(s, s, 1.f);
  if (t.localPosition() != pos) t.SetLocalPosition(pos);
  if (t.localScale() != scale) t.SetLocalScale(scale);
  if (t.localRotation() != glm::quat(1.f, 0.f, 0.f, 0.f)) t.SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  Walk(t, 1.f, true, true);
}

void Canvas::Walk(Transform& t, float alpha, bool groupsAllow, bool blocks) {
  GameObject& go = t.gameObject();
  // What is destroyed this frame is neither drawn nor hit, though it lives to the end of the frame.
  if (!go.activeInHierarchy() || go.destroyRequested()) return;
  // Roles in the order they must act: groups, safe area, own rectangle, children's grid, controls, graphics.
  RectTransform* rect = nullptr;
  GridLayoutGroup* grid = nullptr;
  SafeArea* safe = nullptr;
  Graphic* graphics[4];
  Selectable* selectables[4];
  int nGraphics = 0, nSelectables = 0;
  for (const auto& c : go.components()) {
    auto* u = dynamic_cast<UiComponent*>(c.get());
    if (!u) continue;
    // The role bits stand in for a type check: the static_casts below are unchecked, so a
    // component may carry a role only if it really is that class.
    const unsigned roles = u->uiRoles();
    if (roles & kUiGroup) {
      auto* g = static_cast<CanvasGroup*>(u);
      if (g->enabled()) {
        // Parent values are dropped before the group's own apply: alpha 0.8 under a 0.5 group
        // yields 0.4, or 0.8 with ignoreParentGroups. The parameters are copies, so siblings are
        // unaffected.
        if (g->ignoreParentGroups) {
          alpha = 1.f;
          groupsAllow = true;
          blocks = true;
        }
        alpha *= g->alpha;
        groupsAllow = groupsAllow && g->interactable;
        blocks = blocks && g->blocksRaycasts;
      }
    }
    if (roles & kUiRect) rect = static_cast<RectTransform*>(u);
    if ((roles & kUiLayout) && u->enabled()) grid = static_cast<GridLayoutGroup*>(u);
    if ((roles & kUiSafeArea) && u->enabled()) safe = static_cast<SafeArea*>(u);
    if ((roles & kUiGraphic) && u->enabled() && !u->destroyRequested() && nGraphics < 4)
      graphics[nGraphics++] = static_cast<Graphic*>(u);
    if ((roles & kUiSelectable) && u->enabled() && nSelectables < 4) selectables[nSelectables++] = static_cast<Selectable*>(u);
  }
  // The root is skipped because UpdateLayout has already placed it, or its own Transform does in
  // world space.
  if (&t != &transform()) {
    if (safe) safe->Apply();
    if (rect) rect->Sync();
  }
  if (grid) grid->Arrange();
  for (int i = 0; i < nSelectables; ++i) {
    selectables[i]->RefreshState(groupsAllow);
    if (auto* s = dynamic_cast<Slider*>(selectables[i])) s->UpdateVisuals();
  }
  for (int i = 0; i < nGraphics; ++i) {
    Graphic::LayoutMark& mark = graphics[i]->layoutMark_;
    // Suppose this canvas's layouts were 7 and now 9, another canvas having taken 8: a mark of 7
    // continues, a mark of 5 is new. The zero test keeps unmarked graphics from matching on a
    // first layout.
    mark.continuing = serials_.previous != 0 && mark.layout == serials_.previous;
    mark.layout = serials_.latest;
    drawList_.items.push_back(Drawn{graphics[i], alpha, blocks});
  }
  for (Transform* child : t.children()) Walk(*child, alpha, groupsAllow, blocks);
}

bool Canvas::BuildMesh(UiMesh& mesh) {
  if (!worldSpace()) {
    for (const Drawn& d : drawList_.items) d.graphic->Populate(mesh, d.alpha);
    return true;
  }
  const glm::mat4& m = transform().localToWorldMatrix();
  // The determinant is the product of the three scales, so 0.01 on each axis gives 1e-6 and
  // passes.
  if (std::abs(glm::determinant(glm::mat3(m))) < 1e-12f) return false;  // scaled to nothing: nothing to show
  toCanvas_ = glm::inverse(m);
  mesh.SetSpace(&toCanvas_);
  for (const Drawn& d : drawList_.items) d.graphic->Populate(mesh, d.alpha);
  // The mesh was lent a pointer to this canvas's matrix; it is cleared so that later geometry is
  // not placed in this canvas's plane.
  mesh.SetSpace(nullptr);
  return true;
}

glm::mat4 Canvas::WorldMatrix(const glm::mat4& cameraToWorld) const {
  const Transform& t = transform();
  if (!faceCamera) return t.localToWorldMatrix();
  const glm::vec3 s = t.lossyScale();
  glm::mat4 m(1.f);
  // Normalising drops any scale in the camera matrix, leaving only the canvas's own.
  m[0] = glm::vec4(glm::normalize(glm::vec3(cameraToWorld[0])) * s.x, 0.f);
  m[1] = glm::vec4(glm::normalize(glm::vec3(cameraToWorld[1])) * s.y, 0.f);
  m[2] = glm::vec4(glm::normalize(glm::vec3(cameraToWorld[2])) * s.z, 0.f);
  m[3] = glm::vec4(t.position(), 1.f);
  return m;
}

Graphic* Canvas::Raycast(glm::vec2 screen) const {
  if (worldSpace()) return nullptr;
  for (size_t i = drawList_.items.size(); i-- > 0;) {
    const Drawn& d = drawList_.items[i];
    if (d.blocks && d.graphic->raycastTarget && d.graphic->Raycast(screen)) return d.graphic;
  }
  return nullptr;
}
