// Offscreen GL frames of a small level: what must be visible is checked by pixel, and the frame is
// written as a PNG beside the test binary for a person to look at.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Screenshot.h"
#include "platform/app/SdlApp.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/BillboardBatch.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace {
constexpr int kW = 540, kH = 960;

std::string OutputPath(const char* file) {
  char buf[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  std::string dir = n > 0 ? std::string(buf, size_t(n)) : std::string("./x");
  return dir.substr(0, dir.rfind('/') + 1) + file;
}

struct Rgb {
  float r, g, b;  // 0..255
};

class GlSceneTest : public ::testing::Test {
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
    if (!app->hasGl()) GTEST_SKIP() << "no OpenGL ES 3 context can be made on this machine, not even offscreen";
    Time::Reset();
    scene = std::make_unique<Scene>();
    loop = std::make_unique<FrameLoop>(*scene);
    loop->AddService(&app->renderer());
    Build();
  }
  void TearDown() override {
    loop.reset();
    scene.reset();
  }

  GameObject* Shape(const char* name, const char* mesh, const char* material, glm::vec3 pos, glm::vec3 scale,
                    glm::vec3 euler = glm::vec3(0.f)) {
    GameObject* g = scene->CreateGameObject(name);
    g->transform().SetPosition(pos);
    g->transform().SetLocalScale(scale);
    g->transform().SetRotation(Math::Euler(euler));
    g->AddComponent<MeshFilter>()->SetMesh(mesh);
    g->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    return g;
  }

  void Build() {
    auto mat = [](const char* name, Color c) { Material::Get(name)->SetColor(c); };
    mat("test/Floor", {0.93f, 0.84f, 0.66f, 1});
    mat("test/Wall", {0.45f, 0.55f, 0.78f, 1});
    mat("test/Bridge", {0.95f, 0.55f, 0.30f, 1});
    mat("test/Crate", {0.85f, 0.22f, 0.22f, 1});
    mat("test/Ball", {0.98f, 0.82f, 0.25f, 1});
    mat("test/Hero", {0.30f, 0.75f, 0.42f, 1});

    GameObject* camGo = scene->CreateGameObject("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform().SetPosition({0, 14, -15});
    camGo->transform().LookAt({0, 0, 3.5f});
    camera = camGo->AddComponent<Camera>();
    camera->fieldOfView = 55.f;
    camera->backgroundColor = background;

    GameObject* sunGo = scene->CreateGameObject("Sun");
    sunGo->transform().SetRotation(Math::Euler(50, 60, 0));
    sun = sunGo->AddComponent<Light>();

    GameObject* settingsGo = scene->CreateGameObject("Render Settings");
    RenderSettings* rs = settingsGo->AddComponent<RenderSettings>();
    rs->fogStartDistance = 24.f;
    rs->fogEndDistance = 60.f;

    // The first room, its walls with a gap for the bridge, the bridge tilted 11 degrees up to the second
    // room, and a third room far enough to fade into the fog.
    Shape("Floor", "builtin:box", "test/Floor", {0, -0.5f, 0}, {14, 1, 14});
    Shape("Wall L", "builtin:box", "test/Wall", {-7.3f, 1, 0}, {0.6f, 2, 14});
    Shape("Wall R", "builtin:box", "test/Wall", {7.3f, 1, 0}, {0.6f, 2, 14});
    Shape("Wall F1", "builtin:box", "test/Wall", {-4.6f, 1, 7.3f}, {5.8f, 2, 0.6f});
    Shape("Wall F2", "builtin:box", "test/Wall", {4.6f, 1, 7.3f}, {5.8f, 2, 0.6f});
    const float rise = 8.f * std::tan(glm::radians(11.f));
    Shape("Bridge", "builtin:box", "test/Bridge", {0, rise * 0.5f - 0.15f, 11}, {3, 0.3f, 8.f / std::cos(glm::radians(11.f))},
          {-11, 0, 0});
    Shape("Floor 2", "builtin:box", "test/Floor", {0, rise - 0.5f, 22}, {14, 1, 14});
    Shape("Floor 3", "builtin:box", "test/Floor", {0, rise - 0.5f, 52}, {14, 1, 14});
    farPoint = {0, rise, 50};

    crateA = Shape("Crate A", "builtin:box", "test/Crate", {-3.2f, 0.6f, -1.5f}, glm::vec3(1.2f));
    crateB = Shape("Crate B", "builtin:box", "test/Crate", {4.2f, 0.5f, 4.5f}, glm::vec3(1.f), {0, 25, 0});
    // Mirrored by a negative scale: its triangles wind the other way and must still show their outside.
    crateMirrored = Shape("Crate M", "builtin:box", "test/Crate", {-5.4f, 0.5f, 1.2f}, {-1.f, 1.f, 1.f});
    pillar = Shape("Pillar", "builtin:box", "test/Wall", {-1.5f, 1.5f, 1.5f}, {1, 3, 1});
    Shape("Ball", "builtin:sphere", "test/Ball", {2.5f, 0.7f, -2.5f}, glm::vec3(1.4f));
    Shape("Drum", "builtin:cylinder", "test/Bridge", {-4.8f, 0.75f, 4.2f}, {1.2f, 1.5f, 1.2f});
    Shape("Cone", "builtin:cone", "test/Ball", {-5, 0.6f, -4.5f}, {1, 1.2f, 1});
    Shape("Ring", "builtin:torus", "test/Hero", {4.5f, 0.9f, 0.5f}, glm::vec3(1.6f), {90, 20, 0});
    Shape("Hero Body", "builtin:capsule", "test/Hero", {0.5f, 0.9f, -4}, {0.8f, 0.45f, 0.8f});
    Shape("Hero Head", "builtin:sphere", "test/Hero", {0.5f, 1.75f, -4}, glm::vec3(0.6f));

    // A puff of dust by the hero, from a real particle system (not simulated here: it holds still).
    GameObject* dustGo = scene->CreateGameObject("Dust");
    dustGo->transform().SetPosition({-1.6f, 0.6f, -4.2f});
    dust = dustGo->AddComponent<ParticleSystem>();
    dust->playOnAwake = false;
    dust->rateOverTime = 0.f;
    dust->startSpeed = glm::vec2(0.f);
    dust->startLifetime = glm::vec2(100.f);
    dust->startSize = {0.5f, 0.9f};
    dust->startColor = {0.95f, 0.93f, 0.9f, 0.8f};
    dust->shape = ParticleShape::Sphere;
    dust->radius = 0.6f;
    dust->Emit(14);

    sparks = std::make_unique<BillboardBatch>();
    sparks->additive = true;
    for (int i = 0; i < 12; ++i) {
      const float a = float(i) * 0.52f;
      sparks->billboards.push_back({glm::vec3(4.2f + std::cos(a) * 0.9f, 1.6f + 0.1f * float(i % 3), 4.5f + std::sin(a) * 0.9f),
                                    0.45f, Color(1.f, 0.7f, 0.25f, 0.9f), 0.f});
    }
  }

  void Frame() {
    loop->Tick(1.f / 60.f, 1.f / 60.f);
    ASSERT_TRUE(app->renderer().ReadPixels(pixels, w, h));
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
  }
  // Mean colour of the 5x5 pixels around a screen point.
  Rgb At(float x, float y) const {
    Rgb s{0, 0, 0};
    int n = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const int px = int(x) + dx, py = int(y) + dy;
        if (px < 0 || py < 0 || px >= w || py >= h) continue;
        const uint8_t* p = &pixels[(size_t(py) * size_t(w) + size_t(px)) * 4];
        s.r += p[0], s.g += p[1], s.b += p[2];
        ++n;
      }
    return {s.r / float(n), s.g / float(n), s.b / float(n)};
  }
  Rgb AtWorld(glm::vec3 p) const {
    const glm::vec3 s = camera->WorldToScreenPoint(p, w, h);
    EXPECT_GT(s.z, 0.f);
    EXPECT_TRUE(s.x >= 0 && s.y >= 0 && s.x < float(w) && s.y < float(h)) << "point off screen";
    return At(s.x, s.y);
  }
  static float Luma(Rgb c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
  static float Distance(Rgb a, Rgb b) { return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)); }
  static Rgb ToRgb(Color c) { return {c.r * 255.f, c.g * 255.f, c.b * 255.f}; }
  // Hue-and-saturation likeness: the colour's direction in RGB, brightness set aside.
  static float Chroma(Rgb a, Rgb b) {
    const float la = std::sqrt(a.r * a.r + a.g * a.g + a.b * a.b), lb = std::sqrt(b.r * b.r + b.g * b.g + b.b * b.b);
    return (a.r * b.r + a.g * b.g + a.b * b.b) / (la * lb);
  }
  // A floor point in the shadow of the pillar: below the pillar's axis at height y, along the light.
  glm::vec3 ShadowOnFloor(float y) const {
    const glm::vec3 d = sun->transform().forward();
    const glm::vec3 p(pillar->transform().position().x, y, pillar->transform().position().z);
    return p + d * (y / -d.y);
  }

  static inline SdlApp* app = nullptr;
  std::unique_ptr<Scene> scene;
  std::unique_ptr<FrameLoop> loop;
  std::unique_ptr<BillboardBatch> sparks;
  Camera* camera = nullptr;
  Light* sun = nullptr;
  ParticleSystem* dust = nullptr;
  GameObject *crateA = nullptr, *crateB = nullptr, *crateMirrored = nullptr, *pillar = nullptr;
  glm::vec3 farPoint{0.f};
  Color background{0.56f, 0.77f, 0.93f, 1.f};
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
};
}  // namespace

