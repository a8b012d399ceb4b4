// A whole run played from the screen of the shipped game, through pointer events on its real buttons and
// joystick: the loading bar, the mutation room, the heroes grid and back, tap to play, the mutation, a level
// fought by the autoplay bot through the joystick, the victory, the menu button paying the reward once with
// the coins flying to the counter, the grid showing the progress, an upgrade bought, the settings window
// switching the music off and on, and the mutation room again. At each screen the layout is checked on a
// 9:16, a 9:19.5 (notch and home bar) and a 3:4 window: what a player reads or presses lies inside the safe
// area, on one line inside its box, and overlaps nothing else it shares the screen with. With a GL context
// each screen is also drawn and written as a PNG, into $SCREENS_PNG_DIR or the test's temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bot/AutoPlayer.h"
#include "enemies/EnemyController.h"
#include "game/DependencyContainer.h"
#include "game/GameManager.h"
#include "platform/app/Screenshot.h"
#include "platform/app/SdlApp.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiRenderer.h"
#include "player/PlayerController.h"
#include "presentation/AudioSourceObject.h"
#include "presentation/SoundManager.h"
#include "profile/Hero.h"
#include "profile/Player.h"
#include "profile/PlayerHero.h"
#include "profile/PlayerJson.h"
#include "profile/PlayerStorage.h"
#include "presentation/HitFeedback.h"
#include "world/WorldGenerator.h"
#include "rewards/MutatorController.h"
#include "support/SceneDriver.h"
#include "support/ScreenRects.h"
#include "ui/GamePanelController.h"
#include "ui/HeroInfoController.h"
#include "ui/HeroViewer.h"
#include "ui/HeroesPanelController.h"
#include "ui/InfoBarController.h"
#include "ui/MainPanelController.h"
#include "ui/MutatorBoxPanelController.h"
#include "ui/PromoPanelController.h"
#include "ui/ResultPanelController.h"
#include "ui/UIController.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

struct Window {
  const char* name;
  int width, height;
  SafeInsets insets;
};
// Phones held upright: the common 9:16, a tall 9:19.5 with a notch at the top and the home bar at the
// bottom, a taller 9:21 and a 3:4 tablet; then the shapes the layout was not drawn for: a 16:9 window
// held sideways and a very narrow, tall one, which get a centred upright frame.
const Window kWindows[] = {
    {"9x16", 1080, 1920, {}},
    {"9x19.5", 1080, 2340, {0.f, 0.f, 126.f, 69.f}},
    {"9x21", 1080, 2520, {0.f, 0.f, 120.f, 60.f}},
    {"3x4", 1440, 1920, {}},
    {"16x9", 1920, 1080, {}},
    {"420x1900", 420, 1900, {}},
};

// What the game announced, with the engine time of each announcement.
struct Journal {
  std::vector<std::string> log;
  int coinChanges = 0, coinDrops = 0, clicks = 0, enemyDeaths = 0, moneyAnimations = 0;
  std::vector<LevelResult> results;
  float lastClickAt = -1.f;
  void Sound(SoundType t) {
    if (t == SoundType::CoinDrop) ++coinDrops;
    if (t == SoundType::ButtonClick) {
      ++clicks;
      lastClickAt = Time::time;
    }
  }
  void Coins() { ++coinChanges; }
  void EnemyDied() { ++enemyDeaths; }
  void Money() { ++moneyAnimations; }
  void Loaded() { log.push_back("PlayerLoaded"); }
  void Room() { log.push_back("GoToMutationRoom"); }
  void Mutation() { log.push_back("StartMutation"); }
  void Mutated() { log.push_back("FinishMutation"); }
  void Prepare() { log.push_back("LevelPrepare"); }
  void Start() { log.push_back("LevelStart"); }
  void Finish(LevelResult r) {
    log.push_back("LevelFinish");
    results.push_back(r);
  }
  int Count(const std::string& e) const { return int(std::count(log.begin(), log.end(), e)); }

  Journal() {
    SoundManager::PlaySomeSoundOnce.Add(this, &Journal::Sound);
    Player::PlayerChangeCoinAction.Add(this, &Journal::Coins);
    EnemyController::EnemyDeathAction.Add(this, &Journal::EnemyDied);
    InfoBarController::ShowMoneyAnimationAction.Add(this, &Journal::Money);
    GameManager::PlayerLoadedAction.Add(this, &Journal::Loaded);
    GameManager::GoToMutationRoomAction.Add(this, &Journal::Room);
    GameManager::StartMutationAction.Add(this, &Journal::Mutation);
    GameManager::FinishMutationAction.Add(this, &Journal::Mutated);
    GameManager::LevelPrepareAction.Add(this, &Journal::Prepare);
    GameManager::LevelStartAction.Add(this, &Journal::Start);
    GameManager::LevelFinishAction.Add(this, &Journal::Finish);
  }
  ~Journal() {
    SoundManager::PlaySomeSoundOnce.Remove(this, &Journal::Sound);
    Player::PlayerChangeCoinAction.Remove(this, &Journal::Coins);
    EnemyController::EnemyDeathAction.Remove(this, &Journal::EnemyDied);
    InfoBarController::ShowMoneyAnimationAction.Remove(this, &Journal::Money);
    GameManager::PlayerLoadedAction.Remove(this, &Journal::Loaded);
    GameManager::GoToMutationRoomAction.Remove(this, &Journal::Room);
    GameManager::StartMutationAction.Remove(this, &Journal::Mutation);
    GameManager::FinishMutationAction.Remove(this, &Journal::Mutated);
    GameManager::LevelPrepareAction.Remove(this, &Journal::Prepare);
    GameManager::LevelStartAction.Remove(this, &Journal::Start);
    GameManager::LevelFinishAction.Remove(this, &Journal::Finish);
  }
};

