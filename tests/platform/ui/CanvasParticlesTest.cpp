// Particles drawn by a canvas: in the canvas's order (over the panel before them), at their place on the
// screen and scaled with the canvas, left out of the 3D pass while the canvas draws them; checked in the
// meshes, in the frame plan and by pixel (canvas_particles.png beside the test binary).
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "UiTestWorld.h"
#include "platform/app/Screenshot.h"
#include "platform/app/SdlApp.h"
#include "platform/core/FrameLoop.h"
#include "platform/particles/ParticleSimulator.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderer.h"
#include "platform/ui/CanvasParticles.h"
#include "platform/ui/UiRenderer.h"

namespace {
const Color kPanel{0.15f, 0.2f, 0.45f, 1.f};
const Color kGold{1.f, 0.85f, 0.2f, 1.f};

// A panel and, over it, a still burst of 12 gold dots 60 units wide, 300 units above the panel's centre.
struct Celebration : UiTestWorld {
  explicit Celebration(int w, int h) : UiTestWorld(w, h) {
    panel = Panel("Panel", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, {800.f, 800.f}, kPanel);
    RectTransform* at = Rect("Confetti", nullptr, {0.5f, 0.5f}, {0.f, 300.f}, {10.f, 10.f});
    GameObject* go = &at->gameObject();
    go->SetActive(false);
    system = go->AddComponent<ParticleSystem>();
    system->playOnAwake = false;
    system->looping = false;
    system->rateOverTime = 0.f;
    system->simulationSpace = ParticleSimulationSpace::Local;
    system->startSpeed = {0.f, 0.f};
    system->startLifetime = {10.f, 10.f};
    system->startSize = {60.f, 60.f};
    system->startColor = kGold;
    system->shape = ParticleShape::Sphere;
    system->radius = 0.f;
    ParticleBurst b;
    b.count = 12;
    system->bursts = {b};
    dots = go->AddComponent<CanvasParticles>();
    go->SetActive(true);
    // The camera the 3D pass would draw stray particles with.
    GameObject* cam = scene.CreateGameObject("Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({270.f, 630.f, -400.f});
    cam->AddComponent<Camera>()->farClipPlane = 5000.f;
  }
  Image* panel;
  ParticleSystem* system;
  CanvasParticles* dots;
};

std::string OutputPath(const char* file) {
  char buf[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  const std::string exe = n > 0 ? std::string(buf, size_t(n)) : std::string("./x");
  return exe.substr(0, exe.rfind('/') + 1) + file;
}
}  // namespace

TEST(CanvasParticles, DrawnInTheCanvasOrderAtTheirScreenPlaceAndNotByThe3DPass) {
  Celebration c(540, 960);  // half the reference: the canvas scales by 0.5
  FrameLoop loop(c.scene);
  ParticleSimulator sim;
  NullRenderer renderer(540, 960);
  loop.AddService(&sim);
  loop.AddService(&renderer);
  c.Layout();
  c.system->Play();
  loop.Tick(1.f / 60.f, 1.f / 60.f);
  ASSERT_EQ(c.system->aliveCount(), 12u);
  EXPECT_TRUE(renderer.lastPlan().billboards.empty()) << "the canvas draws them, the 3D pass does not";

  UiRenderer ui;
  const UiMesh& mesh = ui.Build(540, 960);
  ASSERT_EQ(mesh.vertices().size(), 4u + 12u * 4u) << "the panel, then a quad per particle";
  for (size_t q = 1; q <= 12; ++q) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (size_t i = q * 4; i < q * 4 + 4; ++i) {
      lo = glm::min(lo, mesh.vertices()[i].pos);
      hi = glm::max(hi, mesh.vertices()[i].pos);
    }
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, 270.f, 0.01f);
    EXPECT_NEAR((lo.y + hi.y) * 0.5f, 480.f + 150.f, 0.01f) << "300 units up at half scale";
    EXPECT_NEAR(hi.x - lo.x, 30.f, 0.01f) << "60 units wide at half scale";
  }
  EXPECT_EQ(mesh.batches().back().image, CanvasParticles::Dot()->texture.get());

  // Without the canvas graphic the system is an ordinary 3D effect again.
  c.dots->SetEnabled(false);
  loop.Tick(1.f / 60.f, 1.f / 60.f);
  EXPECT_EQ(renderer.lastPlan().billboards.size(), 12u);
  EXPECT_EQ(ui.Build(540, 960).vertices().size(), 4u);
}

TEST(CanvasParticles, ShowOverThePanelOnScreen) {
  SdlAppConfig cfg;
  cfg.headless = true;
  cfg.width = 540;
  cfg.height = 960;
  SdlApp app(cfg);
  if (!app.hasGl()) GTEST_SKIP() << "no OpenGL ES 3 context can be made on this machine, not even offscreen";
  Celebration c(540, 960);
  FrameLoop loop(c.scene);
  ParticleSimulator sim;
  loop.AddService(&sim);
  loop.AddService(&app.renderer());
  UiRenderer ui;
  ui.Attach(app.renderer());
  c.Layout();
  c.system->Play();
  loop.Tick(1.f / 60.f, 1.f / 60.f);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(app.renderer().ReadPixels(px, w, h));
  EXPECT_TRUE(Screenshot::WritePng(OutputPath("canvas_particles.png"), w, h, px.data()));
  auto at = [&](int x, int yUp) {
    const uint8_t* p = &px[(static_cast<size_t>(h - 1 - yUp) * w + x) * 4];
    return glm::ivec3(p[0], p[1], p[2]);
  };
  const glm::ivec3 dot = at(270, 630), panel = at(270, 560), beside = at(270 + 40, 630);
  EXPECT_GT(dot.r, 230) << "gold over the panel";
  EXPECT_GT(dot.g, 190);
  EXPECT_LT(dot.b, 120);
  EXPECT_NEAR(panel.b, 115, 8) << "the panel below the dots";
  EXPECT_NEAR(beside.r, panel.r, 8) << "a dot is 30 pixels wide: 40 pixels aside is panel again";
  ui.Detach();
}
