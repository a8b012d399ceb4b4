// World-space canvases: laid out in their own plane wherever their object stands, drawn with the 3D
// camera after the scene (over it, or depth-tested), turned to the camera, never hit by pointers; and the
// screen-space canvases beside them drawn as before. GL frames are checked by pixel and written as
// world_canvas.png beside the test binary.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/app/Screenshot.h"
#include "platform/app/SdlApp.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRenderer.h"

namespace {
const Color kTrack{0.08f, 0.08f, 0.16f, 1.f};
const Color kFill{0.95f, 0.15f, 0.15f, 1.f};

struct Bounds {
  glm::vec2 lo{1e30f}, hi{-1e30f};
};
Bounds Of(const UiMesh& m, uint32_t firstVertex, uint32_t count) {
  Bounds b;
  for (uint32_t i = firstVertex; i < firstVertex + count; ++i) {
    b.lo = glm::min(b.lo, m.vertices()[i].pos);
    b.hi = glm::max(b.hi, m.vertices()[i].pos);
  }
  return b;
}

// A character with a bar above it: a world canvas of 200 x 40 units at 0.01 world units per unit (2 x 0.4
// world units), a track image and a slider's fill over it.
struct Bar {
  GameObject* character;
  Canvas* canvas;
  Slider* slider;
};
Bar MakeBar(Scene& scene, const char* name, glm::vec3 at, float yaw) {
  Bar b;
  b.character = scene.CreateGameObject(name);
  b.character->transform().SetPosition(at);
  b.character->transform().SetRotation(Math::Euler(0.f, yaw, 0.f));
  GameObject* ui = scene.CreateGameObject("UI", &b.character->transform());
  ui->transform().SetLocalPosition({0.f, 2.f, 0.f});
  ui->transform().SetLocalScale(glm::vec3(0.01f));
  b.canvas = ui->AddComponent<Canvas>();
  b.canvas->renderMode = RenderMode::WorldSpace;
  ui->GetComponent<RectTransform>()->sizeDelta = {200.f, 40.f};
  GameObject* track = scene.CreateGameObject("Track", &ui->transform());
  auto* tr = track->AddComponent<RectTransform>();
  tr->anchorMin = {0.f, 0.f};
  tr->anchorMax = {1.f, 1.f};
  tr->sizeDelta = {0.f, 0.f};
  track->AddComponent<Image>()->color = kTrack;
  b.slider = track->AddComponent<Slider>();
  b.slider->interactable = false;
  b.slider->transition = Transition::None;  // a bar: not draggable, yet not greyed out
  GameObject* fill = scene.CreateGameObject("Fill", &track->transform());
  auto* fr = fill->AddComponent<RectTransform>();
  fr->sizeDelta = {0.f, 0.f};
  fill->AddComponent<Image>()->color = kFill;
  b.slider->fillRect.Set(fr);
  b.slider->SetValue(0.25f);
  return b;
}

std::string OutputPath(const char* file) {
  char buf[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  const std::string exe = n > 0 ? std::string(buf, size_t(n)) : std::string("./x");
  return exe.substr(0, exe.rfind('/') + 1) + file;
}
}  // namespace

TEST(WorldCanvas, LaysOutInItsOwnPlaneApartFromTheScreenAndTakesNoPointers) {
  Canvas::SetScreen(1080, 1920);
  Scene scene;
  GameObject* screen = scene.CreateGameObject("Screen");
  screen->AddComponent<Canvas>();
  GameObject* button = scene.CreateGameObject("Button", &screen->transform());
  button->AddComponent<RectTransform>()->sizeDelta = {300.f, 100.f};
  button->AddComponent<Image>();
  // Moved, turned and scaled by its character: none of that reaches the canvas's own plane.
  Bar bar = MakeBar(scene, "Enemy", {5.f, 0.f, 3.f}, 90.f);
  UiRenderer ui;
  ui.Build(1080, 1920);

  ASSERT_EQ(ui.mesh().vertices().size(), 4u) << "the screen mesh holds the button alone";
  const Bounds button_ = Of(ui.mesh(), 0, 4);
  EXPECT_EQ(button_.lo, glm::vec2(390.f, 910.f));
  ASSERT_EQ(ui.worldDraws().size(), 1u);
  EXPECT_EQ(ui.worldDraws()[0].canvas, bar.canvas);
  ASSERT_EQ(ui.worldMesh().vertices().size(), 8u) << "track and fill";
  const Bounds track = Of(ui.worldMesh(), 0, 4), fill = Of(ui.worldMesh(), 4, 4);
  EXPECT_NEAR(track.lo.x, -100.f, 1e-3f);
  EXPECT_NEAR(track.hi.x, 100.f, 1e-3f);
  EXPECT_NEAR(track.lo.y, -20.f, 1e-3f);
  EXPECT_NEAR(track.hi.y, 20.f, 1e-3f);
  EXPECT_NEAR(fill.hi.x, -50.f, 1e-3f) << "a quarter of the track";

  // Placed in the world: its Transform's pose, or turned to the camera keeping its place and scale.
  const glm::vec3 centre(5.f, 2.f, 3.f);
  bar.canvas->faceCamera = false;
  glm::vec3 right(bar.canvas->WorldMatrix(glm::mat4(1.f)) * glm::vec4(100.f, 0.f, 0.f, 1.f));
  EXPECT_NEAR(glm::distance(right, centre + bar.character->transform().right()), 0.f, 1e-4f);
  bar.canvas->faceCamera = true;
  const glm::mat4 camera = glm::mat4_cast(Math::Euler(40.f, 20.f, 0.f));
  right = glm::vec3(bar.canvas->WorldMatrix(camera) * glm::vec4(100.f, 0.f, 0.f, 1.f));
  const glm::vec3 up(bar.canvas->WorldMatrix(camera) * glm::vec4(0.f, 20.f, 0.f, 1.f));
  EXPECT_NEAR(glm::distance(right, centre + glm::vec3(camera[0])), 0.f, 1e-4f);
  EXPECT_NEAR(glm::distance(up, centre + 0.2f * glm::vec3(camera[1])), 0.f, 1e-4f);

  // Pointers pass world canvases by, whatever their vertices' numbers happen to cover on the screen.
  UiInput input;
  EXPECT_EQ(bar.canvas->Raycast({0.f, 0.f}), nullptr);
  EXPECT_EQ(input.Raycast({540.f, 960.f}), button->GetComponent<Image>());

  // Hidden with its character, or scaled to nothing: drawn nowhere.
  bar.canvas->transform().SetLocalScale(glm::vec3(0.f));
  ui.Build(1080, 1920);
  EXPECT_TRUE(ui.worldDraws().empty());
  bar.canvas->transform().SetLocalScale(glm::vec3(0.01f));
  bar.character->SetActive(false);
  ui.Build(1080, 1920);
  EXPECT_TRUE(ui.worldDraws().empty());
  EXPECT_EQ(ui.mesh().vertices().size(), 4u);
}

class WorldCanvasRenderTest : public ::testing::Test {
 protected:
  static constexpr int kW = 540, kH = 960;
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
    if (!app->hasGl()) GTEST_SKIP() << "no OpenGL ES 3 context can be made on this machine, not even offscreen";
  }
  glm::ivec3 At(glm::vec2 topLeftPx) const {
    const int x = static_cast<int>(topLeftPx.x), y = static_cast<int>(topLeftPx.y);
    const uint8_t* c = &pixels[(static_cast<size_t>(y) * w + x) * 4];
    return {c[0], c[1], c[2]};
  }
  static bool IsFill(glm::ivec3 c) { return c.r > 200 && c.g < 90 && c.b < 90; }
  static bool IsTrack(glm::ivec3 c) { return c.r < 40 && c.g < 40 && c.b < 60; }
  static inline SdlApp* app = nullptr;
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
};

