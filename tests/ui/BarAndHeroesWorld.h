// A headless screen with the heroes grid, the hero-information panel, the info bar and its settings
// window, built in code on a 1080 x 1920 canvas, with a recorder of sounds and room requests and
// pointer taps on the real controls.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "../support/EngineWorld.h"
#include "../support/PanelOpening.h"
#include "game/DependencyContainer.h"
#include "game/GameManager.h"
#include "game/GameStorage.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/device/RecordingVibrator.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiInput.h"
#include "presentation/AudioSourceObject.h"
#include "presentation/SoundManager.h"
#include "presentation/SoundsStorage.h"
#include "presentation/VibrationController.h"
#include "profile/PlayerStorage.h"
#include "profile/SkinsStorage.h"
#include "ui/HeroInfoController.h"
#include "ui/HeroViewer.h"
#include "ui/HeroesPanelController.h"
#include "ui/InfoBarController.h"
#include "ui/UIController.h"

// Counts the sound requests and the trips back to the mutation room; a trip shows the main panel alone,
// as the game flow does.
class BarAndHeroesRecorder : public Component {
  GAME_COMPONENT(BarAndHeroesRecorder)

 public:
  std::map<SoundType, int> sounds;
  int mutationRoomTrips = 0;
  // Uses find, not the index operator, so asking about a sound that was never requested gives 0
  // and adds no entry to the map.
  int Sounds(SoundType t) const {
    auto it = sounds.find(t);
    return it == sounds.end() ? 0 : it->second;
  }

  // Each Add here has its Remove in OnDisable. A handler left behind would fail the check
  // EngineWorld makes on the static events at teardown.
  void OnEnable() override {
    SoundManager::PlaySomeSoundOnce.Add(this, &BarAndHeroesRecorder::Sound);
    GameManager::GoToMutationRoomAction.Add(this, &BarAndHeroesRecorder::GoToMutationRoom);
  }
  void OnDisable() override {
    SoundManager::PlaySomeSoundOnce.Remove(this, &BarAndHeroesRecorder::Sound);
    GameManager::GoToMutationRoomAction.Remove(this, &BarAndHeroesRecorder::GoToMutationRoom);
  }

 private:
  void Sound(SoundType t) { ++sounds[t]; }
  // The trip is counted first and the panel event raised only when something listens, so the count
  // holds even while no UIController is subscribed.
  void GoToMutationRoom() {
    ++mutationRoomTrips;
    if (UIController::ShowUIPanelAloneAction.HasHandlers())
      UIController::ShowUIPanelAloneAction.Raise(UIPanelType::Main);
  }
};

struct BarAndHeroesOptions {
  bool soundManager = false;  // a real sound pool with a melody clip
};

// The constructor fills the data assets, builds every panel below the inactive Screens object,
// then activates that object. Tests then raise panel events or tap controls, run frames through
// Advance or Step, and read the public pointers. The components hold pointers to this object's own
// members, so a world must outlive everything it built; the destructor sees to that order.
class BarAndHeroesWorld {
 public:
  // The static switches and screen size are set before anything is created, so values left by an
  // earlier test cannot leak in. The data must be there before the builders hand it to the
  // components.
  explicit BarAndHeroesWorld(BarAndHeroesOptions options = {}) {
    ResetSwitches();
    Canvas::SetScreen(1080, 1920);
    BuildData();
    canvasObject = scene().CreateGameObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    // Everything below starts inactive so each component's fields are set before its Awake.
    screens = scene().CreateGameObject("Screens", &canvasObject->transform());
    screens->SetActive(false);
    screens->AddComponent<RectTransform>();
    Stretch(screens->GetComponent<RectTransform>());
    recorder = scene().CreateGameObject("Recorder", &screens->transform())->AddComponent<BarAndHeroesRecorder>();
    ui = scene().CreateGameObject("UI", &screens->transform())->AddComponent<UIController>();
    if (options.soundManager) BuildSoundManager();
    BuildHeroesPanel();
    BuildHeroInfo();
    BuildInfoBar();
    // Starts the whole tree at once. A reference that a component reads in its Awake or OnEnable
    // has to be set above this line.
    screens->SetActive(true);
    // Gives the rectangles their places before the first frame, so their corners can be read
    // straight after construction.
    Canvas::UpdateAllLayouts();
  }
  // Tears the world down by hand. Members are destroyed in reverse order and w is declared first,
  // so left to itself it would go last, after the storages and templates that its components still
  // point to.
  ~BarAndHeroesWorld() {
    w.TearDown();
    ResetSwitches();
  }

