// Canvas scaling, anchors, safe area, the anchored-position link to the Transform, grids and draw order.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestWorld.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/SafeArea.h"

namespace {
// Builds small canvases at known screen sizes and compares corners, positions, draw lists and
// pointer hits with values worked out by hand. The tests share one path: create a UiTestWorld, set
// anchors, pivots and sizes on its rects, call Layout, then read the results back in screen pixels
// with y pointing up. Sizes and offsets are given in canvas units, so an expected pixel distance
// is units times the canvas scale factor, while anchors are fractions of the parent. Where a test
// reads a result with no new Layout in between, it shows that the change takes effect at once.
void ExpectNear(glm::vec2 a, glm::vec2 b, float eps = 0.05f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}
// Index 0 is the bottom-left corner and index 2 the top-right, so these two are enough to check a
// rectangle that is not rotated. The z value is dropped.
glm::vec2 Corner(const RectTransform* r, int i) {
  glm::vec3 c[4];
  r->GetWorldCorners(c);
  return glm::vec2(c[i]);
}
}  // namespace

// Phone shapes: the reference 9:16, a tall 9:19.5 phone and a 3:4 tablet.
struct ScreenCase {
  // Appears in the failure message, and its first letter decides whether the generated test name
  // gets the "small" prefix.
  const char* name;
  int w, h;
  float scale;  // geometric blend of the width and height ratios
};

// Holds no state of its own: every case builds a fresh world from its parameter.
class AnchorsOnScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(AnchorsOnScreens, PinsCornersStretchesBandsAndKeepsTheCentre) {
  const ScreenCase sc = GetParam();
  UiTestWorld w(sc.w, sc.h);
  const glm::vec2 screen(sc.w, sc.h);
  // Top-right badge: 20 in and 30 down from the corner, 200 x 100 units.
  RectTransform* badge = w.Rect("Badge", nullptr, {1.f, 1.f}, {-20.f, -30.f}, {200.f, 100.f});
  // With the pivot on the top-right corner, the anchored position measures from that corner of the
  // badge to that corner of the screen.
  badge->pivot = {1.f, 1.f};
  // Bottom band: the lowest quarter of the screen, full width.
  RectTransform* band = w.Rect("Band", nullptr, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {1.f, 0.25f});
  RectTransform* centre = w.Rect("Centre", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, {300.f, 300.f});
  // Bottom-left button inside the band, 40 units from its corner.
  RectTransform* button = w.Rect("Button", &band->transform(), {0.f, 0.f}, {40.f, 40.f}, {250.f, 120.f});
  button->pivot = {0.f, 0.f};
  w.Layout();

  // The expected scale is the square root of both ratios multiplied: 1080 x 2340 gives
  // sqrt(1080/1080 * 2340/1920) = sqrt(1.21875) = 1.10397.
  EXPECT_NEAR(w.canvas->scaleFactor(), sc.scale, 1e-3f) << sc.name;
  const float s = w.canvas->scaleFactor();
  ExpectNear(Corner(badge, 2), screen - glm::vec2(20.f, 30.f) * s);
  // The far corner lies offset plus size away from the screen corner: 20 + 200 = 220 across and 30
  // + 100 = 130 down, both scaled.
  ExpectNear(Corner(badge, 0), screen - glm::vec2(220.f, 130.f) * s);
  ExpectNear(Corner(band, 0), {0.f, 0.f});
  // The band has zero size and offset, so its edges sit exactly on its anchors and the canvas
  // scale does not enter into the result.
  ExpectNear(Corner(band, 2), {screen.x, screen.y * 0.25f});
  ExpectNear(UiTestWorld::Centre(centre), screen * 0.5f);
  EXPECT_NEAR(Corner(centre, 2).x - Corner(centre, 0).x, 300.f * s, 0.05f);
  ExpectNear(Corner(button, 0), glm::vec2(40.f) * s);
  // Exact comparison on purpose: layout must leave the anchored position in canvas units and not
  // write a scaled or rounded value back.
  EXPECT_EQ(badge->anchoredPosition(), glm::vec2(-20.f, -30.f));
}

