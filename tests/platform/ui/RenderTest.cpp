// An offscreen GL frame of a test canvas (button states, toggles, a slider at 0.3, text at three sizes, a
// scaled label, a deflected joystick), checked by pixel and written as ui_demo.png beside the test binary.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestWorld.h"
#include "platform/app/Screenshot.h"
#include "platform/app/SdlApp.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiRenderer.h"

namespace {
// Draws real frames through an offscreen GL context and checks them by reading pixels back. The
// fixture keeps one application alive for the whole suite; a test builds a world, attaches a
// UiRenderer to the application's renderer, renders a frame and copies it into the fixture's pixel
// buffer, which the sampling helpers then read. Attach has to come before the frame, and Detach
// follows once the frame is done. The frame is two thirds of the 1080 x 1920 reference in both
// directions, so a length in canvas units becomes 2/3 of that in pixels.
constexpr int kW = 720, kH = 1280;

// Puts the file in the directory of the running program, whatever the working directory is.
// /proc/self/exe exists on Linux; if the link cannot be read, the path falls back to "./".
std::string OutputPath(const char* file) {
  char buf[4096] = {};
  // readlink returns a length and adds no terminator, so the string is built from exactly n bytes.
  // A failure returns -1 and takes the fallback.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  const std::string exe = n > 0 ? std::string(buf, size_t(n)) : std::string("./x");
  // Cuts after the last slash and keeps it: "/build/tests" becomes "/build/" plus the file name.
  return exe.substr(0, exe.rfind('/') + 1) + file;
}

const Color kBackground{0.10f, 0.13f, 0.22f, 1.f};
// The pixel checks use these as bytes: orange 0.98 * 255 is about 250 and 0.55 * 255 about 140,
// and the track's red of 0.30 gives about 77.
const Color kOrange{0.98f, 0.55f, 0.16f, 1.f};
const Color kTrack{0.30f, 0.33f, 0.42f, 1.f};
const Color kGreen{0.30f, 0.85f, 0.40f, 1.f};

// Builds the whole scene in its constructor and keeps pointers to the parts the test presses or
// samples. Creation order matters, since later siblings are drawn over earlier ones: the
// background comes first, and labels are children of the faces they cover.
struct Demo : UiTestWorld {
  Demo() : UiTestWorld(kW, kH) {
    Image* bg = Panel("Background", nullptr, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, kBackground);
    // Created with zero size at the bottom-left anchor; moving the upper anchor to the opposite
    // corner stretches it over the whole screen.
    bg->rectTransform()->anchorMax = {1.f, 1.f};
    bg->raycastTarget = false;

    title = Label("Title", nullptr, {0.5f, 1.f}, {0.f, -130.f}, {1000.f, 160.f}, "Room Rush", 110);
    title->outline = true;
    title->outlineWidth = 6.f;
    title->color = kOrange;

    const char* names[3] = {"Normal", "Pressed", "Disabled"};
    for (int i = 0; i < 3; ++i) {
      // Faces 300 wide and 340 apart leave gaps of 40 units, and the row takes 980 of the 1080
      // units across.
      Image* face = Panel(names[i], nullptr, {0.5f, 1.f}, {-340.f + i * 340.f, -340.f}, {300.f, 130.f}, kOrange);
      face->SetSprite(Sprite::Builtin(BuiltinSprite::RoundedRect));
      face->type = ImageType::Sliced;
      buttons[i] = face->gameObject().AddComponent<Button>();
      Label("Label", &face->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {280.f, 110.f}, names[i], 44);
    }
    buttons[2]->SetInteractable(false);

    for (int i = 0; i < 2; ++i) {
      Image* box = Panel(i == 0 ? "Music" : "Sound", nullptr, {0.5f, 1.f}, {-300.f + i * 420.f, -540.f}, {110.f, 110.f}, kTrack);
      box->SetSprite(Sprite::Builtin(BuiltinSprite::RoundedRect));
      box->type = ImageType::Sliced;
      box->pixelsPerUnitMultiplier = 0.5f;
      Image* mark = Panel("Check", &box->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {90.f, 90.f}, kGreen);
      mark->SetSprite(Sprite::Builtin(BuiltinSprite::Checkmark));
      // Lets a press on the check mark reach the box, which carries the Toggle.
      mark->raycastTarget = false;
      toggles[i] = box->gameObject().AddComponent<Toggle>();
      // Wired before the state is set, so the toggle already has its mark when it is switched on
      // or off.
      toggles[i]->graphic.Set(mark);
      toggles[i]->SetIsOn(i == 0);
      // Anchored to the middle of the box's right edge. The caption is 220 wide and centred 130 to
      // the right, so it starts 130 - 110 = 20 units clear of the box.
      Text* t = Label("Caption", &box->transform(), {1.f, 0.5f}, {130.f, 0.f}, {220.f, 80.f}, i == 0 ? "Music" : "Sound", 44);
      t->alignment = TextAnchor::MiddleLeft;
    }

    Image* track = Panel("Loading", nullptr, {0.5f, 1.f}, {0.f, -700.f}, {800.f, 60.f}, kTrack);
    track->SetSprite(Sprite::Builtin(BuiltinSprite::RoundedRect));
    track->type = ImageType::Sliced;
    track->pixelsPerUnitMultiplier = 0.6f;
    slider = track->gameObject().AddComponent<Slider>();
    slider->interactable = false;
    slider->transition = Transition::None;  // a loading bar: not draggable, yet not greyed out
    // Stretches over the whole track, so the fill's share is measured against the full 800 units.
    RectTransform* fillArea = Rect("FillArea", &track->transform(), {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {1.f, 1.f});
    Image* fill = Panel("Fill", &fillArea->transform(), {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, kGreen);
    fill->SetSprite(Sprite::Builtin(BuiltinSprite::RoundedRect));
    fill->type = ImageType::Sliced;
    fill->pixelsPerUnitMultiplier = 0.6f;
    fill->rectTransform()->anchorMax = {1.f, 1.f};
    slider->fillRect.Set(fill->rectTransform());
    // 0.3 of 800 units is 240, which is 160 pixels in this frame; the pixel checks sample on both
    // sides of that edge.
    slider->SetValue(0.3f);
    // Fixed text, not bound to the slider's value. It is created after the fill, so it is drawn on
    // top of it.
    Label("Percent", &track->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {400.f, 60.f}, "30%", 36);

    // The three sizes share a left edge: 320 less half of 560 is 40 units.
    small = Label("Small", nullptr, {0.f, 1.f}, {320.f, -820.f}, {560.f, 60.f}, "Small text 28", 28);
    medium = Label("Medium", nullptr, {0.f, 1.f}, {320.f, -890.f}, {560.f, 70.f}, "Medium text 44", 44);
    large = Label("Large", nullptr, {0.f, 1.f}, {320.f, -980.f}, {560.f, 100.f}, "Large 64", 64);
    for (Text* t : {small, medium, large}) t->alignment = TextAnchor::MiddleLeft;
    scaled = Label("Scaled", nullptr, {1.f, 1.f}, {-250.f, -900.f}, {160.f, 60.f}, "x3", 30);
    // Glyphs of size 30 appear three times as large through the transform, not through a larger
    // font size: 30 * 3 * 2/3 is about 60 pixels in the frame.
    scaled->transform().SetLocalScale({3.f, 3.f, 1.f});
    scaled->color = Color(1.f, 0.9f, 0.3f, 1.f);
    scaled->outline = true;
    scaled->outlineWidth = 2.f;

    Image* timer = Panel("Timer", nullptr, {1.f, 1.f}, {-150.f, -1260.f}, {150.f, 150.f}, kOrange);
    timer->SetSprite(Sprite::Builtin(BuiltinSprite::Circle));
    timer->type = ImageType::Filled;
    timer->fillMethod = FillMethod::Radial360;
    timer->fillOrigin = FillOrigin::Top;
    // 0.65 of a full turn is 234 degrees.
    timer->fillAmount = 0.65f;

    RectTransform* grid = Rect("Grid", nullptr, {0.f, 1.f}, {190.f, -1250.f}, {270.f, 270.f});
    auto* g = grid->gameObject().AddComponent<GridLayoutGroup>();
    // The cells fill the grid exactly: 3 * 80 + 2 * 15 = 270. The 1 x 1 size given to the tiles
    // below is a placeholder that the group replaces.
    g->cellSize = {80.f, 80.f};
    g->spacing = {15.f, 15.f};
    for (int i = 0; i < 9; ++i) {
      // Tiles 0, 4 and 8, the diagonal, are green, so a wrong placement order is easy to see in
      // the saved picture.
      Image* tile = Panel("Tile", &grid->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {1.f, 1.f}, i % 4 == 0 ? kGreen : kTrack);
      tile->SetSprite(Sprite::Builtin(BuiltinSprite::RoundedRect));
      tile->type = ImageType::Sliced;
      tile->pixelsPerUnitMultiplier = 0.4f;
      // The temporary string lives until the call returns, and by then Label has assigned its
      // characters to the Text.
      Label("N", &tile->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {80.f, 80.f}, std::to_string(i + 1).c_str(), 40);
    }

    RectTransform* area = Rect("JoystickArea", nullptr, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {1.f, 0.3f});
    // Fully transparent, yet it still takes pointer hits, which makes the lower 30 % of the screen
    // a touch area for the joystick.
    area->gameObject().AddComponent<Image>()->color = Color(1.f, 1.f, 1.f, 0.f);
    stick = area->gameObject().AddComponent<Joystick>();
    Image* ring = Panel("Background", &area->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {300.f, 300.f}, Color(1.f, 1.f, 1.f, 0.6f));
    ring->SetSprite(Sprite::Builtin(BuiltinSprite::Ring));
    // The ring and the knob let touches through, so a finger landing on either still reaches the
    // area that carries the Joystick.
    ring->raycastTarget = false;
    Image* knob = Panel("Handle", &ring->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {130.f, 130.f}, Color(1.f, 1.f, 1.f, 0.9f));
    knob->SetSprite(Sprite::Builtin(BuiltinSprite::Circle));
    knob->raycastTarget = false;
    stick->background.Set(ring->rectTransform());
    stick->handle.Set(knob->rectTransform());
    scene.Update();
    // The test reads element centres before it renders a frame, so a finished Demo must already be
    // laid out.
    Layout();
  }
  Text* Label(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, const char* s, int fontSize) {
    RectTransform* r = Rect(name, parent, anchor, pos, size);
    auto* t = r->gameObject().AddComponent<Text>();
    t->text = s;
    t->fontSize = fontSize;
    return t;
  }
  // In the order normal, pressed, disabled. The middle one is an ordinary button until the test
  // holds a finger on it.
  Button* buttons[3];
  Toggle* toggles[2];
  Slider* slider;
  Text *title, *small, *medium, *large, *scaled;
  Joystick* stick;
};

struct Px {
  int r, g, b;
  // Brightness from 0 to 255 with integer weights that add up to 10000, green counting most. The
  // orange face (250, 140, 41) gives 156, white gives 255 and the background about 33, which is
  // what the thresholds below tell apart.
  int Luma() const { return (r * 2126 + g * 7152 + b * 722) / 10000; }
};
}  // namespace

// Creating the application and its GL context once per suite keeps the tests quick, but they share
// a renderer, so a test has to detach what it attaches.
class UiRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SdlAppConfig cfg;
    cfg.headless = true;
    cfg.width = kW;
    cfg.height = kH;
    app = new SdlApp(cfg);
  }
  static void TearDownTestSuite() {
    delete app;
    app = nullptr;
  }
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so a machine without GL reports a skip
    // instead of a failure.
    if (!app->hasGl()) GTEST_SKIP() << "no OpenGL ES 3 context can be made on this machine, not even offscreen";
  }
  // The pixel under a screen point (y up), from the frame read back with rows top to bottom.
  Px At(glm::vec2 p) const {
    // Flips y, because row 0 is the top of the frame: with a height of 1280, y = 0.5 reads row
    // 1279. There is no bounds check, so the point must lie inside the frame and ReadPixels must
    // have filled the buffer first.
    const int x = static_cast<int>(p.x), y = h - 1 - static_cast<int>(p.y);
    const uint8_t* c = &pixels[(static_cast<size_t>(y) * w + x) * 4];
    return {c[0], c[1], c[2]};
  }
  // Counts pixels at least as bright as minLuma. The upper bounds are exclusive, so adjoining
  // areas share no pixel, and the half-pixel offset samples at pixel centres.
  int BrightIn(glm::vec2 lo, glm::vec2 hi, int minLuma) const {
    int n = 0;
    for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
      for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) n += At({x + 0.5f, y + 0.5f}).Luma() >= minLuma;
    return n;
  }
  static inline SdlApp* app = nullptr;
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
};