  // These flags are static, so they are shared by every test in the process and can be changed
  // through the settings toggles. Resetting them at both ends keeps one test's settings out of the
  // next.
  static void ResetSwitches() {
    SoundManager::CanPlayMusic = SoundManager::CanPlaySounds = true;
    VibrationController::CanVibration = true;
  }

  Scene& scene() { return w.scene(); }
  Player& player() { return storage.ConcretePlayer(); }
  // Dereferences the lookup without a check, so the player's profile must hold Nulk.
  PlayerHero& nulk() { return *player().FindHero(HeroType::Nulk); }
  void Advance(float seconds) { w.Advance(seconds); }
  void Step() { w.Step(); }
  // Read from game at each call, so a test that changes the parameter gets the new time.
  float T() const { return game.gameBaseParameters.timeToInteractUI; }

  // A press and release at the centre of a control, as a finger does.
  void Tap(Component* control) {
    // On failure this ends Tap alone, not the calling test, and is the reason Tap returns void: a
    // fatal assertion cannot be used in a function that returns a value.
    ASSERT_NE(control, nullptr);
    // Runs real frames while the panel opens, so a tap can move game time by up to 120 frames, two
    // seconds.
    WaitTillOpened(control, [this] { w.Step(); });
    Canvas::UpdateAllLayouts();
    const glm::vec2 p = Centre(control->gameObject().GetComponent<RectTransform>());
    // Press and release come back to back with no frame between them. Nothing reports whether the
    // control took the press, so the test has to check its effect.
    UiInput::Current()->PointerDown(0, p);
    UiInput::Current()->PointerUp(0, p);
  }
  // Corners 0 and 2 lie opposite each other, so their average is the middle, also for a scaled or
  // rotated rectangle: (100, 200) and (400, 350) give (250, 275).
  static glm::vec2 Centre(const RectTransform* r) {
    glm::vec3 c[4];
    r->GetWorldCorners(c);
    return glm::vec2(c[0] + c[2]) * 0.5f;
  }
  void Alone(UIPanelType t) { UIController::ShowUIPanelAloneAction.Raise(t); }
  void Along(UIPanelType t) { UIController::ShowUIPanelAlongAction.Raise(t); }

  // Counts just the duration requests of exactly 30 ms; other kinds and lengths are passed over.
  // Needs a recording vibrator to be the current one, since the pointer is not checked.
  size_t Vibrations() const {
    size_t n = 0;
    for (const VibrationRequest& r : vibrator()->record())
      n += (r.kind == VibrationRequest::Kind::Duration && r.milliseconds == 30) ? 1 : 0;
    return n;
  }
  // Null when the current vibrator is of another type.
  RecordingVibrator* vibrator() const { return dynamic_cast<RecordingVibrator*>(Vibrator::Current()); }

  // The pooled source holding the melody, or null.
  AudioSourceObject* MelodySource() const {
    // A world built without the soundManager option has no pool; the answer is then null, and
    // MelodyPlays gives false.
    if (!sounds) return nullptr;
    for (const auto& r : sounds->audioSourceObjects)
      if (AudioSourceObject* s = r.Get(); s && s->IsBusy && s->SourceSoundType() == SoundType::MainMelody) return s;
    return nullptr;
  }
  // Being busy with the melody is not enough: a source can hold it while its playback is stopped,
  // so the audio source is asked too.
  bool MelodyPlays() const {
    AudioSourceObject* s = MelodySource();
    return s && s->audioSource->isPlaying();
  }
  // Counts every busy source with the melody where MelodySource stops at the first, so a melody
  // started twice shows up as 2. Needs the soundManager option, as sounds is used without a null
  // check.
  int MelodySources() const {
    int n = 0;
    for (const auto& r : sounds->audioSourceObjects)
      if (AudioSourceObject* s = r.Get(); s && s->IsBusy && s->SourceSoundType() == SoundType::MainMelody) ++n;
    return n;
  }
  // The condition is static, so it still exists after this call returns, and it answers true every
  // time, so it never gives a reason to end the melody.
  static void StartMelody() {
    static const SoundCondition always = [] { return true; };
    SoundManager::PlaySomeSoundContinuous.Raise(SoundType::MainMelody, always);
  }