// The name generator avoids the readable case name because gtest accepts just letters, digits and
// underscores there, and "9:16" has a colon. The results look like 1080x2340 and small540x960, and
// they must stay unique.
INSTANTIATE_TEST_SUITE_P(Screens, AnchorsOnScreens,
                         ::testing::Values(ScreenCase{"9:16", 1080, 1920, 1.f},
                                           ScreenCase{"9:19.5", 1080, 2340, 1.10397f},
                                           ScreenCase{"3:4", 1536, 2048, 1.23168f},
                                           ScreenCase{"small 9:16", 540, 960, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name[0] == 's' ? "small" : "") +
                                                       std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

TEST(Canvas, SafeAreaKeepsTopAnchoredContentBelowTheNotch) {
  SafeInsets notch;
  notch.top = 120.f;
  notch.bottom = 60.f;
  UiTestWorld w(1080, 2340, notch);
  RectTransform* safe = w.Rect("Safe", nullptr, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {1.f, 1.f});
  safe->gameObject().AddComponent<SafeArea>();
  RectTransform* bar = w.Rect("Bar", &safe->transform(), {0.f, 1.f}, {0.f, 0.f}, {0.f, 150.f}, {1.f, 1.f});
  // The pivot on the top edge makes the bar hang down from the top of the safe rectangle; a
  // centred pivot would push half of it above.
  bar->pivot = {0.5f, 1.f};
  w.Layout();
  // The insets are screen pixels: the corner lands at 60 although the canvas scale here is about
  // 1.104. The bar's height of 150 is in units and does get scaled, to about 165.6 pixels.
  ExpectNear(Corner(safe, 0), {0.f, 60.f});
  ExpectNear(Corner(safe, 2), {1080.f, 2340.f - 120.f});
  ExpectNear(Corner(bar, 2), {1080.f, 2340.f - 120.f});
  EXPECT_NEAR(Corner(bar, 2).y - Corner(bar, 0).y, 150.f * w.canvas->scaleFactor(), 0.05f);
}

TEST(RectTransform, AnchoredPositionFollowsTransformMovesAndSurvivesAResize) {
  UiTestWorld w(1080, 1920);
  RectTransform* r = w.Rect("Coin", nullptr, {1.f, 1.f}, {-100.f, -100.f}, {50.f, 50.f});
  w.Layout();
  // At scale 1 the anchor is the corner (1080, 1920), so an offset of -100 on both axes gives
  // (980, 1820).
  ExpectNear(glm::vec2(r->transform().position()), {980.f, 1820.f});
  // A world move (a tween, the coin flight) shows up as a new anchored position.
  r->transform().SetPosition({500.f, 1000.f, 0.f});
  ExpectNear(r->anchoredPosition(), {500.f - 1080.f, 1000.f - 1920.f});
  r->SetAnchoredPosition({-10.f, -20.f});
  // Read without a Layout call: setting the anchored position has to move the Transform
  // immediately.
  ExpectNear(glm::vec2(r->transform().position()), {1070.f, 1900.f});
  // A new window keeps the anchored position: the element stays 10 x 20 units from the corner.
  Canvas::SetScreen(1080, 2340);
  w.Layout();
  EXPECT_EQ(r->anchoredPosition(), glm::vec2(-10.f, -20.f));
  const float s = w.canvas->scaleFactor();
  // The scale is now about 1.104, so the coin sits near (1068.96, 2317.92), a little further from
  // the corner in pixels for the same offset in units.
  ExpectNear(glm::vec2(r->transform().position()), glm::vec2(1080.f, 2340.f) - glm::vec2(10.f, 20.f) * s);
}

TEST(RectTransform, RotatedAndScaledRectanglesHitWhereTheyAreDrawn) {
  UiTestWorld w;
  RectTransform* r = w.Rect("Bar", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, {400.f, 100.f});
  r->transform().SetLocalEulerAngles({0.f, 0.f, 90.f});
  r->transform().SetLocalScale({2.f, 2.f, 1.f});
  w.Layout();
  const glm::vec2 c(540.f, 960.f);
  // Turned a quarter and doubled: 200 wide, 800 tall on screen.
  EXPECT_TRUE(r->ContainsScreenPoint(c + glm::vec2(0.f, 390.f)));
  // The half extents on screen are 100 and 400. The points at 390 up and 300 right would swap
  // their results if the rotation were ignored, and 410 up lies just past the end.
  EXPECT_TRUE(r->ContainsScreenPoint(c + glm::vec2(90.f, 0.f)));
  EXPECT_FALSE(r->ContainsScreenPoint(c + glm::vec2(300.f, 0.f)));
  EXPECT_FALSE(r->ContainsScreenPoint(c + glm::vec2(0.f, 410.f)));
}

TEST(GridLayoutGroup, PlacesNineTilesInThreeRowsFromTheTopLeft) {
  UiTestWorld w;
  RectTransform* grid = w.Rect("Grid", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, {960.f, 960.f});
  auto* g = grid->gameObject().AddComponent<GridLayoutGroup>();
  // Three cells and two gaps fill the grid exactly: 3 * 300 + 2 * 30 = 960. The tiles' own 10 x 10
  // size is replaced by the cell size.
  g->cellSize = {300.f, 300.f};
  g->spacing = {30.f, 30.f};
  g->columns = 3;
  RectTransform* tiles[9];
  for (int i = 0; i < 9; ++i) tiles[i] = w.Rect("Tile" + std::to_string(i), &grid->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {10.f, 10.f});
  tiles[4]->gameObject().SetActive(false);  // inactive children leave no gap
  w.Layout();
  // Grid block 960 wide centred at 540: left edge at 60, top at 960 + 480.
  auto cell = [](int i) { return glm::vec2(60.f + 150.f + (i % 3) * 330.f, 1440.f - 150.f - (i / 3) * 330.f); };
  // Counts occupied cells apart from the tile index. After tile 4 is skipped, tile 5 takes slot 4,
  // the middle cell at (540, 960), and tile 8 ends in slot 7.
  int slot = 0;
  for (int i = 0; i < 9; ++i) {
    if (i == 4) continue;
    ExpectNear(UiTestWorld::Centre(tiles[i]), cell(slot));
    EXPECT_EQ(tiles[i]->size(), glm::vec2(300.f, 300.f));
    ++slot;
  }
}

TEST(Canvas, DrawsParentsBeforeChildrenAndLaterSiblingsOnTop) {
  UiTestWorld w;
  Image* back = w.Panel("Back", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, {600.f, 600.f});
  Image* child = w.Panel("Child", &back->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {200.f, 200.f});
  Image* front = w.Panel("Front", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, {400.f, 400.f});
  w.Layout();
  const auto& list = w.canvas->drawList();
  // Must be an ASSERT, since the lines below index the list.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].graphic, back);
  EXPECT_EQ(list[1].graphic, child);
  EXPECT_EQ(list[2].graphic, front);
  EXPECT_EQ(w.input.Raycast({540.f, 960.f}), front);
  // 250 from the centre is inside the back panel's half width of 300 but outside the front's 200.
  EXPECT_EQ(w.input.Raycast({540.f + 250.f, 960.f}), back);
  // Takes effect on the next raycast without a Layout, and the hit falls through to the child, the
  // next graphic down.
  front->raycastTarget = false;
  EXPECT_EQ(w.input.Raycast({540.f, 960.f}), child);
  // Sibling order does need a Layout before the draw list shows it; the front panel then comes
  // first and so lies underneath.
  front->transform().SetAsFirstSibling();
  w.Layout();
  EXPECT_EQ(w.canvas->drawList()[0].graphic, front);
  child->gameObject().SetActive(false);
  w.Layout();
  EXPECT_EQ(w.canvas->drawList().size(), 2u);
  EXPECT_EQ(w.input.Raycast({540.f, 960.f}), back);
}

TEST(Canvas, HigherSortingOrderIsHitFirst) {
  UiTestWorld w;
  Image* low = w.Panel("Low", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, {600.f, 600.f});
  GameObject* overlay = w.scene.CreateGameObject("Overlay");
  auto* top = overlay->AddComponent<Canvas>();
  top->sortingOrder = 5;
  GameObject* go = w.scene.CreateGameObject("High", &overlay->transform());
  go->AddComponent<RectTransform>()->sizeDelta = {100.f, 100.f};
  Image* high = go->AddComponent<Image>();
  w.Layout();
  // The list of canvases runs from the lowest sorting order to the highest, so the topmost one is
  // at the back.
  EXPECT_EQ(Canvas::All().back(), top);
  EXPECT_EQ(w.input.Raycast({540.f, 960.f}), high);
  // 200 from the centre misses the 100-wide overlay image, and the hit passes on to the canvas
  // below.
  EXPECT_EQ(w.input.Raycast({540.f + 200.f, 960.f}), low);
}