TEST_F(UiRenderTest, TestCanvasLooksRight) {
  Demo d;
  UiRenderer ui;
  ui.Attach(app->renderer());
  // A finger holds the middle button; another steers the joystick up and to the right.
  const glm::vec2 pressedAt = UiTestWorld::Centre(d.buttons[1]->gameObject().GetComponent<RectTransform>());
  // Both fingers go down before the frame is rendered, so the pressed tint and the moved handle
  // are in the picture. Different pointer ids keep the two gestures apart.
  d.input.PointerDown(5, pressedAt);
  const glm::vec2 land(kW * 0.5f, kH * 0.14f);
  // The ring is 300 units wide, so its radius is 150 units, or 100 pixels here.
  const float radius = 150.f * d.canvas->scaleFactor();
  d.input.PointerDown(0, land);
  // Moves 60 pixels right and 50 up. That is about 78 pixels from the landing point, inside the
  // radius of 100, so the handle follows the finger without being limited.
  d.input.PointerMove(0, land + glm::vec2(0.6f, 0.5f) * radius);
  app->renderer().RenderFrame();
  ASSERT_TRUE(app->renderer().ReadPixels(pixels, w, h));
  // The sampling helpers index with w and h, so a wrong frame size has to end the test here.
  ASSERT_EQ(w, kW);
  ASSERT_EQ(h, kH);
  EXPECT_TRUE(Screenshot::WritePng(OutputPath("ui_demo.png"), w, h, pixels.data()));
  EXPECT_LE(ui.lastDrawCalls(), 2) << "built-in shapes and one font: one batch (two at most)";
  EXPECT_FALSE(ui.glFailed());

  // Button faces: sampled just inside the left end, clear of the labels.
  auto face = [&](int i) {
    glm::vec3 c[4];
    d.buttons[i]->gameObject().GetComponent<RectTransform>()->GetWorldCorners(c);
    // Corners 0 and 1 are the lower and upper left, so their average is the middle height of the
    // button.
    return At(glm::vec2(c[0].x + 12.f, (c[0].y + c[1].y) * 0.5f));
  };
  const Px normal = face(0), pressed = face(1), disabled = face(2), back = At({5.f, kH * 0.5f});
  EXPECT_NEAR(normal.r, 250, 6);
  EXPECT_NEAR(normal.g, 140, 6);
  EXPECT_NEAR(pressed.r, static_cast<int>(250 * 0.78f), 8) << "pressed is tinted darker";
  EXPECT_LT(pressed.Luma(), normal.Luma() - 20);
  // Disabled: grey-tinted and half transparent over the dark background.
  EXPECT_LT(disabled.r, pressed.r);
  // The disabled face must still stand out from the background and not fade away completely.
  EXPECT_GT(disabled.r, back.r + 40);
  // Labels are drawn on top of the faces: white ink inside each button.
  for (int i = 0; i < 3; ++i) {
    glm::vec3 c[4];
    d.buttons[i]->gameObject().GetComponent<RectTransform>()->GetWorldCorners(c);
    // A threshold of 235 is far above the orange face's 156, so what is counted is white ink. The
    // inset of 30 pixels keeps the rounded edges out.
    EXPECT_GT(BrightIn(glm::vec2(c[0]) + glm::vec2(30.f), glm::vec2(c[2]) - glm::vec2(30.f), 235), 150) << i;
  }

  // Slider at 0.3: fill left of 30 %, track right of it.
  glm::vec3 t[4];
  d.slider->gameObject().GetComponent<RectTransform>()->GetWorldCorners(t);
  // Corner 3 is the lower right, so len is the track's width in pixels, about 533. The sampling
  // line runs 12 pixels above the middle, inside a track 40 pixels high.
  const float y = (t[0].y + t[1].y) * 0.5f + 12.f, x0 = t[0].x, len = t[3].x - t[0].x;
  const Px fill = At({x0 + len * 0.2f, y}), rest = At({x0 + len * 0.75f, y});
  EXPECT_GT(fill.g, 190);
  EXPECT_LT(fill.r, 110);
  EXPECT_NEAR(rest.r, 77, 8);
  // Samples at 0.28 and 0.32 bracket the edge at 0.3 by about 10 pixels on either side, so a fill
  // that is slightly too long or too short fails.
  EXPECT_NEAR(At({x0 + len * 0.28f, y}).g, fill.g, 10);
  EXPECT_NEAR(At({x0 + len * 0.32f, y}).g, rest.g, 10);

  // Toggles: the check shows on the first only.
  auto centreOf = [](Component* c) { return UiTestWorld::Centre(c->gameObject().GetComponent<RectTransform>()); };
  // The threshold of 120 lies between the track's brightness of about 84 and the check's of about
  // 179, so an unchecked box counts exactly zero.
  EXPECT_GT(BrightIn(centreOf(d.toggles[0]) - glm::vec2(25.f), centreOf(d.toggles[0]) + glm::vec2(25.f), 120), 200);
  EXPECT_EQ(BrightIn(centreOf(d.toggles[1]) - glm::vec2(25.f), centreOf(d.toggles[1]) + glm::vec2(25.f), 120), 0);

  // Text: more ink for bigger sizes; the scaled label is three times its own size.
  const int inkSmall = BrightIn(glm::vec2(0.f, centreOf(d.small).y - 20.f), glm::vec2(kW * 0.6f, centreOf(d.small).y + 20.f), 200);
  const int inkLarge = BrightIn(glm::vec2(0.f, centreOf(d.large).y - 45.f), glm::vec2(kW * 0.6f, centreOf(d.large).y + 45.f), 200);
  EXPECT_GT(inkSmall, 300);
  EXPECT_GT(inkLarge, inkSmall * 2);
  const glm::vec2 sc = centreOf(d.scaled);
  EXPECT_GT(BrightIn(sc - glm::vec2(60.f, 40.f), sc + glm::vec2(60.f, 40.f), 150), 800);

  // Joystick: the handle sits up and to the right of where the finger landed, the ring around the landing point.
  const glm::vec2 handle = glm::vec2(d.stick->handle->transform().position());
  // 0.6 of the 100-pixel radius puts the handle 60 pixels to the right of the landing point.
  EXPECT_NEAR(handle.x, land.x + 0.6f * radius, 1.f);
  EXPECT_GT(At(handle).Luma(), 200);
  // This point is about 58 pixels from the centre of the ring and 136 from the handle's, whose
  // radius is about 43, so neither should cover it.
  EXPECT_LT(At(land - glm::vec2(0.5f, 0.3f) * radius).Luma(), 80) << "inside the ring, away from the handle, is background";
  // Goes one radius to the left and comes back 9 units, 6 pixels, to land on the band of the ring
  // and not on its outer edge.
  EXPECT_GT(At(land + glm::vec2(-radius + 9.f * d.canvas->scaleFactor(), 0.f)).Luma(), 110) << "ring on its rim";
  // The output is the offset divided by the radius: 60 / 100.
  EXPECT_NEAR(d.stick->Horizontal(), 0.6f, 1e-3f);

  // Both fingers are lifted where they went down, so no gesture is left open when the Demo is
  // destroyed.
  d.input.PointerUp(0, land);
  d.input.PointerUp(5, pressedAt);
  ui.Detach();
}