TEST_F(GlSceneTest, DrawsTheLevelWithFogLightAndShadows) {
  Frame();
  const std::string png = OutputPath("render_scene.png");
  ASSERT_TRUE(Screenshot::Capture(png));
  std::printf("frame written to %s\n", png.c_str());

  // The sky is the background, which is the fog colour.
  const Rgb sky = At(kW / 2.f, 4.f);
  EXPECT_LT(Distance(sky, ToRgb(background)), 2.5f) << sky.r << " " << sky.g << " " << sky.b;
  EXPECT_EQ(app->renderer().lastPlan().fogColor, background);

  // A crate's lit top shows its material's colour: same hue, about the same brightness.
  const Rgb crateTop = AtWorld(crateA->transform().position() + glm::vec3(0, 0.6f, 0));
  const Rgb crateColour = ToRgb(Material::Get("test/Crate")->GetColor());
  EXPECT_GT(Chroma(crateTop, crateColour), 0.98f) << crateTop.r << " " << crateTop.g << " " << crateTop.b;
  EXPECT_NEAR(Luma(crateTop) / Luma(crateColour), 1.f, 0.25f);
  const Rgb mirroredTop = AtWorld(crateMirrored->transform().position() + glm::vec3(0, 0.5f, 0));
  EXPECT_GT(Chroma(mirroredTop, crateColour), 0.98f);
  EXPECT_NEAR(Luma(mirroredTop) / Luma(crateTop), 1.f, 0.1f) << "a mirrored box is lit like any other";

  // The pillar's shadow on the floor is darker than the lit floor beside it, yet not black.
  const glm::vec3 inShadow = ShadowOnFloor(2.f);
  const glm::vec3 across = glm::normalize(glm::cross(glm::vec3(0, 1, 0), sun->transform().forward()));
  const Rgb shadowed = AtWorld(inShadow), lit = AtWorld(inShadow + across * 2.5f);
  EXPECT_LT(Luma(shadowed), Luma(lit) * 0.85f) << "shadow " << Luma(shadowed) << " lit " << Luma(lit);
  EXPECT_GT(Luma(shadowed), Luma(lit) * 0.35f) << "shadows keep some light";
  EXPECT_GT(Chroma(shadowed, lit), 0.97f) << "the shadow is the floor's colour, darker";

  // The far room has faded most of the way into the fog; the near floor has not.
  const Rgb far = AtWorld(farPoint), near = AtWorld({0, 0, -3});
  EXPECT_LT(Distance(far, sky), 0.35f * Distance(near, sky));

  // The dust of the particle system and the additive sparks above the second crate are drawn, one
  // draw each; the sparks brighten what is behind them.
  EXPECT_EQ(app->renderer().stats().billboards, int(dust->aliveCount() + sparks->billboards.size()));
  ASSERT_EQ(app->renderer().lastPlan().billboardDraws.size(), 2u);
  sparks->visible = false;
  Frame();
  const Rgb withoutSparks = AtWorld({4.2f + 0.9f, 1.6f, 4.5f});
  sparks->visible = true;
  Frame();
  EXPECT_GT(Luma(AtWorld({4.2f + 0.9f, 1.6f, 4.5f})), Luma(withoutSparks) + 20.f);
}