  // Declared first, so the engine and its scene exist before any other member is set up.
  EngineWorld w;
  // Data assets, one shared instance each, as the scene's editor data would give.
  PlayerStorage storage;
  SkinsStorage skins;
  DependencyContainer container;
  GameStorage game;
  SoundsStorage soundsStorage;
  // Owns the clip; the entry in soundsStorage is given a plain pointer to it.
  std::unique_ptr<AudioClip> melodyClip;
  // The three sprites are different builtin shapes, so comparing pointers tells which of them an
  // image shows.
  Sprite* portrait = Sprite::Builtin(BuiltinSprite::Circle);
  Sprite* mutagen = Sprite::Builtin(BuiltinSprite::Ring);
  Sprite* notOwned = Sprite::Builtin(BuiltinSprite::Checkmark);

  GameObject* canvasObject = nullptr;
  GameObject* screens = nullptr;
  BarAndHeroesRecorder* recorder = nullptr;
  UIController* ui = nullptr;
  // Stays null unless the soundManager option is on.
  SoundManager* sounds = nullptr;

  // Heroes grid and its tile template.
  std::vector<std::unique_ptr<GameObject>> templateObjects;
  // Its tiles are reached through Tile(), not through pointers kept here.
  HeroesPanelController* heroes = nullptr;
  RectTransform* grid = nullptr;
  Button* heroesClose = nullptr;

  // Hero information.
  HeroInfoController* info = nullptr;
  Image* infoPortrait = nullptr;
  Image* infoElement = nullptr;
  Text* infoName = nullptr;
  ParticleSystem* infoParticle = nullptr;
  Slider* infoSlider = nullptr;
  Text* infoProgress = nullptr;
  Text* infoLevel = nullptr;
  RectTransform* infoAhtung = nullptr;
  Button* infoUpgrade = nullptr;
  Text* infoCost = nullptr;
  Button* infoClose = nullptr;

  // Info bar.
  InfoBarController* bar = nullptr;
  // The part that BarVisible reads. The controller sits on the parent object, so it stays active
  // while the bar is hidden.
  GameObject* barContainer = nullptr;
  Text* counter = nullptr;
  RectTransform* coinIcon = nullptr;
  Button* settingsButton = nullptr;
  RectTransform* settingsPanel = nullptr;
  RectTransform* settingsContainer = nullptr;
  Image* settingsBackground = nullptr;
  Toggle* music = nullptr;
  Toggle* sound = nullptr;
  Toggle* vibration = nullptr;
  Button* save = nullptr;
  Button* closeSettings = nullptr;
  RectTransform* animTarget = nullptr;
  RectTransform* animSource = nullptr;
  // Owns the object that the info bar's animPrefab points to, so it has to outlive the bar.
  std::unique_ptr<GameObject> coinTemplate;

  // at() throws for an index past the last tile instead of reading beyond the list, so the grid
  // must already hold that tile.
  HeroViewer* Tile(size_t i) const { return heroes->heroViewers.at(i).Get(); }
  // Takes the parents into account: a control that is itself active inside a hidden container
  // counts as not visible.
  bool Visible(const Component* c) const { return c->gameObject().activeInHierarchy(); }
  // This and the next two checks read the container's own switch, which tells whether its panel
  // was opened or closed whatever the state of the objects above it.
  bool HeroesVisible() const { return heroes->panelContainer->gameObject().activeSelf(); }
  bool InfoVisible() const { return info->panelContainer->gameObject().activeSelf(); }
  bool BarVisible() const { return barContainer->activeSelf(); }

