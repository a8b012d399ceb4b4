// The game's screens built in code the way the scene lays them out: one canvas with the panel switcher
// and the promo, main, game, result and mutator-box panels over the shared assets (profile, parameters,
// a three-hero catalogue with icons, service container), and a recorder of every request the panels send.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/EngineWorld.h"
#include "support/PanelOpening.h"
#include "game/DependencyContainer.h"
#include "game/GameManager.h"
#include "game/GameStorage.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/device/RecordingVibrator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "player/PlayerController.h"
#include "presentation/SoundManager.h"
#include "presentation/VibrationController.h"
#include "profile/PlayerStorage.h"
#include "profile/SkinsStorage.h"
#include "ui/GamePanelController.h"
#include "ui/InfoBarController.h"
#include "ui/MainPanelController.h"
#include "ui/MutatorBoxPanelController.h"
#include "ui/PromoPanelController.h"
#include "ui/ResultPanelController.h"
#include "ui/UIController.h"

// Every request the panels make of other subsystems, in one ordered log.
struct ScreensRecorder {
  // The log keeps requests of different kinds in one sequence, so a test can compare it whole, for
  // example "sound ButtonClick" followed by "GoToMutationRoom". The typed vectors below hold
  // values without that cross-kind order.
  std::vector<std::string> log;
  std::vector<SoundType> sounds;
  std::vector<UIPanelType> alone, along;
  std::vector<bool> moving;

  void OnSound(SoundType t) {
    sounds.push_back(t);
    // The name comes from the enum's name table, so entries such as "sound ButtonClick" depend on
    // the enumerator's name. Renaming one changes the strings that tests compare.
    log.push_back("sound " + std::string(EnumNames<SoundType>::Get()->NameOf(int(t))));
  }
  void OnAlone(UIPanelType t) {
    alone.push_back(t);
    log.push_back("alone " + std::string(EnumNames<UIPanelType>::Get()->NameOf(int(t))));
  }
  void OnAlong(UIPanelType t) {
    along.push_back(t);
    log.push_back("along " + std::string(EnumNames<UIPanelType>::Get()->NameOf(int(t))));
  }
  void OnMoving(bool m) {
    moving.push_back(m);
    log.push_back(m ? "moving true" : "moving false");
  }
  void OnStartMutation() { log.push_back("StartMutation"); }
  void OnPrepare() { log.push_back("LevelPrepare"); }
  void OnMutationRoom() { log.push_back("GoToMutationRoom"); }
  void OnLoaded() { log.push_back("PlayerLoaded"); }
  void OnCoins() { log.push_back("coins"); }
  void OnMoneyAnimation() { log.push_back("money animation"); }

  ScreensRecorder() {
    // Handlers are registered as an object and method pair on static events. A new line here needs
    // its matching Remove in the destructor, with the same pair.
    SoundManager::PlaySomeSoundOnce.Add(this, &ScreensRecorder::OnSound);
    UIController::ShowUIPanelAloneAction.Add(this, &ScreensRecorder::OnAlone);
    UIController::ShowUIPanelAlongAction.Add(this, &ScreensRecorder::OnAlong);
    PlayerController::SetPlayerMoving.Add(this, &ScreensRecorder::OnMoving);
    GameManager::StartMutationAction.Add(this, &ScreensRecorder::OnStartMutation);
    GameManager::LevelPrepareAction.Add(this, &ScreensRecorder::OnPrepare);
    GameManager::GoToMutationRoomAction.Add(this, &ScreensRecorder::OnMutationRoom);
    GameManager::PlayerLoadedAction.Add(this, &ScreensRecorder::OnLoaded);
    Player::PlayerChangeCoinAction.Add(this, &ScreensRecorder::OnCoins);
    InfoBarController::ShowMoneyAnimationAction.Add(this, &ScreensRecorder::OnMoneyAnimation);
  }
  ~ScreensRecorder() {
    // The events are static and outlive this object, so a handler left registered would be called
    // on a destroyed recorder when a later test raises the event.
    SoundManager::PlaySomeSoundOnce.Remove(this, &ScreensRecorder::OnSound);
    UIController::ShowUIPanelAloneAction.Remove(this, &ScreensRecorder::OnAlone);
    UIController::ShowUIPanelAlongAction.Remove(this, &ScreensRecorder::OnAlong);
    PlayerController::SetPlayerMoving.Remove(this, &ScreensRecorder::OnMoving);
    GameManager::StartMutationAction.Remove(this, &ScreensRecorder::OnStartMutation);
    GameManager::LevelPrepareAction.Remove(this, &ScreensRecorder::OnPrepare);
    GameManager::GoToMutationRoomAction.Remove(this, &ScreensRecorder::OnMutationRoom);
    GameManager::PlayerLoadedAction.Remove(this, &ScreensRecorder::OnLoaded);
    Player::PlayerChangeCoinAction.Remove(this, &ScreensRecorder::OnCoins);
    InfoBarController::ShowMoneyAnimationAction.Remove(this, &ScreensRecorder::OnMoneyAnimation);
  }
  int Count(const std::string& entry) const {
    int n = 0;
    // The comparison is on the whole entry and adds 0 or 1 per line. "alone" does not count "alone
    // Promo", and an entry that is never logged gives 0.
    for (const std::string& l : log) n += l == entry;
    return n;
  }
  void Clear() {
    // The typed vectors are emptied together with the log so that they keep describing the same
    // stretch of the test. The subscriptions stay, so recording goes on at once.
    log.clear();
    sounds.clear();
    alone.clear();
    along.clear();
    moving.clear();
  }
};