TEST_F(GlSceneTest, ASharedMaterialsColourChangesEveryUserInTheNextFrame) {
  Frame();
  const glm::vec3 topA = crateA->transform().position() + glm::vec3(0, 0.6f, 0);
  const glm::vec3 topB = crateB->transform().position() + glm::vec3(0, 0.5f, 0);
  const Rgb a0 = AtWorld(topA), b0 = AtWorld(topB);
  EXPECT_GT(a0.r, a0.g + 60.f);
  EXPECT_GT(b0.r, b0.g + 60.f);
  Material::Get("test/Crate")->SetColor({0.2f, 0.45f, 0.95f, 1});
  Frame();
  ASSERT_TRUE(Screenshot::Capture(OutputPath("render_scene_recoloured.png")));
  const Rgb a1 = AtWorld(topA), b1 = AtWorld(topB);
  EXPECT_GT(a1.b, a1.r + 60.f) << "crate A turned blue";
  EXPECT_GT(b1.b, b1.r + 60.f) << "crate B turned blue too";
  EXPECT_GT(Chroma(a1, ToRgb(Material::Get("test/Crate")->GetColor())), 0.98f);
}

TEST_F(GlSceneTest, TheOverlayPassDrawsOnTopWithTheFrameBound) {
  int calls = 0, seenW = 0, seenH = 0;
  GLboolean depthTest = GL_TRUE, blend = GL_FALSE;
  app->renderer().SetOverlayPass([&](int pw, int ph) {
    ++calls;
    seenW = pw;
    seenH = ph;
    depthTest = glIsEnabled(GL_DEPTH_TEST);
    blend = glIsEnabled(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, ph - 16, 16, 16);  // the top-left corner
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  });
  Frame();
  app->renderer().SetOverlayPass(nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seenW, kW);
  EXPECT_EQ(seenH, kH);
  EXPECT_EQ(depthTest, GL_FALSE);
  EXPECT_EQ(blend, GL_TRUE);
  const Rgb corner = At(6, 6);
  EXPECT_GT(corner.r, 250.f);
  EXPECT_LT(corner.g, 5.f);
  EXPECT_GT(corner.b, 250.f);
  EXPECT_LT(Distance(At(kW - 8.f, 6), ToRgb(background)), 2.5f) << "only the overlay's rectangle changed";
  Frame();
  EXPECT_LT(Distance(At(6, 6), ToRgb(background)), 2.5f) << "a removed overlay draws nothing";
}