// A returning player: Nulk has won two levels (one more makes it upgradeable) and the purse is empty.
std::string ReturningProfile() {
  Player p;
  p.ProgressHero();
  p.ProgressHero();
  return PlayerJson::Write(p);
}

SdlApp* gApp = nullptr;

// A purse as the coin counter writes it: thousands apart ("1,050"); the coin icon beside it is the sign.
std::string Money(int coins) {
  std::string digits = std::to_string(coins), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Where the pictures go: $SCREENS_PNG_DIR, else a folder in the test's temporary directory.
std::string PngFolder() {
  const char* env = std::getenv("SCREENS_PNG_DIR");
  std::string dir = env && *env ? std::string(env) : ::testing::TempDir() + "screens";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

struct Box {
  std::string what;
  UiRect rect;  // screen pixels
};

class ScreensDemoTest : public ::testing::TestWithParam<Window> {
 protected:
  static void SetUpTestSuite() {
    Log::SetQuiet(true);
    SdlAppConfig cfg;
    cfg.headless = true;
    cfg.width = 1080;
    cfg.height = 1920;
    gApp = new SdlApp(cfg);
    if (!gApp->hasGl()) std::printf("no GL context: layout checks only, no pictures\n");
    else std::printf("pictures of every screen go to %s\n", PngFolder().c_str());
  }
  static void TearDownTestSuite() {
    delete gApp;
    gApp = nullptr;
    Log::SetQuiet(false);
  }

  ScreensDemoTest() {
    const Window& win = GetParam();
    SceneDriverOptions o;
    o.seed = 11;
    o.width = win.width;
    o.height = win.height;
    o.insets = win.insets;
    if (gApp && gApp->hasGl()) o.renderer = &gApp->renderer();
    o.prefs["_playerSave"] = ReturningProfile();
    d = std::make_unique<SceneDriver>(o);
    journal = std::make_unique<Journal>();
  }
  ~ScreensDemoTest() override {
    bot.reset();
    journal.reset();
    const std::vector<std::string> left = d->TearDown();
    std::string names;
    for (const auto& n : left) names += " " + n;
    EXPECT_TRUE(left.empty()) << "events still subscribed after teardown:" << names;
  }

  // ---- what is on the screen ----
  template <class T>
  T* Panel() {
    std::vector<T*> all;
    for (GameObject* r : d->scene().roots()) r->GetComponentsInChildren(all, true);
    return all.empty() ? nullptr : all.front();
  }
  static bool Shown(const Component* c) { return SceneDriver::Shown(c); }
  static bool Shown(const Transform* t) { return SceneDriver::Shown(t); }
  static bool Shown(const InterfacePanel* p) { return SceneDriver::PanelShown(p); }
  // The full-screen panels shown now, by name, in a fixed order.
  std::string Screens() {
    std::string s;
    auto add = [&](const InterfacePanel* p, const char* name) {
      if (Shown(p)) s += (s.empty() ? "" : "+") + std::string(name);
    };
    add(promo, "promo");
    add(main, "main");
    add(heroes, "heroes");
    add(info, "info");
    add(game, "game");
    add(result, "result");
    add(box, "mutagen");
    if (Shown(bar->container.Get())) s += "|bar";
    if (Shown(bar->settingsPanel.Get())) s += "|settings";
    return s;
  }
  static std::string TextOf(const Text* t) { return t ? t->text : "<none>"; }
  // The colour a picture is drawn in: its own, tinted by its control's look.
  static Color Drawn(const Image* i) {
    return i ? Color(i->color.r * i->tint.r, i->color.g * i->tint.g, i->color.b * i->tint.b, i->color.a * i->tint.a)
             : Color(0.f, 0.f, 0.f, 0.f);
  }
  int Coins() { return storage->ConcretePlayer().PlayerCoins(); }
  HeroViewer* Tile(int i) { return heroes->heroViewers.at(size_t(i)).Get(); }
  // Coins of the fly animation now in the air.
  int Flying() {
    int n = 0;
    for (const Ref<RectTransform>& c : bar->animsList) n += Shown(c.Get());
    return n;
  }
  // The pooled source playing the main melody, or null.
  AudioSource* Melody() {
    auto* sm = d->FindObject<SoundManager>();
    if (!sm) return nullptr;
    for (const Ref<AudioSourceObject>& r : sm->audioSourceObjects)
      if (AudioSourceObject* s = r.Get(); s && s->SourceSoundType() == SoundType::MainMelody)
        if (AudioSource* a = s->audioSource.Get(); a && a->isPlaying()) return a;
    return nullptr;
  }
  bool CameraAtMutationRoom() {
    Camera* cam = Camera::main();
    MutatorController* m = d->FindObject<MutatorController>();
    if (!cam || !m || !m->cameraPosition) return false;
    const Transform* rig = cam->transform().parent();
    return rig && glm::length(rig->position() - m->cameraPosition->position()) < 1e-3f;
  }

  // ---- the screen as a player sees it ----
  static UiRect ScreenRect(const RectTransform* r) { return screen::Rect(r); }
  static bool Overlap(const UiRect& a, const UiRect& b) { return screen::Overlap(a, b); }
  static bool Inside(const UiRect& inner, const UiRect& outer) { return screen::Inside(inner, outer); }
  // Where a label's glyphs are drawn, in screen pixels (its box may be wider than its text).
  static UiRect GlyphsOnScreen(Text* t) {
    t->UpdateLayout();
    const UiRect local = t->rectTransform()->rect(), glyphs = t->textBounds();
    const UiRect box = ScreenRect(t->rectTransform());
    const glm::vec2 k = box.size / glm::max(local.size, glm::vec2(1e-3f));
    return {box.min + (glyphs.min - local.min) * k, glyphs.size * k};
  }
  static UiRect Union(const UiRect& a, const UiRect& b) {
    const glm::vec2 lo = glm::min(a.min, b.min), hi = glm::max(a.max(), b.max());
    return {lo, hi - lo};
  }
  // A control a player presses: a slider only when it can be dragged (a progress bar is a picture).
  static bool Pressable(const Selectable* c) { return !dynamic_cast<const Slider*>(c) || c->interactable; }
  static bool InsideControl(const Component* c) {
    for (const Transform* t = c->transform().parent(); t; t = t->parent())
      if (const Selectable* s = t->gameObject().GetComponent<Selectable>(); s && Pressable(s)) return true;
    return false;
  }
  // What a player reads or presses under the given objects: each control with the labels it carries
  // (a caption may hang outside the button), and every other label by its glyphs.
  static std::vector<Box> Readables(const std::vector<Transform*>& roots) {
    std::vector<Box> out;
    for (Transform* root : roots) {
      if (!Shown(root)) continue;
      std::vector<Selectable*> controls;
      root->gameObject().GetComponentsInChildren(controls);
      for (Selectable* c : controls) {
        if (!Pressable(c) || InsideControl(c)) continue;
        UiRect r = ScreenRect(c->gameObject().GetComponent<RectTransform>());
        std::vector<Text*> captions;
        c->gameObject().GetComponentsInChildren(captions);
        for (Text* t : captions)
          if (!t->text.empty()) r = Union(r, GlyphsOnScreen(t));
        out.push_back({"control " + c->gameObject().name, r});
      }
      std::vector<Text*> texts;
      root->gameObject().GetComponentsInChildren(texts);
      for (Text* t : texts) {
        if (t->text.empty() || InsideControl(t)) continue;
        out.push_back({"label '" + t->text + "'", GlyphsOnScreen(t)});
      }
    }
    return out;
  }

  // Checks the layout of the screen in view and, with GL, draws it and writes its picture. `grounds` are
  // the full-screen backgrounds and dims of the screen: they must reach every edge, notch and home bar
  // included, or the world shows through there.
  void Look(const std::string& screen, const std::vector<std::string>& layers,
            const std::vector<std::string>& grounds = {}) {
    const Window& win = GetParam();
    SCOPED_TRACE(screen + " on " + win.name);
    Canvas::UpdateAllLayouts();
    std::vector<Transform*> roots;
    for (const std::string& path : layers) {
      GameObject* go = d->Find(path);
      ASSERT_NE(go, nullptr) << path;
      roots.push_back(&go->transform());
    }
    const UiRect safe{{win.insets.left, win.insets.bottom},
                      {win.width - win.insets.left - win.insets.right, win.height - win.insets.top - win.insets.bottom}};
    const UiRect whole{{0.f, 0.f}, {float(win.width), float(win.height)}};
    for (const std::string& path : grounds) {
      const RectTransform* g = d->Get<RectTransform>(path);
      ASSERT_NE(g, nullptr) << path;
      EXPECT_TRUE(Shown(g)) << path;
      EXPECT_TRUE(Inside(whole, ScreenRect(g))) << path << " leaves an edge of the screen uncovered";
    }
    const std::vector<Box> boxes = Readables(roots);
    EXPECT_FALSE(boxes.empty());
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_TRUE(Inside(boxes[i].rect, safe)) << boxes[i].what << " leaves the safe area";
      for (size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_FALSE(Overlap(boxes[i].rect, boxes[j].rect)) << boxes[i].what << " overlaps " << boxes[j].what;
    }
    // A control on a card or a window stays on it: nothing sticks out past the edge of the picture it sits on.
    for (Transform* root : roots) {
      if (!Shown(root)) continue;
      std::vector<Selectable*> controls;
      root->gameObject().GetComponentsInChildren(controls);
      for (Selectable* c : controls) {
        if (!Pressable(c)) continue;
        for (const Transform* t = c->transform().parent(); t && t != root->parent(); t = t->parent()) {
          const Image* card = t->gameObject().GetComponent<Image>();
          if (!card) continue;
          EXPECT_TRUE(Inside(ScreenRect(c->gameObject().GetComponent<RectTransform>()), ScreenRect(card->rectTransform())))
              << c->gameObject().name << " sticks out of " << t->gameObject().name;
          break;
        }
      }
    }
    // A switch that is off shows no mark: nothing of its on-graphic is drawn.
    for (Transform* root : roots) {
      if (!Shown(root)) continue;
      std::vector<Toggle*> toggles;
      root->gameObject().GetComponentsInChildren(toggles);
      for (Toggle* t : toggles) {
        if (t->isOn() || !t->graphic) continue;
        std::vector<Graphic*> marks;
        t->graphic->gameObject().GetComponentsInChildren(marks);
        for (Graphic* g : marks)
          EXPECT_FALSE(g->enabled()) << t->transform().parent()->gameObject().name << " is off but still shows " << g->gameObject().name;
      }
    }
    for (Transform* root : roots) {
      if (!Shown(root)) continue;
      std::vector<Text*> texts;
      root->gameObject().GetComponentsInChildren(texts);
      for (Text* t : texts) {
        if (t->text.empty()) continue;
        t->UpdateLayout();
        EXPECT_EQ(t->lineCount(), 1) << "'" << t->text << "' wraps";
        EXPECT_TRUE(Inside(t->textBounds(), t->rectTransform()->rect())) << "'" << t->text << "' spills out of its box";
      }
    }
    if (!gApp || !gApp->hasGl()) return;
    const std::string path = PngFolder() + "/" + std::string(win.name) + "_" + std::to_string(++shots) + "_" + screen + ".png";
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(d->Draw(px, w, h));
    EXPECT_EQ(w, win.width);
    EXPECT_EQ(h, win.height);
    EXPECT_FALSE(d->engine().uiRenderer->glFailed());
    EXPECT_TRUE(Screenshot::WritePng(path, w, h, px.data())) << path;
  }

  void FindPanels() {
    promo = Panel<PromoPanelController>();
    main = Panel<MainPanelController>();
    heroes = Panel<HeroesPanelController>();
    info = Panel<HeroInfoController>();
    game = Panel<GamePanelController>();
    result = Panel<ResultPanelController>();
    box = Panel<MutatorBoxPanelController>();
    bar = Panel<InfoBarController>();
    ASSERT_TRUE(promo && main && heroes && info && game && result && box && bar);
    storage = main->playerStorageSO.Get();
    ASSERT_NE(storage, nullptr);
  }

  std::unique_ptr<SceneDriver> d;
  std::unique_ptr<Journal> journal;
  std::unique_ptr<AutoPlayer> bot;
  int shots = 0;
  PromoPanelController* promo = nullptr;
  MainPanelController* main = nullptr;
  HeroesPanelController* heroes = nullptr;
  HeroInfoController* info = nullptr;
  GamePanelController* game = nullptr;
  ResultPanelController* result = nullptr;
  MutatorBoxPanelController* box = nullptr;
  InfoBarController* bar = nullptr;
  PlayerStorage* storage = nullptr;
};

const char* kPromo = "UI/Safe/Promo/Content";
const char* kMain = "UI/Safe/Main/Content";
const char* kHeroes = "UI/Safe/Heroes/Content";
const char* kInfo = "UI/Safe/HeroInfo/Content";
const char* kGame = "UI/Safe/Game/Content";
const char* kResult = "UI/Safe/Result/Content";
const char* kBar = "UI/Safe/InfoBar/Bar";
const char* kSettings = "UI/Safe/InfoBar/SettingsPanel";

TEST_P(ScreensDemoTest, AWholeRunFromTheScreen) {
  ASSERT_TRUE(d->loaded()) << d->loadErrors().size() << " load error(s), first: "
                           << (d->loadErrors().empty() ? "" : d->loadErrors().front());
  FindPanels();

  // ---- loading ----
  d->Advance(0.5f);
  EXPECT_EQ(Screens(), "promo");
  const float filled = promo->loadingSlider->value();
  EXPECT_GT(filled, 0.f);
  EXPECT_LT(filled, 1.f);
  EXPECT_EQ(TextOf(promo->buildVersionText.Get()).rfind("ver.", 0), 0u);
  Look("promo", {kPromo}, {"UI/Safe/Promo/Content/Background"});

  // ---- the mutation room ----
  ASSERT_TRUE(d->AdvanceUntil([&] { return Shown(main); }, 5.f));
  EXPECT_EQ(journal->Count("PlayerLoaded"), 1);
  EXPECT_EQ(Screens(), "main|bar");
  d->Advance(0.5f);
  EXPECT_EQ(TextOf(bar->currencySoft.Get()), "0") << "the coin icon is the currency sign";
  EXPECT_TRUE(Shown(main->tapToPlayButton.Get()));
  EXPECT_TRUE(Shown(main->heroesButton.Get()));
  EXPECT_FALSE(Shown(main->heroAhtung.Get())) << "nothing to upgrade yet";
  EXPECT_TRUE(CameraAtMutationRoom());
  EXPECT_NE(Melody(), nullptr) << "the main melody plays from the start";
  Look("main", {kMain, kBar});

  // ---- the heroes grid and back ----
  EXPECT_TRUE(d->Tap(main->heroesButton.Get()));
  EXPECT_EQ(Screens(), "heroes|bar");
  ASSERT_EQ(heroes->heroViewers.size(), 9u);
  EXPECT_EQ(TextOf(Tile(0)->heroLevel.Get()), "1");
  EXPECT_EQ(TextOf(Tile(0)->heroProgress.Get()), "2/3");
  EXPECT_FLOAT_EQ(Tile(0)->heroSlider->value(), 2.f / 3.f);
  EXPECT_FALSE(Shown(Tile(0)->lockImage.Get()));
  EXPECT_FALSE(Shown(Tile(0)->heroAhtung.Get()));
  for (int i = 1; i < 9; ++i) {
    SCOPED_TRACE("tile " + std::to_string(i));
    EXPECT_FALSE(Shown(Tile(i)->heroLevel.Get()));
    EXPECT_FALSE(Shown(Tile(i)->heroSlider.Get()));
    EXPECT_FALSE(Shown(Tile(i)->heroAhtung.Get()));
    EXPECT_EQ(Tile(i)->heroIcon->sprite.Get(), Tile(i)->notOwnedSprite.Get()) << "a hero not owned shows the unknown picture";
  }
  d->Advance(0.4f);
  Look("heroes_grid", {kHeroes, kBar}, {"UI/Safe/Heroes/Content/Background"});

  EXPECT_TRUE(d->Tap(Tile(1)->openHeroButton.Get()));
  EXPECT_EQ(Screens(), "heroes|bar") << "a hero not owned opens nothing";
  // ...but answers: the tile shakes and says how that hero is got.
  ASSERT_TRUE(Tile(1)->lockedHint && Tile(1)->lockedHintText);
  EXPECT_TRUE(Shown(Tile(1)->lockedHint.Get()));
  EXPECT_EQ(TextOf(Tile(1)->lockedHintText.Get()), "FIND ITS MUTAGEN");
  d->Advance(0.1f);
  EXPECT_GT(std::abs(Tile(1)->transform().localRotation().z), 1e-3f) << "the tile shakes";
  Look("hero_locked_tap", {kHeroes, kBar}, {"UI/Safe/Heroes/Content/Background"});
  d->Advance(2.f);
  EXPECT_FALSE(Shown(Tile(1)->lockedHint.Get())) << "the answer goes by itself";
  EXPECT_FLOAT_EQ(Tile(1)->transform().localRotation().w, 1.f) << "and the tile is straight again";
  EXPECT_TRUE(d->Tap(Tile(0)->openHeroButton.Get()));
  EXPECT_EQ(Screens(), "heroes+info|bar");
  EXPECT_EQ(TextOf(info->heroLevelText.Get()), "1");
  EXPECT_EQ(TextOf(info->progressText.Get()), "2/3");
  EXPECT_EQ(TextOf(info->upgradeCostText.Get()), "500");
  EXPECT_FALSE(info->upgradeButton->interactable) << "not won often enough to upgrade";
  EXPECT_EQ(TextOf(info->upgradeHintText.Get()), "Win 1 more level as " + info->concreteBaseHero->HeroName());
  // Disabled reads as grey, not as a darker green.
  const Color off = Drawn(info->upgradeButton->gameObject().GetComponent<Image>());
  EXPECT_LT(std::max({off.r, off.g, off.b}) - std::min({off.r, off.g, off.b}), 0.12f) << "a disabled upgrade is grey";
  d->Advance(0.4f);
  Look("hero_info", {kInfo}, {"UI/Safe/HeroInfo/Content/Dim"});
  EXPECT_TRUE(d->Tap(info->closeButton.Get()));
  EXPECT_EQ(Screens(), "heroes|bar");
  EXPECT_TRUE(d->Tap(heroes->closeButton.Get()));
  EXPECT_EQ(Screens(), "main|bar");
  EXPECT_EQ(journal->Count("GoToMutationRoom"), 2);
  EXPECT_TRUE(CameraAtMutationRoom());

  // ---- tap to play: the mutation ----
  EXPECT_TRUE(d->Tap(main->tapToPlayButton.Get()));
  EXPECT_EQ(journal->Count("StartMutation"), 1);
  EXPECT_FALSE(Shown(main->tapToPlayButton.Get()));
  EXPECT_FALSE(Shown(main->heroesButton.Get()));
  d->Advance(1.2f);
  MutatorController* machine = d->FindObject<MutatorController>();
  ASSERT_NE(machine, nullptr);
  EXPECT_TRUE(machine->inWork);
  ASSERT_TRUE(machine->elementContainer);
  EXPECT_FALSE(machine->elementContainer->children().empty()) << "the machine shows the next hero's mutagen";
  Look("mutation", {kMain, kBar});
  ASSERT_TRUE(d->AdvanceUntil([&] { return journal->Count("FinishMutation") == 1; }, 3.f));
  ASSERT_TRUE(d->AdvanceUntil([&] { return Shown(game); }, 8.f));
  EXPECT_EQ(journal->Count("LevelPrepare"), 1);
  EXPECT_EQ(journal->Count("LevelStart"), 1);
  EXPECT_EQ(Screens(), "game|bar");
  PlayerController* hero = d->FindObject<PlayerController>();
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(hero->ConcreteHero(), nullptr);
  EXPECT_EQ(hero->ConcreteHero()->heroType, HeroType::Nulk) << "the player took the next hero's shape";
  d->Step();
  const Transform* rig = Camera::main() ? Camera::main()->transform().parent() : nullptr;
  ASSERT_TRUE(rig && hero->CameraPosition());
  EXPECT_LT(glm::length(rig->position() - hero->CameraPosition()->position()), 1e-3f) << "the camera follows the hero";

  // ---- the level: the prepare screen, then the bot fights through the joystick ----
  Transform* prepare = game->prepareScreen.Get();
  EXPECT_TRUE(Shown(prepare));
  // The level line and, on the first level, the controls hint.
  const WorldGenerator* gen = d->FindObject<WorldGenerator>();
  ASSERT_NE(gen, nullptr);
  const std::string firstRoom = "Level 1 \xC2\xB7 Room 1/" + std::to_string(gen->regularPlatformsCount);
  EXPECT_EQ(TextOf(game->levelText.Get()), firstRoom);
  EXPECT_TRUE(Shown(game->moveHint.Get())) << "the first level tells how to play";
  d->Advance(0.8f);
  Look("level_prepare", {kGame, kBar});
  AutoPlayerOptions bo;
  bo.levels = 1;
  bo.maxSecondsPerLevel = 100.f;
  bot = std::make_unique<AutoPlayer>(d->world(), d->Feeder(), bo);
  bool botOn = true;
  d->SetEveryFrame([&](float dt) {
    if (botOn) bot->Tick(dt);
  });
  ASSERT_TRUE(d->AdvanceUntil([&] { return !Shown(prepare); }, 2.f)) << "the prepare screen goes after 2 s";
  ASSERT_TRUE(d->AdvanceUntil([&] { return !Shown(game->moveHint.Get()); }, 10.f)) << "the hint stays after moving";
  HitFeedback* hits = d->FindObject<HitFeedback>();
  ASSERT_NE(hits, nullptr);
  ASSERT_TRUE(d->AdvanceUntil([&] { return hits->NumbersShown() > 0; }, 60.f)) << "no blow showed a number";
  Look("level_hit", {kGame, kBar});
  ASSERT_TRUE(d->AdvanceUntil([&] { return journal->enemyDeaths > 0; }, 60.f)) << "no enemy died";
  Look("level_battle", {kGame, kBar});
  // A lost level is played again from the result screen, as a player would: whether the bot wins at the
  // first try is the balance's business, what each result screen offers is this test's.
  for (int attempt = 0;; ++attempt) {
    ASSERT_TRUE(d->AdvanceUntil([&] { return Shown(result); }, 100.f)) << "the level did not end";
    d->Step();  // the bot sees the result and lifts its thumb; it taps nothing this soon
    ASSERT_EQ(journal->results.size(), size_t(attempt + 1));
    if (journal->results.back() == LevelResult::Victory) break;
    ASSERT_LT(attempt, 2) << "level 1 lost three times in a row";
    EXPECT_TRUE(Shown(result->loseContainer.Get()));
    EXPECT_FALSE(Shown(result->winContainer.Get()));
    EXPECT_FALSE(Shown(result->rewardContainer.Get()));
    EXPECT_TRUE(Shown(result->menuButton.Get()));
    d->SetEveryFrame(nullptr);  // the bot would tap a button itself after a moment
    d->Advance(0.4f);
    Look("result_defeat", {kResult, kBar}, {"UI/Safe/Result/Content/Dim"});
    d->SetEveryFrame([&](float dt) { bot->Tick(dt); });
    EXPECT_TRUE(d->Tap(result->restartButton.Get()));
    ASSERT_TRUE(d->AdvanceUntil([&] { return Shown(game); }, 5.f));
    EXPECT_EQ(storage->ConcretePlayer().GetCurrentHero(), HeroType::Nulk) << "the same hero tries again";
  }
  botOn = false;
  d->SetEveryFrame(nullptr);
  EXPECT_GE(journal->enemyDeaths, 1);

  // ---- the result ----
  EXPECT_EQ(Screens(), "result|bar");
  EXPECT_TRUE(Shown(result->winContainer.Get()));
  EXPECT_FALSE(Shown(result->loseContainer.Get()));
  EXPECT_FALSE(Shown(result->restartButton.Get()));
  EXPECT_TRUE(Shown(result->menuButton.Get()));
  EXPECT_EQ(TextOf(result->rewardText.Get()), "1000");
  const int before = Coins();
  const int changesBefore = journal->coinChanges;
  d->Advance(0.5f);
  EXPECT_EQ(Coins(), before) << "the reward waits for the menu button";
  Look("result_victory", {kResult, kBar}, {"UI/Safe/Result/Content/Dim"});

  // ---- the menu button: the reward once, coins flying to the counter ----
  EXPECT_TRUE(d->Tap(result->menuButton.Get()));
  EXPECT_EQ(journal->moneyAnimations, 1);
  EXPECT_EQ(Coins(), before + 1000);
  EXPECT_EQ(journal->coinChanges, changesBefore + 1);
  // Against the purse, not a figure: the coin boxes the bot breaks on its way depend on the rooms drawn.
  EXPECT_EQ(TextOf(bar->currencySoft.Get()), Money(before + 1000)) << "the counter shows the new balance while the coins fly";
  EXPECT_EQ(Screens(), "main|bar");
  EXPECT_EQ(Flying(), 5);
  d->Advance(0.1f);  // the first coins on their way, none arrived yet (the shortest flight is 0.1 s)
  Look("coin_fly", {kMain, kBar});
  ASSERT_TRUE(d->AdvanceUntil([&] { return Flying() == 0; }, 2.f)) << "the coins never arrived";
  EXPECT_EQ(journal->coinDrops, 5) << "one drop sound per coin";
  EXPECT_GE(bar->PulseCount(), 1);
  d->Advance(1.f);
  EXPECT_EQ(Coins(), before + 1000) << "credited exactly once";
  EXPECT_EQ(journal->coinChanges, changesBefore + 1);
  EXPECT_TRUE(CameraAtMutationRoom());
  EXPECT_TRUE(Shown(main->heroAhtung.Get())) << "the badge tells an upgrade is affordable";

  // ---- the grid shows the progress; the upgrade ----
  EXPECT_TRUE(d->Tap(main->heroesButton.Get()));
  EXPECT_EQ(TextOf(Tile(0)->heroProgress.Get()), "3/3");
  EXPECT_TRUE(Shown(Tile(0)->heroAhtung.Get()));
  EXPECT_TRUE(d->Tap(Tile(0)->openHeroButton.Get()));
  EXPECT_EQ(Screens(), "heroes+info|bar");
  EXPECT_EQ(TextOf(info->upgradeCostText.Get()), "500");
  EXPECT_TRUE(Shown(info->ahtung.Get()));
  ASSERT_TRUE(info->upgradeButton->interactable);
  EXPECT_EQ(TextOf(info->upgradeHintText.Get()), "Level 1 \xE2\x86\x92 2") << "what the upgrade changes";
  const Color on = Drawn(info->upgradeButton->gameObject().GetComponent<Image>());
  EXPECT_GT(on.g, on.r + 0.3f) << "an upgrade that can be bought is green";
  EXPECT_TRUE(d->Tap(info->upgradeButton.Get()));
  EXPECT_EQ(Coins(), before + 500);
  EXPECT_EQ(TextOf(info->heroLevelText.Get()), "2");
  EXPECT_EQ(TextOf(info->progressText.Get()), "0/4");
  EXPECT_EQ(TextOf(info->upgradeCostText.Get()), "1000");
  EXPECT_FALSE(info->upgradeButton->interactable);
  EXPECT_EQ(TextOf(info->upgradeHintText.Get()), "Win 4 more levels as " + info->concreteBaseHero->HeroName());
  EXPECT_FALSE(Shown(info->ahtung.Get()));
  EXPECT_EQ(TextOf(Tile(0)->heroLevel.Get()), "2") << "the tile under the panel follows at once";
  EXPECT_EQ(TextOf(Tile(0)->heroProgress.Get()), "0/4");
  d->Step();
  EXPECT_EQ(TextOf(bar->currencySoft.Get()), Money(before + 500));
  // The portrait swells to 1.3 and back; at its largest it still leaves the name and the level readable.
  const Transform& face = info->heroIcon->transform();
  ASSERT_TRUE(d->AdvanceUntil([&] { return face.localScale().x >= 1.29f; }, 0.5f));
  Canvas::UpdateAllLayouts();
  const UiRect swollen = ScreenRect(info->heroIcon->rectTransform());
  EXPECT_FALSE(Overlap(swollen, GlyphsOnScreen(info->heroName.Get()))) << "the swollen portrait covers the name";
  EXPECT_FALSE(Overlap(swollen, GlyphsOnScreen(info->heroLevelText.Get()))) << "the swollen portrait covers the level";
  Look("hero_upgraded", {kInfo}, {"UI/Safe/HeroInfo/Content/Dim"});
  d->Advance(0.6f);
  EXPECT_TRUE(d->Tap(info->closeButton.Get()));
  EXPECT_TRUE(d->Tap(heroes->closeButton.Get()));
  EXPECT_EQ(Screens(), "main|bar");
  EXPECT_FALSE(Shown(main->heroAhtung.Get())) << "nothing left to upgrade";

  // ---- settings: music off, the melody stops within 250 ms; on again ----
  ASSERT_NE(Melody(), nullptr);
  EXPECT_TRUE(d->Tap(bar->settingsButton.Get()));
  EXPECT_EQ(Screens(), "main|bar|settings");
  d->Advance(0.4f);  // the window has scaled open
  Toggle* music = bar->musicButton.Get();
  EXPECT_TRUE(music->isOn());
  Look("settings", {kSettings}, {"UI/Safe/InfoBar/SettingsPanel/Background"});
  EXPECT_TRUE(d->Tap(music));
  EXPECT_FALSE(music->isOn());
  EXPECT_NE(Melody(), nullptr) << "nothing changes before the save";
  Look("settings_music_off", {kSettings}, {"UI/Safe/InfoBar/SettingsPanel/Background"});
  EXPECT_TRUE(d->Tap(bar->saveButton.Get()));
  const float savedAt = journal->lastClickAt;
  EXPECT_FALSE(storage->ConcretePlayer().IsMusicOn());
  EXPECT_FALSE(SoundManager::CanPlayMusic);
  ASSERT_TRUE(d->AdvanceUntil([&] { return Melody() == nullptr; }, 1.f));
  const float stoppedAfter = Time::time - savedAt;
  std::printf("the melody stopped %.0f ms after the save\n", double(stoppedAfter) * 1000.0);
  EXPECT_LE(stoppedAfter, 0.25f + kFrame + 1e-3f) << "the melody stopped late";
  d->Advance(0.5f);
  EXPECT_EQ(Screens(), "main|bar");
  EXPECT_EQ(Melody(), nullptr);

  EXPECT_TRUE(d->Tap(bar->settingsButton.Get()));
  d->Advance(0.4f);
  EXPECT_FALSE(music->isOn()) << "the window opens on the saved settings";
  EXPECT_TRUE(d->Tap(music));
  EXPECT_TRUE(d->Tap(bar->saveButton.Get()));
  EXPECT_TRUE(storage->ConcretePlayer().IsMusicOn());
  EXPECT_TRUE(SoundManager::CanPlayMusic);
  ASSERT_TRUE(d->AdvanceUntil([&] { return Melody() != nullptr; }, 0.3f)) << "the melody did not start again";
  d->Advance(0.5f);

  // ---- back in the mutation room ----
  EXPECT_EQ(Screens(), "main|bar");
  EXPECT_TRUE(Shown(main->tapToPlayButton.Get()));
  EXPECT_TRUE(Shown(main->heroesButton.Get()));
  EXPECT_TRUE(CameraAtMutationRoom());
  EXPECT_EQ(TextOf(bar->currencySoft.Get()), Money(before + 500));
  Look("main_again", {kMain, kBar});
}

// The two screens a level can end in besides the victory: the found-hero overlay over the joystick, and
// the defeat with its second try. The mutagen box's request and a fatal blow stand in for the room events
// that lead to them (which room holds a mutagen box is the level's luck); everything after is tapped.
TEST_P(ScreensDemoTest, TheFoundHeroOverlayAndTheDefeatFitToo) {
  ASSERT_TRUE(d->loaded());
  FindPanels();
  d->Step();
  ASSERT_TRUE(d->AdvanceUntil([&] { return Shown(main); }, 5.f));
  d->Advance(0.5f);
  ASSERT_TRUE(d->Tap(main->tapToPlayButton.Get()));
  ASSERT_TRUE(d->AdvanceUntil([&] { return Shown(game); }, 12.f));
  d->Advance(2.2f);  // past the prepare screen
  PlayerController* hero = d->FindObject<PlayerController>();
  ASSERT_NE(hero, nullptr);

  storage->ConcretePlayer().SetNextHero(HeroType::Vinom);  // what the box does before it asks for the panel
  PlayerController::SetPlayerMoving.Raise(false);
  UIController::ShowUIPanelAlongAction.Raise(UIPanelType::MutatorBox);
  EXPECT_EQ(Screens(), "game+mutagen|bar") << "the overlay lies over the level";
  EXPECT_FALSE(TextOf(box->nextHeroText.Get()).empty());
  d->Advance(0.4f);
  Look("mutagen_found", {"UI/Safe/MutatorBox/Content"}, {"UI/Safe/MutatorBox/Content/Dim"});
  EXPECT_TRUE(d->Tap(box->goodButton.Get()));
  EXPECT_EQ(Screens(), "game|bar");
  EXPECT_TRUE(hero->canMove) << "the good button lets the hero move again";

  PlayerController::DamageToPlayer.Raise(1000000);
  ASSERT_TRUE(d->AdvanceUntil([&] { return Shown(result); }, 3.f));
  EXPECT_EQ(Screens(), "result|bar");
  EXPECT_TRUE(Shown(result->loseContainer.Get()));
  EXPECT_FALSE(Shown(result->winContainer.Get()));
  EXPECT_FALSE(Shown(result->rewardContainer.Get()));
  EXPECT_TRUE(Shown(result->restartButton.Get()));
  EXPECT_TRUE(Shown(result->menuButton.Get()));
  d->Advance(0.4f);
  Look("result_defeat", {kResult, kBar}, {"UI/Safe/Result/Content/Dim"});
  const int coins = Coins();
  EXPECT_TRUE(d->Tap(result->restartButton.Get()));
  ASSERT_TRUE(d->AdvanceUntil([&] { return Shown(game); }, 5.f)) << "try again starts the level anew";
  EXPECT_EQ(Coins(), coins) << "a defeat pays nothing";
  EXPECT_EQ(journal->Count("LevelPrepare"), 2);
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreensDemoTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& i) {
                           std::string n = i.param.name;
                           for (char& c : n)
                             if (c == '.') c = '_';
                           return "w" + n;
                         });

}  // namespace
