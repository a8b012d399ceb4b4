// tool_iconbake [assets-dir]: builds the game's pictures from their text sources, into assets/ui/baked/:
//   - every ui/icons/*.svg rasterized at its own size (and "@2x" sizes where the file asks for them);
//   - each hero's portrait and mutagen picture, rendered offscreen from the models the hero catalogue names,
//     at the paths its heroIcon and mutagenIcon fields give, and the not-owned silhouette.
// The outputs are not kept in the repository; run this after building and before starting the game.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SvgRaster.h"
#include "platform/app/Engine.h"
#include "platform/app/Screenshot.h"
#include "platform/app/SdlApp.h"
#include "platform/app/ToolCommandLine.h"
#include "platform/app/World.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace fs = std::filesystem;

namespace {
// Bakes two groups of PNG files and makes the exit code tell whether all went well. BakeSvgs sends
// each icon's text through RasterizeSvg, while BakeHeroes reads a JSON catalogue and has a Studio
// picture one model after another in a small headless scene. Problems go through Fail, which
// raises this counter, and the run moves on to the next item or group, so one run can list many of
// them. A subject passes through Place, Shoot and Remove in that order, because Shoot captures
// whatever the world holds.
int failures = 0;

void Fail(const std::string& what) {
  std::fprintf(stderr, "ICONBAKE: %s\n", what.c_str());
  ++failures;
}

// An empty file counts as read and gives an empty text; false means it could not be opened.
bool ReadFile(const fs::path& p, std::string& out) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return false;
  std::stringstream s;
  s << f.rdbuf();
  out = s.str();
  return true;
}

bool Write(const fs::path& p, int w, int h, const std::vector<uint8_t>& rgba) {
  std::error_code ec;
  // The error code is not looked at here: if the folder is missing, writing the PNG fails and that
  // is reported.
  fs::create_directories(p.parent_path(), ec);
  if (!Screenshot::WritePng(p.string(), w, h, rgba.data())) {
    Fail(p.string() + ": cannot be written");
    return false;
  }
  return true;
}

void BakeSvgs(const fs::path& assets) {
  const fs::path src = assets / "ui" / "icons";
  std::error_code ec;
  if (!fs::is_directory(src, ec)) return Fail(src.string() + " is missing; it holds the icon sources");
  int n = 0;
  for (const auto& e : fs::directory_iterator(src, ec)) {
    // The match is exact, so a name ending in .SVG is passed over.
    if (e.path().extension() != ".svg") continue;
    std::string text;
    if (!ReadFile(e.path(), text)) {
      Fail(e.path().string() + ": cannot be read");
      continue;
    }
    SvgImage img;
    std::vector<std::string> errors;
    // Stricter than the rasterizer, which may have drawn part of the icon: with any error reported
    // nothing is written, and each message is counted as its own failure.
    if (!RasterizeSvg(text, 1.f, img, errors)) {
      for (auto& m : errors) Fail(e.path().string() + ": " + m);
      continue;
    }
    // ui/icons/coin.svg becomes ui/baked/icons/coin.png.
    if (Write(assets / "ui" / "baked" / "icons" / (e.path().stem().string() + ".png"), img.width, img.height, img.rgba)) ++n;
  }
  std::printf("iconbake: %d icon(s) from %s\n", n, src.string().c_str());
}

// One subject in front of a camera, drawn twice (on black, on white) so its edges get a true alpha.
class Studio {
 public:
  static constexpr int kSize = 512;  // drawn at twice the written size, then halved for smooth edges

  // Builds the scene once for all subjects: a camera, one light without shadows, and surroundings
  // without fog, since fog would tint the subject.
  explicit Studio(const fs::path& assets) {
    SdlAppConfig cfg;
    cfg.headless = true;
    cfg.width = kSize;
    cfg.height = kSize;
    app_ = std::make_unique<SdlApp>(cfg);
    world_ = std::make_unique<World>();
    EngineOptions eo;
    eo.assetsRoot = assets.string();
    eo.renderer = &app_->renderer();
    eo.width = kSize;
    eo.height = kSize;
    engine_ = InstallEngine(*world_, eo);
    Scene& s = world_->scene();
    GameObject* cam = s.CreateGameObject("Camera");
    camera_ = cam->AddComponent<Camera>();
    camera_->fieldOfView = 26.f;
    GameObject* sun = s.CreateGameObject("Sun");
    sun->transform().SetRotation(Math::Euler(40.f, 150.f, 0.f));
    Light* l = sun->AddComponent<Light>();
    l->intensity = 1.15f;
    l->shadows = false;
    GameObject* env = s.CreateGameObject("Environment");
    RenderSettings* rs = env->AddComponent<RenderSettings>();
    rs->fog = false;
    rs->ambientIntensity = 1.1f;
  }
  // To be asked before the first Shoot, which needs the GL context to read pixels back.
  bool ok() const { return app_->hasGl(); }
  AssetDatabase& db() { return *engine_.assets; }

