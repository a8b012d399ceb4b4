// tool_contentshots [--size WxH] [--seed S] [--rooms | --lineup] OUT_DIR: runs the shipped scene offscreen and writes PNGs of
// the moments a person judges the content by: loading, the mutation room, the heroes grid and a hero's page
// with its upgrade celebration, the settings window, the mutation, a battle with a super attack in flight, a
// room's exit with the marker, the found-hero overlay, victory and defeat. The level is played by the
// autoplay bot through the real joystick; only the defeat is forced (the hero is dealt a fatal blow) so its
// screen can be seen.
// With --rooms it draws every room template of the catalogue from above instead, each in another colour preset;
// with --lineup the enemy kinds and the heroes side by side.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ContactSheet.h"

#include "bot/AutoPlayer.h"
#include "game/GameManager.h"
#include "platform/app/Engine.h"
#include "platform/app/Screenshot.h"
#include "platform/app/ToolCommandLine.h"
#include "platform/app/SdlApp.h"
#include "platform/app/World.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "enemies/EnemyController.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiInput.h"
#include "player/PlayerController.h"
#include "rooms/PlatformController.h"
#include "world/PlatformsStorage.h"
#include "ui/HeroInfoController.h"
#include "ui/HeroViewer.h"
#include "ui/HeroesPanelController.h"
#include "ui/InfoBarController.h"
#include "ui/MainPanelController.h"
#include "ui/MutatorBoxPanelController.h"
#include "ui/ResultPanelController.h"
#include "ui/UIController.h"

namespace {
constexpr float kDt = 1.f / 60.f;

struct Shots {
  std::string dir;
  int n = 0;
  ContactSheet sheet;
  void Take(const char* what) {
    char path[1024];
    std::snprintf(path, sizeof path, "%s/%02d_%s.png", dir.c_str(), n++, what);
    Renderer* r = Renderer::Current();
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!r || !r->ReadPixels(px, w, h)) {
      std::printf("contentshots: no frame for %s\n", path);
      return;
    }
    if (Screenshot::WritePng(path, w, h, px.data())) std::printf("contentshots: %s\n", path);
    sheet.Add(px.data(), w, h);
  }
  // Every picture of this run on one sheet, named after the window's shape.
  void WriteSheet(int w, int h) const {
    if (sheet.count() == 0) return;
    char path[1024];
    std::snprintf(path, sizeof path, "%s/contact_%dx%d.png", dir.c_str(), w, h);
    if (sheet.Write(path)) std::printf("contentshots: %s (%d pictures)\n", path, sheet.count());
  }
};