namespace screens {

inline const Color kNavy{0.10f, 0.13f, 0.22f, 1.f};
inline const Color kCard{0.16f, 0.20f, 0.32f, 1.f};
inline const Color kOrange{0.98f, 0.55f, 0.16f, 1.f};
inline const Color kGreen{0.30f, 0.80f, 0.40f, 1.f};
inline const Color kRed{0.92f, 0.26f, 0.26f, 1.f};
inline const Color kGold{1.f, 0.82f, 0.20f, 1.f};
inline const Color kTrack{0.30f, 0.33f, 0.42f, 1.f};
inline const Color kDim{0.f, 0.f, 0.f, 0.6f};
inline const Color kWhite{1.f, 1.f, 1.f, 1.f};

// A small picture made in code, kept for the process: a filled disc (a hero's face) or a diamond (its
// mutagen) in the given colour on transparent ground.
inline Sprite* MadeIcon(const std::string& name, Color c, bool diamond) {
  // The cache is searched by name alone. A second call with a known name returns the first picture
  // even if the colour or shape differs, so different pictures need different names.
  static std::vector<std::pair<std::string, Sprite*>> made;
  for (auto& [n, s] : made)
    if (n == name) return s;
  auto tex = std::make_shared<UiTexture>();
  tex->name = name;
  tex->width = tex->height = 64;
  // Four bytes per pixel, all zero, make the ground transparent. The loop then writes only the
  // pixels inside the shape.
  tex->pixels.assign(64 * 64 * 4, 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Pixel centres are mapped so that 30 pixels from the middle is 1. Column 0 gives (0.5 - 32)
      // / 30 = -1.05, just outside the disc, which leaves a clear margin of about 2 pixels around
      // it.
      const float dx = (x + 0.5f - 32.f) / 30.f, dy = (y + 0.5f - 32.f) / 30.f;
      // The factor 0.8 makes the diamond wider than high: its edge is 30 pixels from the middle
      // vertically but 30 / 0.8 = 37.5 horizontally, so the side tips are cut by the 32-pixel half
      // width.
      const bool in = diamond ? std::abs(dx) * 0.8f + std::abs(dy) <= 1.f : dx * dx + dy * dy <= 1.f;
      // The rim is the outer band of the shape. For the disc, 0.78 is a squared radius, so the
      // band starts at about 0.88 * 30 = 26.5 pixels. Pixels outside the shape also pass this
      // test, and the next line drops them.
      const bool rim = diamond ? std::abs(dx) * 0.8f + std::abs(dy) > 0.86f : dx * dx + dy * dy > 0.78f;
      if (!in) continue;
      // Rows are stored one after another: x = 2, y = 1 starts at byte (64 + 2) * 4 = 264.
      uint8_t* p = &tex->pixels[(size_t(y) * 64 + x) * 4];
      const float k = rim ? 0.55f : 1.f;
      // Rim pixels are darkened to 55 percent and the result is truncated. The red 0.92 gives 234
      // inside and 129 on the rim. Components must lie within 0 to 1 to fit a byte.
      p[0] = uint8_t(255 * c.r * k);
      p[1] = uint8_t(255 * c.g * k);
      p[2] = uint8_t(255 * c.b * k);
      p[3] = 255;
    }
  Sprite* s = Sprite::FromTexture("test-icon:" + name, tex);
  made.emplace_back(name, s);
  return s;
}

}  // namespace screens

