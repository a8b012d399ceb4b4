// What the camera shows while the bot plays the shipped game: in every battle frame the hero and each awake
// enemy project inside the picture (feet and the bar over the head), and in every picture of the level no
// more than 15% of the pixels are the bare backdrop colour, over several seeds and two phone shapes.
// Without a GL context the projections are still checked; the pictures need one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bot/AutoPlayer.h"
#include "game/DependencyContainer.h"
#include "game/GameManager.h"
#include "platform/app/SdlApp.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "player/PlayerController.h"
#include "presentation/CameraFraming.h"
#include "presentation/MainCameraController.h"
#include "rooms/PlatformController.h"
#include "support/SceneDriver.h"
#include "world/WorldGenerator.h"

namespace {

// ---- the fit itself, on a camera at the origin looking along +z ----

struct FitCase {
  const char* what;
  std::vector<glm::vec3> points;
  bool moves, movesBack;
  bool tight = true;  // a step less back leaves a point outside
};

bool InsideWithMargins(const glm::vec3& p, const glm::vec3& cam, const FramingView& v, float slack) {
  const float ty = std::tan(glm::radians(v.fovY) * 0.5f), tx = ty * v.aspect;
  const glm::vec3 d = p - cam;
  if (d.z <= 0.f) return false;
  const float nx = d.x / (tx * d.z), ny = d.y / (ty * d.z);
  return nx <= 1.f - v.marginSide + slack && nx >= -(1.f - v.marginSide) - slack &&
         ny <= 1.f - v.marginTop + slack && ny >= -(1.f - v.marginBottom) - slack;
}

TEST(CameraFraming, TheSmallestStepBackThatFramesEveryPoint) {
  FramingView v;
  v.aspect = 9.f / 16.f;
  const FitCase cases[] = {
      {"already inside: the camera stays", {{0, 0, 20}, {2, 1, 25}}, false, false},
      {"one point far to the right", {{0, 0, 20}, {18, 0, 22}}, true, true},
      {"spread both ways", {{-12, 0, 20}, {12, 0, 20}}, true, true},
      {"above the top margin: a shift up is enough", {{0, 0, 20}, {0, 14, 20}}, true, false},
      {"below the bottom edge: a shift down is enough", {{0, -16, 18}, {0, 0, 20}}, true, false},
      {"too tall for any shift", {{0, -16, 18}, {0, 14, 20}}, true, true},
      {"behind the camera: it stays a unit behind the nearest", {{0, 0, -3}, {0, 0, 20}}, true, true, false},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const glm::vec3 o = FramingOffset(c.points, v);
    for (const glm::vec3& p : c.points) EXPECT_TRUE(InsideWithMargins(p, o, v, 1e-4f)) << p.x << "," << p.y << "," << p.z;
    EXPECT_EQ(glm::length(o) > 1e-4f, c.moves) << "offset " << o.x << "," << o.y << "," << o.z;
    EXPECT_EQ(o.z < -1e-4f, c.movesBack) << "step back " << o.z;
    if (!c.tight) {
      EXPECT_NEAR(o.z, -4.f, 1e-4f);
    }
    EXPECT_LE(o.z, 0.f) << "the camera never moves in";
    if (c.movesBack && c.tight) {
      // A step less would leave a point outside: the fit is the smallest one.
      const glm::vec3 closer = o + glm::vec3(0, 0, 0.05f);
      bool all = true;
      for (float dx : {-0.05f, 0.f, 0.05f})
        for (float dy : {-0.05f, 0.f, 0.05f})
          for (const glm::vec3& p : c.points)
            all = all && InsideWithMargins(p, closer + glm::vec3(dx, dy, 0), v, 0.f);
      EXPECT_FALSE(all);
    }
  }
  EXPECT_EQ(FramingOffset({}, v), glm::vec3(0.f)) << "nothing to frame";
  v.maxPullBack = 5.f;
  const std::vector<glm::vec3> wide = {{-80, 0, 10}, {80, 0, 10}};
  EXPECT_FLOAT_EQ(FramingOffset(wide, v).z, -5.f) << "never further back than allowed";
  EXPECT_FLOAT_EQ(FramingOffset(wide, v).x, 0.f) << "what cannot fit overflows evenly";
}

// ---- the shipped game ----

SdlApp* gApp = nullptr;

struct Shape {
  const char* name;
  int width, height;
};

struct Figures {
  int battleFrames = 0;
  int pictures = 0;
  float worstEdge = 1.f;      // the least room left to a screen edge by anyone, as a share of the half-screen
  std::string worstWhere;
  float worstBackdrop = 0.f;  // the largest share of bare backdrop in one picture
  std::string backdropWhere;
};

class CameraFramingRun : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    Log::SetQuiet(true);
    SdlAppConfig cfg;
    cfg.headless = true;
    cfg.width = 540;
    cfg.height = 960;
    gApp = new SdlApp(cfg);
  }
  static void TearDownTestSuite() {
    delete gApp;
    gApp = nullptr;
    Log::SetQuiet(false);
  }

  // Plays one level of the seed on the shape, bot at the controls, and measures every frame.
  Figures Play(uint64_t seed, const Shape& shape) {
    SceneDriverOptions o;
    o.seed = seed;
    o.width = shape.width;
    o.height = shape.height;
    if (gApp && gApp->hasGl()) o.renderer = &gApp->renderer();
    SceneDriver d(o);
    EXPECT_TRUE(d.loaded()) << d.LoadErrorText();
    Figures f;
    if (!d.loaded()) return f;
    AutoPlayerOptions bo;
    bo.levels = 1;
    bo.maxSecondsPerLevel = 150.f;
    bo.seed = seed;
    AutoPlayer bot(d.world(), d.Feeder(), bo);
    bool running = true;
    d.SetEveryFrame([&](float dt) { running = bot.Tick(dt) && running; });

    auto* dc = d.Get<PlayerController>("Player") ? d.Get<PlayerController>("Player")->dependencyContainerSO.Get()
                                                 : nullptr;
    float battleFor = 0.f, sinceLast = 0.f;
    std::vector<uint8_t> rgba;
    d.SetAfterEveryFrame([&](float dt) {
      WorldGenerator* gen = dc ? dc->Generator.Get() : nullptr;
      Camera* cam = Camera::main();
      if (!gen || !cam || gen->IsPreparingLevel()) return;
      const int a = gen->activePlatformNumber;
      PlatformController* room = a >= 0 && a < int(gen->platforms.size()) ? gen->platforms[size_t(a)].Get() : nullptr;
      const bool battle = room && room->isClosed;
      battleFor = battle ? battleFor + dt : 0.f;
      const std::string where = std::string(shape.name) + " seed " + std::to_string(seed) + " room " +
                                std::to_string(a) + " at " + std::to_string(d.seconds()) + " s";
      // The anchor takes 1.5 s to reach its battle offset; from then on nobody may leave the picture.
      if (battle && battleFor > 1.6f) {
        ++f.battleFrames;
        auto check = [&](const glm::vec3& root, const char* who) {
          for (float up : {-1.f, 2.f}) {
            const glm::vec3 s = cam->WorldToScreenPoint(root + glm::vec3(0, up, 0), shape.width, shape.height);
            const float hx = shape.width * 0.5f, hy = shape.height * 0.5f;
            const float edge = s.z <= 0.f ? -1.f : std::min(1.f - std::abs(s.x - hx) / hx, 1.f - std::abs(s.y - hy) / hy);
            if (edge < f.worstEdge) {
              f.worstEdge = edge;
              f.worstWhere = std::string(who) + ", " + where;
            }
          }
        };
        check(dc->PlayerController->transform().position(), "the hero");
        for (const auto& e : room->enemies)
          if (e.controller && e.controller->IsActive()) check(e.enemy->transform().position(), e.enemy->gameObject().name.c_str());
      }
      // A picture every second and a half of the level, exploring and fighting alike.
      sinceLast += dt;
      const Transform* rigT = cam->transform().parent();
      const auto* rig = rigT ? rigT->gameObject().GetComponent<MainCameraController>() : nullptr;
      if (!o.renderer || sinceLast < 1.5f || !rig || !rig->followPlayer) return;
      sinceLast = 0.f;
      int w = 0, h = 0;
      if (!d.Draw(rgba, w, h)) return;
      ++f.pictures;
      const Color bg = cam->backgroundColor;
      const int br = int(std::lround(bg.r * 255)), bgc = int(std::lround(bg.g * 255)), bb = int(std::lround(bg.b * 255));
      size_t bare = 0;
      for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        if (std::abs(rgba[i] - br) <= 6 && std::abs(rgba[i + 1] - bgc) <= 6 && std::abs(rgba[i + 2] - bb) <= 6) ++bare;
      const float share = float(bare) / float(w * h);
      if (share > f.worstBackdrop) {
        f.worstBackdrop = share;
        f.backdropWhere = where;
      }
    });
    d.AdvanceUntil([&] { return !running; }, 400.f);
    EXPECT_FALSE(running) << "the bot did not finish the level of seed " << seed;
    d.SetEveryFrame(nullptr);
    d.SetAfterEveryFrame(nullptr);
    EXPECT_TRUE(d.TearDown().empty());
    return f;
  }
};