TEST_F(GlSceneTest, ANewTargetSizeGivesFramesOfThatSize) {
  Renderer& r = app->renderer();
  r.SetTargetSize(1080, 1920);
  loop->Tick(1.f / 60.f, 1.f / 60.f);
  std::vector<uint8_t> big;
  int bw = 0, bh = 0;
  ASSERT_TRUE(r.ReadPixels(big, bw, bh));
  const std::string png = OutputPath("render_scene_1080x1920.png");
  ASSERT_TRUE(Screenshot::Capture(png));
  r.SetTargetSize(kW, kH);
  EXPECT_EQ(bw, 1080);
  EXPECT_EQ(bh, 1920);
  ASSERT_EQ(big.size(), size_t(1080) * 1920 * 4);
  // Same view, twice the pixels: the sky is still the background and the crate still red.
  const uint8_t* sky = &big[(size_t(8) * 1080 + 540) * 4];
  EXPECT_LT(Distance({float(sky[0]), float(sky[1]), float(sky[2])}, ToRgb(background)), 2.5f);
  const glm::vec3 s = camera->WorldToScreenPoint(crateA->transform().position() + glm::vec3(0, 0.6f, 0), 1080, 1920);
  const uint8_t* crate = &big[(size_t(s.y) * 1080 + size_t(s.x)) * 4];
  EXPECT_GT(crate[0], crate[1] + 100);
  Frame();  // and back to the first size
}