struct Flags {
  bool battle = false, won = false, finished = false;
  LevelResult result = LevelResult::Skip;
  void Battle() { battle = true; }
  void Won() { won = true; }
  void Finish(LevelResult r) {
    finished = true;
    result = r;
  }
  Flags() {
    PlatformController::StartBattleAction.Add(this, &Flags::Battle);
    PlatformController::CompliteBattleAction.Add(this, &Flags::Won);
    GameManager::LevelFinishAction.Add(this, &Flags::Finish);
  }
  ~Flags() {
    PlatformController::StartBattleAction.Remove(this, &Flags::Battle);
    PlatformController::CompliteBattleAction.Remove(this, &Flags::Won);
    GameManager::LevelFinishAction.Remove(this, &Flags::Finish);
  }
};
// Every room template from above, waiting as the generator leaves it (all three exits' walls shown, the
// forward exit configured), coloured with the presets in turn.
int Rooms(World& world, AssetDatabase& db, Shots& shots) {
  Scene& scene = world.scene();
  auto* storage = db.Load<PlatformsStorage>("data/PlatformsStorage.json");
  if (!storage) return 1;
  Camera* cam = Camera::main();
  if (!cam) return 1;
  if (auto* rig = cam->transform().parent()) rig->gameObject().SetActive(true);
  const char* mats[] = {"Fog", "Floor", "Bridge", "Start", "Finish", "Wall", "Column"};
  int i = 0;
  for (const Platform& p : storage->platformsContainer) {
    const auto& presets = storage->platformsBaseSettings.worldColors;
    const WorldColorPresset& c = presets[size_t(i) % presets.size()];
    const Color colors[] = {c.fogColor, c.floorColor, c.bridgeColor, c.startColor, c.finishColor, c.wallColor, c.columnColor};
    for (int k = 0; k < 7; ++k) Material::Get(std::string("materials/level/") + mats[k] + ".json")->SetColor(colors[k]);
    cam->SetBackgroundColor(c.fogColor);
    GameObject* room = Instantiate(*p.platformPrefab.Get(), glm::vec3(0.f, 0.f, 1000.f), glm::quat(1, 0, 0, 0), nullptr);
    if (auto* pc = room->GetComponent<PlatformController>(); pc && p.platformType == PlatformType::Regular)
      pc->ConfigPlatform(Direction::Forward);
    const float d = p.platformSize * 1.05f + 8.f;
    cam->transform().parent()->SetPositionAndRotation({0.f, d, 1000.f - d * 0.62f}, Math::Euler(58.f, 0.f, 0.f));
    world.Advance(0.2f, kDt);
    const std::string path = p.platformPrefab.path;
    std::string name = path.substr(path.rfind('/') + 1);
    name = name.substr(0, name.size() - 5);
    shots.Take(("room_" + name).c_str());
    Destroy(room);
    world.Step(kDt);
    ++i;
  }
  (void)scene;
  return 0;
}
// The enemy kinds side by side, awake, and the heroes beside them, from the game camera's angle but close.
int Lineup(World& world, AssetDatabase& db, Shots& shots) {
  Camera* cam = Camera::main();
  if (!cam) return 1;
  const char* enemies[] = {"Grunt", "Brute", "Spitter", "Caster", "Runner", "Brander"};
  for (int i = 0; i < 6; ++i) {
    GameObject* t = db.LoadPrefab(std::string("prefabs/enemies/") + enemies[i] + ".json");
    if (!t) continue;
    GameObject* e = Instantiate(*t, glm::vec3(-6.25f + 2.5f * float(i % 6), 1.05f, 1000.f), glm::quat(1, 0, 0, 0), nullptr);
    if (auto* c = e->GetComponent<EnemyController>()) c->ActivateEnemy();
    if (auto* body = e->transform().Find("Body")) body->SetRotation(Math::Euler(0.f, 180.f, 0.f));
  }
  const char* heroes[] = {"Brawn", "Stormcaller", "Vanguard", "Ironclad", "Bulwark", "Titan", "Venomite", "Stalker", "Subject"};
  for (int i = 0; i < 9; ++i) {
    GameObject* t = db.LoadPrefab(std::string("prefabs/heroes/") + heroes[i] + ".json");
    if (t) Instantiate(*t, glm::vec3(-8.f + 2.f * float(i), 0.f, 1004.f), Math::Euler(0.f, 180.f, 0.f), nullptr);
  }
  GameObject* floor = world.scene().CreateGameObject("LineupFloor");
  floor->transform().SetPosition({0.f, -0.5f, 1002.f});
  floor->transform().SetLocalScale({40.f, 1.f, 20.f});
  floor->AddComponent<MeshFilter>()->SetMesh("builtin:box");
  floor->AddComponent<MeshRenderer>()->SetSharedMaterial("materials/level/Floor.json");
  cam->transform().parent()->SetPositionAndRotation({0.f, 7.f, 990.5f}, Math::Euler(28.f, 0.f, 0.f));
  world.Advance(0.6f, kDt);
  shots.Take("lineup");
  return 0;
}
// A tap on a locked hero's tile: the tile shakes and says how to get that hero.
template <class Press>
void LockedTileAnswer(HeroesPanelController& heroes, Press& press, Shots& shots) {
  if (heroes.heroViewers.size() < 2) return;
  press(heroes.heroViewers[1]->openHeroButton.Get());
  shots.Take("hero_locked_tap");
}
}  // namespace