// The canvas and its panels, built under an inactive root and activated at the end, as a scene load does.
struct Screens {
  // These are plain pointers to objects that live in the scene. They are null until Build() fills
  // them and must not be used after the scene is torn down.
  GameObject* root = nullptr;  // the canvas
  UIController* switcher = nullptr;
  PromoPanelController* promo = nullptr;
  MainPanelController* main = nullptr;
  GamePanelController* game = nullptr;
  ResultPanelController* result = nullptr;
  MutatorBoxPanelController* mutatorBox = nullptr;
  // Parts the tests look at.
  Text* winTitle = nullptr;
  Text* loseTitle = nullptr;
  Image* prepareDim = nullptr;
};

// Builds the object tree by hand and wires the panels to the caller's assets. The panels are given
// the addresses of those assets, so the assets must outlive the scene, while the builder itself
// can be a temporary.
class ScreensBuilder {
 public:
  ScreensBuilder(Scene& scene, PlayerStorage& storage, GameStorage& game, SkinsStorage& skins,
                 DependencyContainer& container)
      : scene_(scene), storage_(storage), game_(game), skins_(skins), container_(container) {}

  // Both values are read during Build(). Changing them later has no effect on panels already
  // built, so tests that build through the fixture set fillingTime on the panel itself.
  float promoFillingTime = 1.5f;
  float prepareStartScale = 0.6f;

  Screens Build() {
    using namespace screens;
    Screens s;
    s.root = scene_.CreateGameObject("Canvas");
    // Components are added first and their references set afterwards. Keeping the root inactive
    // until the last panel is complete stops a controller from starting with empty references.
    s.root->SetActive(false);
    s.root->AddComponent<Canvas>();
    Stretch(s.root->AddComponent<RectTransform>());
    s.switcher = scene_.CreateGameObject("UIController", &s.root->transform())->AddComponent<UIController>();

    BuildPromo(s);
    BuildMain(s);
    BuildGame(s);
    BuildResult(s);
    BuildMutatorBox(s);
    s.root->SetActive(true);
    return s;
  }

  // ---- small builders, public for tests that add their own controls ----
  static void Stretch(RectTransform* r) {
    // With the anchors on the parent's opposite corners and no size added, the rectangle equals
    // the parent's and follows it when the parent changes size.
    r->anchorMin = {0.f, 0.f};
    r->anchorMax = {1.f, 1.f};
    r->sizeDelta = {0.f, 0.f};
    r->SetAnchoredPosition({0.f, 0.f});
  }
  RectTransform* Rect(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    GameObject* go = scene_.CreateGameObject(name, parent);
    auto* r = go->AddComponent<RectTransform>();
    // Both anchors share one point, so they span nothing and sizeDelta is the actual size. The
    // position is then an offset from that point of the parent, given as a fraction: {0.5, 0} is
    // the middle of the bottom edge.
    r->anchorMin = r->anchorMax = anchor;
    r->sizeDelta = size;
    r->SetAnchoredPosition(pos);
    return r;
  }
  RectTransform* Full(const std::string& name, Transform* parent) {
    GameObject* go = scene_.CreateGameObject(name, parent);
    auto* r = go->AddComponent<RectTransform>();
    Stretch(r);
    return r;
  }
  Image* Img(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, Color c,
             Sprite* sprite = nullptr, bool sliced = false) {
    RectTransform* r = Rect(name, parent, anchor, pos, size);
    auto* img = r->gameObject().AddComponent<Image>();
    img->color = c;
    // Pictures do not take pointers unless the caller turns this back on, as MakeButton does.
    // Otherwise decoration such as the joystick's ring and knob could take the touch meant for the
    // area beneath.
    img->raycastTarget = false;
    if (sprite) img->SetSprite(sprite);
    if (sliced) {
      img->type = ImageType::Sliced;
      img->pixelsPerUnitMultiplier = 0.6f;
    }
    return img;
  }
  Image* Backdrop(const std::string& name, Transform* parent, Color c) {
    RectTransform* r = Full(name, parent);
    auto* img = r->gameObject().AddComponent<Image>();
    img->color = c;
    return img;  // catches pointers: nothing under an overlay is pressed through it
  }
  Text* Label(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
              const std::string& text, int fontSize, Color c = screens::kWhite) {
    RectTransform* r = Rect(name, parent, anchor, pos, size);
    auto* t = r->gameObject().AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = c;
    t->outline = true;
    t->outlineWidth = 4.f;
    t->outlineColor = Color(0.f, 0.f, 0.f, 0.6f);
    return t;
  }
  Button* MakeButton(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                     Color face, const std::string& label, int fontSize) {
    Image* img = Img(name, parent, anchor, pos, size, face, Sprite::Builtin(BuiltinSprite::RoundedRect), true);
    // Img turned this off, and without it the button's face would receive no presses. The Button
    // sits on the same object as the face, so Centre() finds the face's rectangle from the button.
    img->raycastTarget = true;
    auto* b = img->gameObject().AddComponent<Button>();
    b->transition = Transition::Scale;
    // The label is smaller than the face by 30 by 20 units in total, so a 720 by 170 button gets a
    // 690 by 150 text box, centred on it.
    Label("Label", &img->transform(), {0.5f, 0.5f}, {0.f, 0.f}, size - glm::vec2(30.f, 20.f), label, fontSize);
    return b;
  }