  // Frames the subject's bounds: the whole of it, or its upper part for a bust.
  bool Shoot(GameObject* subject, float upperShare, glm::vec3 viewDir, const fs::path& out, int size,
             const glm::vec4* silhouette = nullptr) {
    world_->Step(1.f / 60.f);  // the animator takes its rest pose, bounds are known
    glm::vec3 lo(1e9f), hi(-1e9f);
    std::vector<MeshRenderer*> rs;
    subject->GetComponentsInChildren<MeshRenderer>(rs);
    for (MeshRenderer* r : rs) {
      glm::vec3 c;
      float rad;
      if (!r->WorldBounds(c, rad)) continue;
      // Takes 0.6 of the bounding sphere's radius, a tighter box than the whole sphere: centre 1
      // and radius 0.5 give 0.7 to 1.3.
      lo = glm::min(lo, c - glm::vec3(rad * 0.6f));
      hi = glm::max(hi, c + glm::vec3(rad * 0.6f));
    }
    // Still the starting values, so no renderer had bounds and there is nothing to frame.
    if (lo.x > hi.x) return false;
    const float height = hi.y - lo.y;
    // The share is measured down from the top: a figure from 0 to 2 with a share of 0.62 is framed
    // from 0.76 to 2, around y = 1.38.
    const float top = hi.y, bottom = hi.y - height * upperShare;
    const glm::vec3 target((lo.x + hi.x) * 0.5f, (top + bottom) * 0.5f, (lo.z + hi.z) * 0.5f);
    const float span = std::max(top - bottom, (hi.x - lo.x) * 0.9f);
    // Half the view at the target is then 0.66 of span, so the whole view is 1.32 spans and the
    // subject fills about three quarters of it.
    const float dist = span * 0.66f / std::tan(glm::radians(camera_->fieldOfView * 0.5f));
    const glm::vec3 dir = glm::normalize(viewDir);
    camera_->transform().SetPositionAndRotation(target + dir * dist, Math::LookRotation(-dir));
    std::vector<uint8_t> onBlack, onWhite;
    int w = 0, h = 0;
    camera_->backgroundColor = {0, 0, 0, 1};
    world_->Step(1.f / 60.f);
    if (!app_->renderer().ReadPixels(onBlack, w, h)) return false;
    camera_->backgroundColor = {1, 1, 1, 1};
    world_->Step(1.f / 60.f);
    if (!app_->renderer().ReadPixels(onWhite, w, h)) return false;
    // Halve to the written size; alpha from the difference of the two backgrounds.
    const int f = std::max(1, w / size);
    std::vector<uint8_t> rgba(size_t(size) * size * 4, 0);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        float acc[4] = {0, 0, 0, 0};
        for (int dy = 0; dy < f; ++dy)
          for (int dx = 0; dx < f; ++dx) {
            const size_t i = (size_t(y * f + dy) * w + (x * f + dx)) * 4;
            float a = 0.f;
            // Black shows the premultiplied colour C, and white shows C + 1 - alpha, so their
            // difference is 1 - alpha. Readings of 64 and 191 differ by 127, which gives an alpha
            // of about 0.5. The three channels are averaged to even out rounding.
            for (int k = 0; k < 3; ++k) a += 1.f - (float(onWhite[i + k]) - float(onBlack[i + k])) / 255.f;
            a = std::clamp(a / 3.f, 0.f, 1.f);
            for (int k = 0; k < 3; ++k) acc[k] += float(onBlack[i + k]) / 255.f;  // premultiplied colour
            acc[3] += a;
          }
        const float n = float(f * f);
        const float a = acc[3] / n;
        uint8_t* o = &rgba[(size_t(y) * size + x) * 4];
        for (int k = 0; k < 3; ++k) {
          // Divided only after averaging, so samples that are mostly background weigh little and
          // leave no dark rim.
          float c = a > 1e-4f ? (acc[k] / n) / a : 0.f;
          // A silhouette keeps only the subject's alpha, which is scaled by the shade's own alpha
          // below.
          if (silhouette) c = (*silhouette)[k];
          o[k] = uint8_t(std::clamp(c, 0.f, 1.f) * 255.f + 0.5f);
        }
        o[3] = uint8_t(a * (silhouette ? (*silhouette)[3] : 1.f) * 255.f + 0.5f);
      }
    return Write(out, size, size, rgba);
  }

  // Puts a copy of the prefab at the origin, unturned. Null means it did not load; otherwise the
  // caller passes the object to Remove when done.
  GameObject* Place(const std::string& prefab) {
    GameObject* t = db().LoadPrefab(prefab);
    if (!t) return nullptr;
    return Instantiate(*t, glm::vec3(0.f), glm::quat(1, 0, 0, 0), nullptr);
  }
  void Remove(GameObject* g) {
    Destroy(g);
    // Runs a frame between destroying one subject and placing the next, so that they do not share
    // a picture.
    world_->Step(1.f / 60.f);
  }

 private:
  // Members are destroyed in reverse order, so the app, whose renderer the engine was given, goes
  // last.
  std::unique_ptr<SdlApp> app_;
  std::unique_ptr<World> world_;
  Engine engine_;
  Camera* camera_ = nullptr;
};