int main(int argc, char** argv) {
  static constexpr ToolOption kOptions[] = {
      {"--size", "WxH", "window size in pixels (default 540x960)"},
      {"--seed", "S", "seed of the played level (default 5)"},
      {"--rooms", "", "every room template of the catalogue from above, instead of the screens"},
      {"--lineup", "", "the enemy kinds and the heroes side by side, instead of the screens"},
  };
  const std::string usage = ToolUsage(
      "tool_contentshots [options] OUT_DIR",
      "Runs the shipped scene offscreen and writes PNGs of its screens, its rooms or its characters to OUT_DIR.",
      kOptions);
  const ToolCommandLine cl = ParseToolCommandLine({argv + 1, argv + argc}, kOptions, 1, 1);
  if (const int rc = ToolCommandLineVerdict(cl, "contentshots", usage); rc >= 0) return rc;
  Shots shots;
  shots.dir = cl.positionals[0];
  int w = 540, h = 960;
  uint64_t seed = 5;
  const bool rooms = cl.Has("--rooms"), lineup = cl.Has("--lineup");
  std::vector<std::string> errors;
  if (rooms && lineup) errors.push_back("--rooms and --lineup are two different sets of pictures; give one");
  if (const std::string* v = cl.Value("--size")) {
    char tail = 0;
    if (std::sscanf(v->c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 16 || h < 16 || w > 8192 || h > 8192)
      errors.push_back("--size " + *v + ": give WIDTHxHEIGHT in pixels, each 16 to 8192");
  }
  if (const std::string* v = cl.Value("--seed")) {
    char* end = nullptr;
    seed = std::strtoull(v->c_str(), &end, 10);
    if (v->empty() || *end != '\0' || (*v)[0] == '-') errors.push_back("--seed " + *v + ": give a whole number from 0");
  }
  if (!errors.empty()) {
    for (const std::string& e : errors) std::fprintf(stderr, "contentshots: %s\n", e.c_str());
    std::fputs(usage.c_str(), stderr);
    return 2;
  }
  std::filesystem::create_directories(shots.dir);
  Random::Seed(seed);
  SdlAppConfig cfg;
  cfg.headless = true;
  cfg.width = w;
  cfg.height = h;
  SdlApp app(cfg);
  auto world = std::make_unique<World>();
  EngineOptions eo;
  eo.renderer = &app.renderer();
  eo.width = app.drawableWidth();
  eo.height = app.drawableHeight();
  eo.dataDir = shots.dir + "/data";
  Engine engine = InstallEngine(*world, eo);
  LoadResult r = engine.assets->LoadScene("scenes/Main.json", world->scene());
  if (!r.ok()) {
    r.Print();
    return 1;
  }
  Scene& scene = world->scene();
  if (rooms || lineup) {
    world->Advance(3.f, kDt);  // past the loading screen, so only the 3D view is drawn over
    const int rc = rooms ? Rooms(*world, *engine.assets, shots) : Lineup(*world, *engine.assets, shots);
    shots.WriteSheet(w, h);
    world.reset();
    return rc;
  }
  UiInput* input = engine.input;
  auto run = [&](float seconds) { world->Advance(seconds, kDt); };
  auto press = [&](Button* b) {
    if (b) b->Press();
    run(0.6f);
  };
  Flags flags;

  run(0.4f);
  shots.Take("loading");
  run(2.6f);
  shots.Take("mutation_room");

  auto* main = scene.FindObjectOfType<MainPanelController>();
  press(main ? main->heroesButton.Get() : nullptr);
  shots.Take("heroes_grid");
  if (auto* hp = scene.FindObjectOfType<HeroesPanelController>()) {
    LockedTileAnswer(*hp, press, shots);
    if (!hp->heroViewers.empty()) press(hp->heroViewers[0]->openHeroButton.Get());
    shots.Take("hero_info");
    if (auto* info = scene.FindObjectOfType<HeroInfoController>()) {
      // The upgrade's celebration, caught mid-burst (the panel hides it again after the portrait's swell).
      info->VisualisationUpgrade();
      run(0.15f);
      shots.Take("hero_upgrade");
      run(0.6f);
      press(info->closeButton.Get());
    }
    press(hp->closeButton.Get());
  }
  auto* bar = scene.FindObjectOfType<InfoBarController>();
  press(bar ? bar->settingsButton.Get() : nullptr);
  shots.Take("settings");
  press(bar ? bar->closeSettingsButton.Get() : nullptr);

  press(main ? main->tapToPlayButton.Get() : nullptr);
  run(1.2f);
  shots.Take("mutating");
  run(1.6f);
  shots.Take("transformed");

  // The bot plays the level; the moments are caught as they happen.
  AutoPlayerOptions o;
  o.levels = 1;
  AutoPlayer bot(*world, [input](const InputEvent& e) { input->Handle(e); }, o);
  PlayerController* player = scene.FindObjectOfType<PlayerController>();
  bool superShot = false, exitShot = false, overlayShot = false;
  float wonAt = -1.f, t = 0.f;
  while (!flags.finished && t < 240.f) {
    world->Step(kDt);
    t += kDt;
    if (!bot.Tick(kDt)) break;
    if (flags.battle && !superShot && player && player->superTrigger && player->superTrigger->gameObject().activeSelf()) {
      for (int i = 0; i < 12; ++i) world->Step(kDt);  // the sphere is half grown
      shots.Take("battle_super");
      superShot = true;
    }
    if (flags.won && wonAt < 0) wonAt = t;
    if (wonAt >= 0 && !exitShot && t > wonAt + 0.8f) {
      shots.Take("room_exit");
      exitShot = true;
    }
    if (flags.battle && superShot && !overlayShot) {
      UIController::ShowUIPanelAlongAction.Raise(UIPanelType::MutatorBox);
      world->Step(kDt);
      run(0.5f);
      shots.Take("found_hero");
      overlayShot = true;
      if (auto* box = scene.FindObjectOfType<MutatorBoxPanelController>()) press(box->goodButton.Get());
    }
  }
  run(1.0f);
  shots.Take(flags.result == LevelResult::Victory ? "victory" : "result");

  // A defeat: continue to the room, then a fatal blow once the next battle starts.
  if (auto* res = scene.FindObjectOfType<ResultPanelController>()) press(res->menuButton.Get());
  run(1.5f);
  shots.Take("coins_collected");
  flags.battle = flags.won = flags.finished = false;
  press(main ? main->tapToPlayButton.Get() : nullptr);
  AutoPlayer bot2(*world, [input](const InputEvent& e) { input->Handle(e); }, o);
  t = 0.f;
  bool struck = false;
  while (!flags.finished && t < 240.f) {
    world->Step(kDt);
    t += kDt;
    bot2.Tick(kDt);
    if (flags.battle && !struck && t > 1.f) {
      PlayerController::DamageToPlayer.Raise(100000);
      struck = true;
    }
  }
  run(1.2f);
  shots.Take("defeat");
  shots.WriteSheet(w, h);
  world.reset();
  return 0;
}