 private:
  // A panel's object (registered when activated) with its container: full-screen ground and a
  // safe-area child for the content.
  template <class P>
  P* Panel(Screens& s, const std::string& name, Transform*& content, Color ground) {
    // The controller sits on the outer object, which stays active under the canvas, and only the
    // container below it is switched. Hiding the container therefore leaves the controller's own
    // object active.
    RectTransform* r = Full(name, &s.root->transform());
    auto* panel = r->gameObject().AddComponent<P>();
    RectTransform* container = Full("Container", &r->transform());
    panel->panelContainer.Set(&container->transform());
    // A ground with zero alpha creates no backdrop, so such a panel does not block pointers
    // outside its controls. The ground is a sibling of the safe-area child rather than inside it,
    // so it can reach the screen's edges.
    if (ground.a > 0.f) Backdrop("Ground", &container->transform(), ground);
    RectTransform* safe = Full("Safe", &container->transform());
    safe->gameObject().AddComponent<SafeArea>();
    content = &safe->transform();
    // The container starts hidden, so Shown() is false for a freshly built panel until something
    // shows it.
    container->gameObject().SetActive(false);
    return panel;
  }

  void BuildPromo(Screens& s) {
    using namespace screens;
    Transform* c = nullptr;
    auto* p = Panel<PromoPanelController>(s, "PromoPanel", c, kNavy);
    p->playerStorageSO.Set(&storage_);
    p->fillingTime = promoFillingTime;
    Label("Title", c, {0.5f, 0.62f}, {0.f, 0.f}, {940.f, 200.f}, "ROOM RUSH", 124, kOrange)->outlineWidth = 6.f;
    Label("Loading", c, {0.5f, 0.f}, {0.f, 420.f}, {700.f, 70.f}, "LOADING...", 48);
    Image* track = Img("LoadingSlider", c, {0.5f, 0.f}, {0.f, 320.f}, {760.f, 56.f}, kTrack,
                       Sprite::Builtin(BuiltinSprite::RoundedRect), true);
    auto* slider = track->gameObject().AddComponent<Slider>();
    // The bar only displays progress: a player cannot drag it, and it has no visual reaction to
    // pointers.
    slider->interactable = false;
    slider->transition = Transition::None;
    RectTransform* area = Full("FillArea", &track->transform());
    // Img places a rectangle on a single anchor point, so the fill is created with zero size and
    // then stretched over its area before the slider receives it as the part to resize.
    Image* fill = Img("Fill", &area->transform(), {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, kGreen,
                      Sprite::Builtin(BuiltinSprite::RoundedRect), true);
    Stretch(fill->rectTransform());
    slider->fillRect.Set(fill->rectTransform());
    p->loadingSlider.Set(slider);
    Text* version = Label("BuildVersion", c, {0.5f, 0.f}, {0.f, 170.f}, {700.f, 60.f}, "", 36,
                          Color(0.75f, 0.78f, 0.86f, 1.f));
    version->outline = false;
    p->buildVersionText.Set(version);
    s.promo = p;
  }

  void BuildMain(Screens& s) {
    using namespace screens;
    Transform* c = nullptr;
    auto* p = Panel<MainPanelController>(s, "MainPanel", c, Color(0.f));
    p->playerStorageSO.Set(&storage_);
    // The result panel's Menu button is placed at 350 from the same bottom anchor, only 20 away,
    // so the two overlap. The double-tap flow test depends on this, and moving either button can
    // break its precondition.
    p->tapToPlayButton.Set(MakeButton("TapToPlay", c, {0.5f, 0.f}, {0.f, 330.f}, {720.f, 170.f}, kOrange,
                                      "TAP TO PLAY", 72));
    Button* heroes = MakeButton("HeroesButton", c, {0.f, 0.f}, {180.f, 640.f}, {240.f, 200.f}, kCard, "HEROES", 44);
    p->heroesButton.Set(heroes);
    Image* badge = Img("HeroAhtung", &heroes->transform(), {1.f, 1.f}, {-12.f, -12.f}, {76.f, 76.f}, kRed,
                       Sprite::Builtin(BuiltinSprite::Circle));
    Label("Mark", &badge->transform(), {0.5f, 0.5f}, {0.f, 2.f}, {76.f, 76.f}, "!", 56);
    p->heroAhtung.Set(badge->rectTransform());
    s.main = p;
  }

  void BuildGame(Screens& s) {
    using namespace screens;
    Transform* c = nullptr;
    auto* p = Panel<GamePanelController>(s, "GamePanel", c, Color(0.f));
    p->dependencyContainerSO.Set(&container_);
    p->playerStorageSO.Set(&storage_);
    p->skinsStorageSO.Set(&skins_);
    RectTransform* area = Full("JoystickArea", c);
    // Full() left the anchors spanning the parent, so lowering the top one limits the stick to the
    // bottom 45 percent: 900 units of a parent 2000 high.
    area->anchorMax = {1.f, 0.45f};
    // Zero alpha keeps the area invisible, while the image still gives the joystick a surface for
    // pointers. It is not made with Img, which would switch that off.
    area->gameObject().AddComponent<Image>()->color = Color(1.f, 1.f, 1.f, 0.f);
    auto* stick = area->gameObject().AddComponent<Joystick>();
    Image* ring = Img("Background", &area->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {300.f, 300.f},
                      Color(1.f, 1.f, 1.f, 0.6f), Sprite::Builtin(BuiltinSprite::Ring));
    Image* knob = Img("Handle", &ring->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {130.f, 130.f},
                      Color(1.f, 1.f, 1.f, 0.9f), Sprite::Builtin(BuiltinSprite::Circle));
    stick->background.Set(ring->rectTransform());
    stick->handle.Set(knob->rectTransform());
    p->joystick.Set(stick);
    // The prepare screen covers the whole panel (ground included) and lets pointers through to the stick.
    RectTransform* prepare = Full("PrepareScreen", p->panelContainer.Get());
    // The parent is the container and not the safe-area child, so the dimming is not cut to the
    // safe area. Panel() must have set panelContainer before this point.
    s.prepareDim = prepare->gameObject().AddComponent<Image>();
    s.prepareDim->color = Color(0.f, 0.f, 0.f, 0.45f);
    s.prepareDim->raycastTarget = false;
    Image* icon = Img("HeroIcon", &prepare->transform(), {0.5f, 0.56f}, {0.f, 0.f}, {380.f, 380.f}, kWhite);
    Label("GetReady", &prepare->transform(), {0.5f, 0.56f}, {0.f, -300.f}, {900.f, 130.f}, "GET READY!", 96, kGold)
        ->outlineWidth = 6.f;
    prepare->transform().SetLocalScale(glm::vec3(prepareStartScale));
    // This child is hidden separately from the container, so showing the game panel does not by
    // itself show the prepare screen.
    prepare->gameObject().SetActive(false);
    p->prepareScreen.Set(&prepare->transform());
    p->heroIcon.Set(icon);
    s.game = p;
  }

  void BuildResult(Screens& s) {
    using namespace screens;
    Transform* c = nullptr;
    auto* p = Panel<ResultPanelController>(s, "ResultPanel", c, kDim);
    p->playerStorageSO.Set(&storage_);
    p->gameStorageSO.Set(&game_);
    // Win and Lose fill the same space and have their titles at the same height, so they would
    // overlap if both were active. The result tests expect exactly one of them for each result.
    RectTransform* win = Full("Win", c);
    s.winTitle = Label("Title", &win->transform(), {0.5f, 0.72f}, {0.f, 0.f}, {940.f, 220.f}, "VICTORY!", 150, kGold);
    s.winTitle->outlineWidth = 6.f;
    RectTransform* lose = Full("Lose", c);
    s.loseTitle = Label("Title", &lose->transform(), {0.5f, 0.72f}, {0.f, 0.f}, {940.f, 220.f}, "DEFEAT", 150, kRed);
    s.loseTitle->outlineWidth = 6.f;
    RectTransform* reward = Rect("Reward", c, {0.5f, 0.52f}, {0.f, 0.f}, {420.f, 150.f});
    Img("Coin", &reward->transform(), {0.f, 0.5f}, {60.f, 0.f}, {120.f, 120.f}, kGold,
        Sprite::Builtin(BuiltinSprite::Circle));
    Text* amount = Label("Amount", &reward->transform(), {0.f, 0.5f}, {275.f, 0.f}, {290.f, 140.f}, "", 100, kGold);
    // With centred pivots the coin covers 0 to 120 of the 420-wide row and this text 130 to 420.
    // Left alignment keeps the digits next to the coin whether the reward is "0" or "1000000".
    amount->alignment = TextAnchor::MiddleLeft;
    p->winContainer.Set(&win->transform());
    p->loseContainer.Set(&lose->transform());
    p->rewardContainer.Set(&reward->transform());
    p->rewardText.Set(amount);
    // Restart and Menu are 160 high and 210 apart, which leaves a gap of 50 between them. Both
    // belong to the safe area and not to Win or Lose, so they are switched on their own.
    p->restartButton.Set(MakeButton("Restart", c, {0.5f, 0.f}, {0.f, 560.f}, {620.f, 160.f}, kGreen, "RESTART", 64));
    p->menuButton.Set(MakeButton("Menu", c, {0.5f, 0.f}, {0.f, 350.f}, {620.f, 160.f}, kOrange, "MENU", 64));
    s.result = p;
  }

  void BuildMutatorBox(Screens& s) {
    using namespace screens;
    Transform* c = nullptr;
    auto* p = Panel<MutatorBoxPanelController>(s, "MutatorBoxPanel", c, kDim);
    p->playerStorageSO.Set(&storage_);
    p->skinsStorageSO.Set(&skins_);
    Image* card = Img("Card", c, {0.5f, 0.5f}, {0.f, 0.f}, {860.f, 1060.f}, kCard,
                      Sprite::Builtin(BuiltinSprite::RoundedRect), true);
    Label("Title", &card->transform(), {0.5f, 1.f}, {0.f, -120.f}, {800.f, 130.f}, "NEW MUTAGEN!", 76, kGold);
    Image* icon = Img("NextHeroIcon", &card->transform(), {0.5f, 0.5f}, {0.f, 70.f}, {400.f, 400.f}, kWhite);
    Text* name = Label("NextHeroName", &card->transform(), {0.5f, 0.5f}, {0.f, -220.f}, {800.f, 110.f}, "", 76);
    // The icon has no sprite and the name is empty as built, so whatever they show has to come
    // from the panel at run time.
    p->nextHeroIcon.Set(icon);
    p->nextHeroText.Set(name);
    p->goodButton.Set(MakeButton("Good", &card->transform(), {0.5f, 0.f}, {0.f, 140.f}, {500.f, 150.f}, kGreen,
                                 "GOOD", 64));
    s.mutatorBox = p;
  }

  Scene& scene_;
  PlayerStorage& storage_;
  GameStorage& game_;
  SkinsStorage& skins_;
  DependencyContainer& container_;
};

// The engine world, the shared assets and the screens, with taps through the real input router.
class ScreensTest : public ::testing::Test {
 protected:
  explicit ScreensTest(const EngineOptions& options = {}) : w(options) {
    // Quiet logging is a process-wide setting, so the destructor turns it off again for tests
    // outside this fixture.
    Log::SetQuiet(true);
    // This is static and would otherwise keep the value a previous test left, which could change
    // the vibration counts.
    VibrationController::CanVibration = true;
    skins.playerStorageSO.Set(&storage);
    const Color colours[3] = {screens::kGreen, screens::kRed, screens::kGold};
    int i = 0;
    for (HeroType t : {HeroType::Nulk, HeroType::Thor, HeroType::Vinom}) {
      ::Hero h;
      h.heroType = t;
      h.heroName = EnumNames<HeroType>::Get()->NameOf(int(t));
      // The suffixes keep the two pictures of one hero apart in the name-keyed icon cache. Since i
      // advances with the hero, a fourth hero would need a fourth colour.
      h.heroIcon.Set(screens::MadeIcon(h.heroName + "-face", colours[i], false));
      h.mutagenIcon.Set(screens::MadeIcon(h.heroName + "-mutagen", colours[i], true));
      skins.heroes.push_back(h);
      ++i;
    }
  }
  ~ScreensTest() override {
    // The recorder goes first, so events raised while the scene is torn down are not recorded.
    // From here on rec refers to a destroyed object.
    recorder.reset();
    // Members are destroyed in reverse order, which would leave the world, declared first, to go
    // after the assets. The explicit teardown puts the scene before them.
    w.TearDown();  // the scene goes while the assets it references still live
    Log::SetQuiet(false);
  }