 private:
  // Anchors in opposite corners of the parent with no size difference make the rectangle exactly
  // as large as its parent, and it follows when the parent changes size.
  static void Stretch(RectTransform* r) {
    r->anchorMin = {0.f, 0.f};
    r->anchorMax = {1.f, 1.f};
    r->sizeDelta = {0.f, 0.f};
    r->SetAnchoredPosition({0.f, 0.f});
  }
  // Both anchors are the same point, so sizeDelta is the size itself and pos is the offset from
  // that point. With separate anchors the size would be added to the parent's span.
  RectTransform* Rect(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    GameObject* go = scene().CreateGameObject(name, parent);
    auto* r = go->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->sizeDelta = size;
    r->SetAnchoredPosition(pos);
    return r;
  }
  // The values passed to Rect are placeholders; Stretch replaces all of them.
  RectTransform* Full(const std::string& name, Transform* parent) {
    RectTransform* r = Rect(name, parent, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    Stretch(r);
    return r;
  }
  Image* Img(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    return Rect(name, parent, anchor, pos, size)->gameObject().AddComponent<Image>();
  }
  Text* Label(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    return Rect(name, parent, anchor, pos, size)->gameObject().AddComponent<Text>();
  }
  // The button needs a graphic on its own object to catch the pointer, so the image is created
  // first.
  Button* Btn(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    Image* img = Img(name, parent, anchor, pos, size);
    return img->gameObject().AddComponent<Button>();
  }
  Toggle* Switch(const std::string& name, Transform* parent, glm::vec2 pos) {
    Image* img = Img(name, parent, {0.5f, 0.5f}, pos, {300.f, 120.f});
    return img->gameObject().AddComponent<Toggle>();
  }
  // Neither image takes presses and the slider is not interactable, so the bar shows progress
  // without catching a tap or being dragged.
  Slider* Bar(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    Image* back = Img(name, parent, anchor, pos, size);
    back->raycastTarget = false;
    auto* slider = back->gameObject().AddComponent<Slider>();
    slider->interactable = false;
    // Has no size of its own; it is handed to the slider as the fill rectangle.
    Image* fill = Img(name + "Fill", &back->transform(), {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f});
    fill->raycastTarget = false;
    slider->fillRect.Set(fill->rectTransform());
    return slider;
  }

  // Fills the hero catalogue. Which heroes the player owns is not set here but comes from the
  // PlayerStorage as constructed.
  void BuildData() {
    const HeroType types[] = {HeroType::Nulk,   HeroType::Thor,       HeroType::CaptainAmerica,
                              HeroType::Collos, HeroType::NulkBuster, HeroType::Vanos,
                              HeroType::Vinom,  HeroType::Jager};
    // Paired with types by index: entry 4 is NulkBuster here called "Buster". A new hero has to be
    // added to both arrays at the same place, and the loop bound raised with them.
    const char* names[] = {"Nulk", "Thor", "Captain", "Collos", "Buster", "Vanos", "Vinom", "Jager"};
    for (size_t i = 0; i < 8; ++i) {
      Hero h;
      h.heroType = types[i];
      h.heroName = names[i];
      // Every hero gets the same two icons, so tests tell heroes apart by type and name, not by
      // picture.
      h.heroIcon.Set(portrait, "builtin/circle");
      h.mutagenIcon.Set(mutagen, "builtin/ring");
      skins.heroes.push_back(h);
    }
  }

  // Builds a one-clip catalogue, a detached source template and the manager that uses them. Runs
  // while Screens is inactive, so the manager has its storage, prefab and parent before it starts.
  void BuildSoundManager() {
    const int rate = 8000;
    // 8 x 8000 = 64000 samples of one constant value, eight seconds at this rate, so the melody
    // needs no sound file.
    melodyClip = AudioClip::FromSamples("melody", std::vector<int16_t>(static_cast<size_t>(8 * rate), 1000), 1, rate);
    SomeSound melody;
    melody.soundType = SoundType::MainMelody;
    melody.audioClip.emplace_back();
    melody.audioClip.back().Set(melodyClip.get(), "melody");
    // The entry is complete before the push, because the vector stores a copy and later changes to
    // melody would not reach it.
    soundsStorage.someSounds.push_back(melody);
    templateObjects.push_back(GameObject::CreateDetached("AudioSource"));
    GameObject* source = templateObjects.back().get();
    source->AddComponent<AudioSource>();
    source->AddComponent<AudioSourceObject>();
    // A separate object to hold the sources made from the template, so they do not mix with the
    // panels.
    GameObject* parent = scene().CreateGameObject("Sounds", &screens->transform());
    sounds = scene().CreateGameObject("SoundManager", &screens->transform())->AddComponent<SoundManager>();
    sounds->soundStorageSO.Set(&soundsStorage, "data/Sounds.json");
    // Points straight at the template built above, which templateObjects keeps alive.
    sounds->audioSourcePrefab.root = source;
    sounds->audioSourcePrefab.path = "prefabs/AudioSource.json";
    sounds->audioParent.Set(&parent->transform());
  }

  // Makes a detached object, outside the scene, and keeps it in templateObjects. The returned
  // pointer stays good as that vector grows, because it moves the owning pointers and not the
  // objects. Without a parent the object is the root of a template.
  GameObject* TemplateChild(const std::string& name, GameObject* parent) {
    templateObjects.push_back(GameObject::CreateDetached(name));
    GameObject* g = templateObjects.back().get();
    // With false the child keeps its local placement under the new parent rather than its world
    // position.
    if (parent) g->transform().SetParent(&parent->transform(), false);
    return g;
  }
  // G can be any graphic component with a raycastTarget field; here it is Image or Text.
  template <class G>
  G* TemplateGraphic(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
    GameObject* g = TemplateChild(name, parent);
    auto* r = g->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = {0.5f, 0.5f};
    r->sizeDelta = size;
    r->SetAnchoredPosition(pos);
    G* graphic = g->AddComponent<G>();
    graphic->raycastTarget = false;  // the tile's own image takes the taps
    return graphic;
  }

  // The controller is placed on the panel object, above the container it shows and hides, so
  // closing the panel does not switch the controller off. The hero information panel is built the
  // same way.
  void BuildHeroesPanel() {
    GameObject* panel = scene().CreateGameObject("HeroesPanel", &screens->transform());
    Full("HeroesPanelRect", &panel->transform());
    RectTransform* content = Full("Container", &panel->transform());
    content->gameObject().AddComponent<Image>()->color = Color(0.1f, 0.1f, 0.2f, 1.f);
    // The panel begins closed, so HeroesVisible is false until something opens it.
    content->gameObject().SetActive(false);
    // Three cells of 300 with two gaps of 30 make 960, the width of the grid. The catalogue's
    // eight heroes fill three rows, which come to the same 960 in height.
    grid = Rect("Grid", &content->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {960.f, 960.f});
    auto* layout = grid->gameObject().AddComponent<GridLayoutGroup>();
    layout->cellSize = {300.f, 300.f};
    layout->spacing = {30.f, 30.f};
    layout->columns = 3;
    heroesClose = Btn("Close", &content->transform(), {0.5f, 0.5f}, {0.f, -700.f}, {400.f, 150.f});

    // The tile template: the tile's image and button, portrait, lock, level, bar with its progress
    // text inside (so it hides with the bar), and the marker.
    GameObject* tile = TemplateChild("HeroTile", nullptr);
    auto* tileRect = tile->AddComponent<RectTransform>();
    // The same size as a grid cell, so the tile's inner offsets fit the cell it is laid out in.
    tileRect->sizeDelta = {300.f, 300.f};
    tile->AddComponent<Image>();
    auto* open = tile->AddComponent<Button>();
    // Added early but wired below, once the graphics it refers to exist.
    auto* viewer = tile->AddComponent<HeroViewer>();
    Image* icon = TemplateGraphic<Image>("Icon", tile, {0.f, 30.f}, {200.f, 200.f});
    Image* lock = TemplateGraphic<Image>("Lock", tile, {0.f, 30.f}, {80.f, 80.f});
    Text* level = TemplateGraphic<Text>("Level", tile, {-110.f, 110.f}, {80.f, 80.f});
    GameObject* sliderObject = TemplateChild("Bar", tile);
    auto* sliderRect = sliderObject->AddComponent<RectTransform>();
    sliderRect->sizeDelta = {260.f, 40.f};
    sliderRect->SetAnchoredPosition({0.f, -110.f});
    auto* slider = sliderObject->AddComponent<Slider>();
    // Without this the bar could be dragged, and a press meant to open the hero would go to it.
    slider->interactable = false;
    Text* progress = TemplateGraphic<Text>("Progress", sliderObject, {0.f, 0.f}, {200.f, 40.f});
    Image* ahtung = TemplateGraphic<Image>("Ahtung", tile, {110.f, 110.f}, {50.f, 50.f});
    // All references are set on the template itself, before the heroes panel can make a tile from
    // it.
    viewer->playerStorageSO.Set(&storage, "data/PlayerStorage.json");
    viewer->skinsStorageSO.Set(&skins, "data/SkinsStorage.json");
    viewer->dependencyContainerSO.Set(&container, "data/DependencyContainer.json");
    viewer->heroLevel.Set(level);
    viewer->heroProgress.Set(progress);
    viewer->lockImage.Set(lock);
    viewer->heroSlider.Set(slider);
    viewer->heroIcon.Set(icon);
    viewer->heroAhtung.Set(ahtung->gameObject().GetComponent<RectTransform>());
    viewer->notOwnedSprite.Set(notOwned, "builtin/check");
    viewer->openHeroButton.Set(open);

    // This controller and the grid are linked last, with the tile template complete.
    heroes = panel->AddComponent<HeroesPanelController>();
    heroes->panelContainer.Set(&content->transform());
    heroes->heroesGrid.Set(&grid->transform());
    heroes->heroesViewerPrefab.root = tile;
    heroes->heroesViewerPrefab.path = "prefabs/HeroTile.json";
    heroes->closeButton.Set(heroesClose);
  }

  // Builds one window whose parts are kept in the info members, so a test can read the texts and
  // tap the buttons directly. The controller is given the same pointers, so what a test reads is
  // what the controller writes.
  void BuildHeroInfo() {
    GameObject* panel = scene().CreateGameObject("HeroInfo", &screens->transform());
    Full("HeroInfoRect", &panel->transform());
    RectTransform* content = Full("Container", &panel->transform());
    // Starts hidden, as the heroes grid does, so InfoVisible is false at first.
    content->gameObject().SetActive(false);
    Image* window = Img("Window", &content->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {900.f, 1300.f});
    Transform* wt = &window->transform();
    infoPortrait = Img("Portrait", wt, {0.5f, 0.5f}, {0.f, 300.f}, {400.f, 400.f});
    infoElement = Img("Element", wt, {0.5f, 0.5f}, {300.f, 400.f}, {120.f, 120.f});
    infoName = Label("Name", wt, {0.5f, 0.5f}, {0.f, 560.f}, {600.f, 90.f});
    // A plain scene object without a RectTransform, unlike the other parts of the window: it
    // carries a particle system, not a graphic.
    GameObject* particle = scene().CreateGameObject("UpgradeParticle", wt);
    infoParticle = particle->AddComponent<ParticleSystem>();
    infoSlider = Bar("Progress", wt, {0.5f, 0.5f}, {0.f, 0.f}, {600.f, 50.f});
    infoProgress = Label("ProgressText", wt, {0.5f, 0.5f}, {0.f, -70.f}, {300.f, 60.f});
    infoLevel = Label("LevelText", wt, {0.5f, 0.5f}, {-300.f, 300.f}, {120.f, 90.f});
    infoAhtung = Img("Ahtung", wt, {0.5f, 0.5f}, {220.f, -300.f}, {60.f, 60.f})->rectTransform();
    infoUpgrade = Btn("Upgrade", wt, {0.5f, 0.5f}, {0.f, -300.f}, {400.f, 150.f});
    // A child of the button, so the price moves and hides with it.
    infoCost = Label("Cost", &infoUpgrade->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {300.f, 80.f});
    infoClose = Btn("Close", wt, {0.5f, 0.5f}, {380.f, 580.f}, {100.f, 100.f});

    info = panel->AddComponent<HeroInfoController>();
    info->panelContainer.Set(&content->transform());
    info->playerStorageSO.Set(&storage, "data/PlayerStorage.json");
    info->skinsStorageSO.Set(&skins, "data/SkinsStorage.json");
    info->dependencyContainer.Set(&container, "data/DependencyContainer.json");
    // The same storage that T() reads, so a test's change to the base parameters reaches the panel
    // and the waiting times alike.
    info->gameStorageSO.Set(&game, "data/GameStorage.json");
    info->heroIcon.Set(infoPortrait);
    info->elementIcon.Set(infoElement);
    info->heroName.Set(infoName);
    info->upgradeParticle.Set(infoParticle);
    info->heroSlider.Set(infoSlider);
    info->progressText.Set(infoProgress);
    info->heroLevelText.Set(infoLevel);
    info->ahtung.Set(infoAhtung);
    info->upgradeButton.Set(infoUpgrade);
    info->upgradeCostText.Set(infoCost);
    info->closeButton.Set(infoClose);
  }

  // Builds three things under one root: the bar with its counter, the place where the coin
  // animation runs, and the settings window. The controller goes on the root, so it stays active
  // while the bar or the window is hidden.
  void BuildInfoBar() {
    GameObject* root = scene().CreateGameObject("InfoBar", &screens->transform());
    Full("InfoBarRect", &root->transform());
    // Anchored to the middle of the top edge, so the bar stays at the top whatever the screen
    // height.
    barContainer = &Rect("Bar", &root->transform(), {0.5f, 1.f}, {0.f, -90.f}, {1080.f, 180.f})->gameObject();
    // The bar's background takes no presses; otherwise this strip could catch taps meant for what
    // lies behind it.
    barContainer->AddComponent<Image>()->raycastTarget = false;
    Transform* bt = &barContainer->transform();
    coinIcon = Img("CoinIcon", bt, {0.5f, 0.5f}, {-300.f, 0.f}, {100.f, 100.f})->rectTransform();
    counter = Label("Counter", bt, {0.5f, 0.5f}, {-50.f, 0.f}, {400.f, 100.f});
    settingsButton = Btn("Settings", bt, {0.5f, 0.5f}, {420.f, 0.f}, {140.f, 140.f});
    // The coins' target and the rectangle that shakes are the same icon, so moving it moves both.
    animTarget = coinIcon;

    RectTransform* anims = Full("Anims", &root->transform());
    animSource = Rect("AnimSource", &root->transform(), {0.5f, 0.5f}, {0.f, -400.f}, {10.f, 10.f});
    coinTemplate = GameObject::CreateDetached("Coin");
    coinTemplate->AddComponent<RectTransform>()->sizeDelta = {80.f, 80.f};
    // A coin in flight must not take a tap from the control it passes over.
    coinTemplate->AddComponent<Image>()->raycastTarget = false;

    settingsPanel = Full("SettingsPanel", &root->transform());
    // Fills the whole panel behind the window, and is given to the controller separately from it
    // so the two can be handled apart.
    settingsBackground = Full("Background", &settingsPanel->transform())->gameObject().AddComponent<Image>();
    settingsBackground->color = Color(0.f, 0.f, 0.f, 0.6f);
    settingsContainer = Rect("Window", &settingsPanel->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {800.f, 1100.f});
    settingsContainer->gameObject().AddComponent<Image>();
    Transform* st = &settingsContainer->transform();
    // The switches are 120 high and 180 apart, which leaves 60 between them, so a tap at the
    // centre of one cannot land on its neighbour.
    music = Switch("Music", st, {0.f, 300.f});
    sound = Switch("Sound", st, {0.f, 120.f});
    vibration = Switch("Vibration", st, {0.f, -60.f});
    save = Btn("Save", st, {0.5f, 0.5f}, {0.f, -350.f}, {400.f, 150.f});
    closeSettings = Btn("CloseSettings", st, {0.5f, 0.5f}, {330.f, 480.f}, {100.f, 100.f});
    // The closed state has two parts: the window shrunk to nothing and the whole panel inactive.
    // The controller is given both objects, so the window opens from zero scale.
    settingsContainer->transform().SetLocalScale(glm::vec3(0.f));
    settingsPanel->gameObject().SetActive(false);

    bar = root->AddComponent<InfoBarController>();
    bar->playerStorageSO.Set(&storage, "data/PlayerStorage.json");
    bar->gameStorageSO.Set(&game, "data/GameStorage.json");
    // This is the bar alone, not the root: hiding it leaves the settings window and the coin
    // animation's objects as they are.
    bar->container.Set(bt);
    bar->currencySoft.Set(counter);
    bar->settingsButton.Set(settingsButton);
    bar->closeSettingsButton.Set(closeSettings);
    bar->musicButton.Set(music);
    bar->soundButton.Set(sound);
    bar->vibrationButton.Set(vibration);
    bar->saveButton.Set(save);
    bar->settingsPanel.Set(settingsPanel);
    bar->settingsContainer.Set(settingsContainer);
    bar->backgroundImage.Set(settingsBackground);
    // A plain pointer; coinTemplate keeps ownership and is released after the world has been torn
    // down.
    bar->animPrefab.root = coinTemplate.get();
    bar->animPrefab.path = "prefabs/Coin.json";
    bar->animContainer.Set(&anims->transform());
    bar->animTarget.Set(animTarget);
    bar->animSource.Set(animSource);
    bar->coinShakeRect.Set(coinIcon);
  }
};