TEST_P(CameraFramingRun, EveryoneInThePictureAndLittleBareSky) {
  const Shape shapes[] = {{"9x16", 540, 960}, {"9x19.5", 480, 1040}, {"3x4", 720, 960}};
  for (const Shape& shape : shapes) {
    const Figures f = Play(uint64_t(GetParam()), shape);
    std::printf("%s seed %d: %d battle frames, nearest edge %.3f (%s); %d pictures, most backdrop %.1f%% (%s)\n",
                shape.name, GetParam(), f.battleFrames, f.worstEdge, f.worstWhere.c_str(), f.pictures,
                100.f * f.worstBackdrop, f.backdropWhere.c_str());
    EXPECT_GT(f.battleFrames, 0) << "no battle was fought";
    // The framing keeps a tenth of the half-screen free; the smoothing may eat some of it, never all.
    EXPECT_GE(f.worstEdge, 0.02f) << "off screen or at its very edge: " << f.worstWhere;
    if (gApp && gApp->hasGl()) {
      EXPECT_GT(f.pictures, 3);
      EXPECT_LE(f.worstBackdrop, 0.15f) << f.backdropWhere;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CameraFramingRun, ::testing::Values(3, 8, 21),
                         [](const ::testing::TestParamInfo<int>& i) { return "seed" + std::to_string(i.param); });

}  // namespace