// An image read from a file holds no pixels until its first upload reads them, is uploaded once per GL
// context and its CPU copy dropped (it is never changed again); a later context, or a changed version,
// reads the file again instead of drawing blank.
TEST_F(UiRenderTest, FileTexturesDropTheirPixelsOnceUploadedAndReadTheFileAgainWhenNeeded) {
  const std::string file = OutputPath("file_texture_green.png");
  // 16 x 16 pixels with four bytes each, 1024 bytes in all. The plain colour makes a single
  // sampled pixel enough to recognise the picture.
  std::vector<uint8_t> green(16 * 16 * 4);
  for (size_t i = 0; i < green.size(); i += 4) {
    green[i] = 20;
    green[i + 1] = 230;
    green[i + 2] = 40;
    green[i + 3] = 255;
  }
  ASSERT_TRUE(Screenshot::WritePng(file, 16, 16, green.data()));
  std::shared_ptr<UiTexture> tex = UiTexture::LoadFile(file);
  // The size is known as soon as the file is loaded, even though no pixels are kept.
  ASSERT_EQ(tex->width, 16);
  ASSERT_TRUE(tex->fromFile);
  ASSERT_EQ(tex->height, 16);
  // Capacity, not size: a cleared vector could still hold on to its memory.
  EXPECT_EQ(tex->pixels.capacity(), 0u) << "checked at load, read again when first drawn";

  UiTestWorld world(kW, kH);
  // 800 units are about 533 pixels, so the picture covers the centre of the frame, where the
  // colour is sampled.
  Image* img = world.Panel("Picture", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, {800.f, 800.f});
  img->SetSprite(Sprite::FromTexture("file-texture-green", tex));
  world.Layout();
  const glm::vec2 centre(kW * 0.5f, kH * 0.5f);
  // Draws one frame with a renderer of its own and leaves the result in the fixture's buffer.
  // Reading after Detach is fine, because the frame has already been drawn.
  auto drawOnce = [&] {
    UiRenderer ui;  // a fresh renderer knows no GL texture yet, as a new context
    ui.Attach(app->renderer());
    app->renderer().RenderFrame();
    EXPECT_FALSE(ui.glFailed());
    ui.Detach();
    EXPECT_TRUE(app->renderer().ReadPixels(pixels, w, h));
  };
  drawOnce();
  EXPECT_TRUE(tex->pixels.empty()) << "the GL texture holds the only copy";
  EXPECT_TRUE(tex->pixels.capacity() == 0) << "freed, not just cleared";
  EXPECT_NEAR(At(centre).g, 230, 6);
  EXPECT_NEAR(At(centre).r, 20, 6);

  // The second renderer finds no pixels in memory, so a correct colour here shows that the file
  // was read again. The copy must then be dropped as after the first upload.
  drawOnce();  // uploaded again from the file
  EXPECT_NEAR(At(centre).g, 230, 6);
  EXPECT_TRUE(tex->pixels.empty());

  // A texture made in memory keeps its pixels: a glyph atlas grows and is uploaded again.
  auto made = std::make_shared<UiTexture>();
  made->width = made->height = 4;
  made->pixels.assign(4 * 4 * 4, 255);
  img->SetSprite(Sprite::FromTexture("made-texture-white", made));
  world.Layout();
  drawOnce();
  // All 4 * 4 * 4 = 64 bytes are still there after the upload. With no file behind this texture,
  // they could not be read again.
  EXPECT_EQ(made->pixels.size(), 64u);
  // The picture is now white, which also shows that the frame was drawn with the new sprite and
  // not the green one.
  EXPECT_GT(At(centre).Luma(), 240);
}