  // Tests call this themselves, so they can prepare the profile or parameters first. Until then
  // the pointers in ui are null.
  void BuildScreens() { ui = ScreensBuilder(w.scene(), storage, game, skins, container).Build(); }

  // The engine's vibrator must be a RecordingVibrator, because the cast result is dereferenced
  // without a check.
  RecordingVibrator& vibrator() { return *dynamic_cast<RecordingVibrator*>(w.engine().vibrator); }
  int Vibrations30() {
    int n = 0;
    // Only plain 30-millisecond requests count, over the whole record. ScreensRecorder::Clear()
    // does not reset it, so compare against an earlier count when a test taps more than once.
    for (const VibrationRequest& r : vibrator().record())
      n += r.kind == VibrationRequest::Kind::Duration && r.milliseconds == 30;
    return n;
  }

  static glm::vec2 Centre(const Component* c) {
    const RectTransform* r = c->gameObject().GetComponent<RectTransform>();
    glm::vec3 k[4];
    r->GetWorldCorners(k);
    // Corners 0 and 2 are diagonal, so their average is the middle: (100, 200) and (300, 260) give
    // (200, 230). The result is only as current as the last layout pass.
    return glm::vec2(k[0] + k[2]) * 0.5f;
  }
  // A finger pressed and lifted on the control's centre, as a player taps it.
  void Tap(const Component* c, int finger = 0) {
    // A tap on a panel that is still opening can be ignored, as the double-tap flow test shows for
    // the main panel, so the world may be stepped first. A tap can therefore move game time
    // forward.
    WaitTillOpened(c, [this] { w.Step(); });
    // The layout is refreshed after the wait, so the centre matches where the control is now and
    // the press does not land on an old position.
    Canvas::UpdateAllLayouts();
    const glm::vec2 p = Centre(c);
    UiInput::Current()->PointerDown(finger, p);
    UiInput::Current()->PointerUp(finger, p);
  }
  // A null pointer reads as inactive, so an unset reference fails an expectation instead of
  // crashing. An object under a hidden parent is inactive too, even if its own flag is on.
  static bool Active(const Transform* t) { return t && t->gameObject().activeInHierarchy(); }
  static bool Active(const Component* c) { return c && c->gameObject().activeInHierarchy(); }
  // The container is tested because the panel's own object stays active while hidden.
  static bool Shown(const InterfacePanel* p) { return Active(p->panelContainer.Get()); }

  // This raises the same event the game uses, so the recorder logs it as well. Tests that compare
  // the whole log clear it after showing a panel.
  static void Alone(UIPanelType t) { UIController::ShowUIPanelAloneAction.Raise(t); }
  static void Along(UIPanelType t) { UIController::ShowUIPanelAlongAction.Raise(t); }

  EngineWorld w;
  PlayerStorage storage;
  GameStorage game;
  SkinsStorage skins;
  DependencyContainer container;
  std::unique_ptr<ScreensRecorder> recorder = std::make_unique<ScreensRecorder>();
  // This reference binds to the object created on the line above, so recorder must stay declared
  // before it.
  ScreensRecorder& rec = *recorder;
  Screens ui;
};