// A missing key and a value that is not a string both give an empty string, which the callers
// treat as not set.
std::string Str(const nlohmann::json& j, const char* k) {
  auto it = j.find(k);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void BakeHeroes(const fs::path& assets) {
  std::string text;
  if (!ReadFile(assets / "data" / "SkinsStorage.json", text)) return Fail("data/SkinsStorage.json cannot be read");
  // With exceptions off, broken JSON yields a discarded value, which fails the is_object test
  // below.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object() || !doc.contains("heroes")) return Fail("data/SkinsStorage.json has no heroes");
  // Built only after the catalogue has been checked, so bad data is reported without starting a
  // renderer.
  Studio studio(assets);
  if (!studio.ok()) return Fail("no OpenGL ES 3 context, not even offscreen; portraits need one");
  int n = 0;
  const glm::vec3 portraitView(0.55f, 0.12f, 1.f);
  for (const auto& h : doc["heroes"]) {
    const std::string model = Str(h, "heroPrefab"), icon = Str(h, "heroIcon");
    const std::string mutagen = Str(h, "mutagenPrefab"), mutagenIcon = Str(h, "mutagenIcon");
    // An entry lacking either the model or the picture path is skipped without counting as a
    // failure.
    if (!model.empty() && !icon.empty()) {
      if (GameObject* g = studio.Place(model)) {
        if (studio.Shoot(g, 0.62f, portraitView, assets / icon, 256)) ++n;
        else Fail(model + ": nothing to draw");
        studio.Remove(g);
      } else {
        Fail(model + ": does not load");
      }
    }
    if (!mutagen.empty() && !mutagenIcon.empty()) {
      if (GameObject* g = studio.Place(mutagen)) {
        // Tilted before the shot, so that the bounds are taken from the tilted pose.
        g->transform().SetRotation(Math::Euler(0.f, 0.f, -18.f));
        if (studio.Shoot(g, 1.f, glm::vec3(0.2f, 0.25f, 1.f), assets / mutagenIcon, 256)) ++n;
        else Fail(mutagen + ": nothing to draw");
        studio.Remove(g);
      } else {
        Fail(mutagen + ": does not load");
      }
    }
  }
  // The figure of a hero not yet owned: the zero hero's shape, filled flat.
  const std::string zero = doc.contains("zeroHero") ? Str(doc["zeroHero"], "heroPrefab") : std::string();
  if (GameObject* g = zero.empty() ? nullptr : studio.Place(zero)) {
    const glm::vec4 shade(0.17f, 0.2f, 0.27f, 0.9f);
    // Same share and direction as the portraits, so the figure is framed the way they are.
    if (studio.Shoot(g, 0.62f, portraitView, assets / "ui/baked/heroes/Unknown.png", 256, &shade)) ++n;
    studio.Remove(g);
  } else {
    Fail("zeroHero.heroPrefab does not load; the not-owned picture is drawn from it");
  }
  std::printf("iconbake: %d picture(s) of heroes and mutagens\n", n);
}
}  // namespace

int main(int argc, char** argv) {
  const std::string usage = ToolUsage("tool_iconbake [ASSETS_DIR]",
                                      "Writes ASSETS_DIR/ui/baked/ from the icon sources and the hero models "
                                      "(default: the source tree's assets/).",
                                      {});
  const ToolCommandLine cl = ParseToolCommandLine({argv + 1, argv + argc}, {}, 0, 1);
  // Zero or more is an exit code and ends the run here; a negative value means carry on.
  if (const int rc = ToolCommandLineVerdict(cl, "iconbake", usage); rc >= 0) return rc;
  const fs::path assets = cl.positionals.empty() ? fs::path(GAME_SOURCE_DIR) / "assets" : fs::path(cl.positionals[0]);
  BakeSvgs(assets);
  // Runs even if icons failed, so both groups report in one go.
  BakeHeroes(assets);
  if (failures) std::fprintf(stderr, "iconbake: %d problem(s)\n", failures);
  return failures ? 1 : 0;
}