TEST_F(WorldCanvasRenderTest, BarsStandAboveTheirCharactersFacingTheCameraOverOrBehindTheScene) {
  Scene scene;
  GameObject* camGo = scene.CreateGameObject("Main Camera");
  camGo->tag = "MainCamera";
  camGo->transform().SetPosition({0.f, 12.f, -12.f});
  camGo->transform().LookAt({0.f, 0.f, 2.f});
  Camera* cam = camGo->AddComponent<Camera>();
  cam->backgroundColor = {0.55f, 0.75f, 0.55f, 1.f};
  Material::Get("test/WorldCanvasWall")->SetColor({0.3f, 0.45f, 0.95f, 1.f});
  Material::Get("test/WorldCanvasWall")->unlit = true;
  // A wall between the camera and two of the bars.
  GameObject* wall = scene.CreateGameObject("Wall");
  wall->transform().SetPosition({3.f, 2.f, 1.5f});
  wall->transform().SetLocalScale({4.f, 6.f, 0.3f});
  wall->AddComponent<MeshFilter>()->SetMesh("builtin:box");
  wall->AddComponent<MeshRenderer>()->SetSharedMaterial("test/WorldCanvasWall");

  Bar open = MakeBar(scene, "Open", {-3.f, 0.f, 3.f}, 90.f);  // turned side-on: the bar still faces us
  Bar over = MakeBar(scene, "Over", {2.f, 0.f, 4.f}, 0.f);
  Bar behind = MakeBar(scene, "Behind", {4.f, -1.f, 4.f}, 0.f);
  behind.canvas->depthTest = true;
  open.slider->SetValue(0.5f);
  over.slider->SetValue(0.5f);
  behind.slider->SetValue(0.5f);

  UiRenderer ui;
  ui.Attach(app->renderer());
  app->renderer().RenderFrame();
  ASSERT_TRUE(app->renderer().ReadPixels(pixels, w, h));
  EXPECT_TRUE(Screenshot::WritePng(OutputPath("world_canvas.png"), w, h, pixels.data()));
  EXPECT_FALSE(ui.glFailed());
  EXPECT_EQ(app->renderer().stats().worldPassCalls, 1);
  EXPECT_EQ(ui.worldDraws().size(), 3u);
  EXPECT_EQ(ui.lastWorldDrawCalls(), 3) << "one draw per canvas: its track and fill share a batch";
  EXPECT_EQ(ui.lastDrawCalls(), 3) << "and no screen canvas";

  auto screen = [&](glm::vec3 p) { return glm::vec2(cam->WorldToScreenPoint(p, w, h)); };
  const glm::vec3 camRight = cam->transform().right();
  for (const Bar* b : {&open, &over}) {
    const glm::vec3 c = b->canvas->transform().position();
    const std::string name = b->character->name;
    // Left of the centre is fill, right of it track, beyond the ends the scene.
    EXPECT_TRUE(IsFill(At(screen(c - camRight * 0.5f)))) << name;
    EXPECT_TRUE(IsTrack(At(screen(c + camRight * 0.5f)))) << name;
    EXPECT_FALSE(IsTrack(At(screen(c + camRight * 1.2f)))) << name;
    EXPECT_FALSE(IsFill(At(screen(c - camRight * 1.2f)))) << name;
    EXPECT_TRUE(IsTrack(At(screen(c + camRight * 0.9f)))) << name << ": 2 world units wide, however it is turned";
  }
  // The depth-tested bar is hidden by the wall: the wall's blue shows where its fill would be.
  const glm::ivec3 hidden = At(screen(behind.canvas->transform().position() - camRight * 0.5f));
  EXPECT_FALSE(IsFill(hidden));
  EXPECT_GT(hidden.b, 200);
  ui.Detach();
}
