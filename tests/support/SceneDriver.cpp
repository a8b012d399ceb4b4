// The shipped scene driven by pointer events.
#include "support/SceneDriver.h"

#include <vector>

#include "bot/ScreenTouch.h"
#include "platform/app/Screenshot.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRenderer.h"
#include "support/PanelOpening.h"

// The order matters: the generator is seeded first, and the screen and preferences are set before
// LoadScene, so whatever the scene reads while loading already sees them. A failed load does not
// throw; callers check loaded().
SceneDriver::SceneDriver(const SceneDriverOptions& options) : options_(options), world_(std::make_unique<World>()) {
  Random::Seed(options_.seed);
  EngineOptions eo;
  eo.audio = options_.audio;
  eo.mute = true;  // no sound card in a test: sources run on the silent play clock
  eo.renderer = options_.renderer;
  eo.width = options_.width;
  eo.height = options_.height;
  eo.dataDir = options_.dataDir;
  eo.filePrefs = !options_.dataDir.empty();
  eo.logFile = !options_.dataDir.empty();
  engine_ = InstallEngine(*world_, eo);
  // A GL renderer draws only when asked (Capture), so long runs stay as cheap as headless ones.
  if (options_.renderer) world_->loop().RemoveService(options_.renderer);
  // Needs engine_ filled in, since it passes the size and insets on to that engine's renderers.
  SetScreen(options_.width, options_.height, options_.insets);
  for (const auto& [key, value] : options_.prefs) engine_.prefs->SetString(key, value);
  // The game's own load: every catalogue must hold every entry the game can ask for.
  engine_.assets->SetWholeGame(true);
  LoadResult r = engine_.assets->LoadScene(options_.scenePath, world_->scene());
  loadErrors_ = r.errors;
  loaded_ = r.ok();
}

// Drops the list of leftover events; a caller that wants it calls TearDown or Stop first.
SceneDriver::~SceneDriver() { TearDown(); }

// Each error brings its own leading line break, so the text can follow a message directly; without
// errors it is empty.
std::string SceneDriver::LoadErrorText() const {
  std::string text;
  for (const auto& e : loadErrors_) text += "\n  " + e;
  return text;
}

// The flag is tested first because Pause and Quit need a living world. After an earlier TearDown
// the list is empty, even if that call found leftovers.
std::vector<std::string> SceneDriver::Stop() {
  if (tornDown_) return {};
  world_->Pause(true);
  world_->Quit();
  return TearDown();
}

// The world goes first, so its components can unsubscribe before the registry is listed. The
// screen size is static and outlives the driver, hence the reset to 1080 x 1920. No frame may be
// stepped and no object looked up afterwards.
std::vector<std::string> SceneDriver::TearDown() {
  if (tornDown_) return {};
  tornDown_ = true;
  world_.reset();
  std::vector<std::string> left = EventRegistry::NonEmpty();
  EventRegistry::ClearAll();
  Canvas::SetScreen(1080, 1920);
  return left;
}

// seconds_ grows between the two callbacks: the first still sees the time before this frame, the
// second the time including it.
void SceneDriver::Step() {
  if (everyFrame_) everyFrame_(options_.frameDt);
  world_->Step(options_.frameDt);
  seconds_ += options_.frameDt;
  if (afterFrame_) afterFrame_(options_.frameDt);
}

// Rounds up to whole frames: 0.02 s at 1/60 runs two. The small slack keeps rounding in the float
// sum from adding a frame to an exact multiple; zero or a negative time runs none.
void SceneDriver::Advance(float seconds) {
  for (float t = 0.f; t + 1e-4f < seconds; t += options_.frameDt) Step();
}

// "UI/Safe/Main" looks for "Safe/Main" below each root named "UI" until one has it. A path that
// fails goes on to the searches below with its full text.
GameObject* SceneDriver::Find(std::string_view pathOrName) const {
  Scene& s = world_->scene();
  const size_t slash = pathOrName.find('/');
  if (slash != std::string_view::npos) {
    const std::string_view root = pathOrName.substr(0, slash);
    for (GameObject* r : s.roots())
      if (r->name == root)
        if (Transform* t = r->transform().Find(pathOrName.substr(slash + 1))) return &t->gameObject();
  }
  // Roots come before the scene-wide search, so a root wins over a deeper object of the same name.
  for (GameObject* r : s.roots())
    if (r->name == pathOrName) return r;
  return s.Find(pathOrName);
}

bool SceneDriver::Shown(const Component* c) { return ScreenTouch::Shown(c); }
bool SceneDriver::Shown(const Transform* t) { return t && t->gameObject().activeInHierarchy(); }
bool SceneDriver::PanelShown(const InterfacePanel* panel) { return ScreenTouch::PanelShown(panel); }

void SceneDriver::Feed(const InputEvent& e) { engine_.input->Handle(e); }

// Captures this, so the function must not be called after the driver is gone.
std::function<void(const InputEvent&)> SceneDriver::Feeder() {
  return [this](const InputEvent& e) { Feed(e); };
}

// A null control or one without a RectTransform sends no event and runs no frame. Otherwise the
// tap costs two frames, plus up to 120 while the panel opens.
bool SceneDriver::Tap(const Component* control) {
  if (!control) return false;
  const RectTransform* rect = control->gameObject().GetComponent<RectTransform>();
  if (!rect) return false;
  WaitTillOpened(control, [this] { Step(); });
  // Where the player sees it now.
  Canvas::UpdateAllLayouts();
  const glm::vec2 at = ScreenTouch::Centre(*rect);
  Feed(ScreenTouch::Pointer(InputEvent::Type::PointerDown, kTapFinger, at));
  // Read before the frame runs, since the press may hide the control. Objects are compared, not
  // components: a RectTransform may be passed while a Button beside it takes the press.
  const Component* took = engine_.input->PressedBy(kTapFinger);
  const bool hit = Shown(control) && took && &took->gameObject() == &control->gameObject();
  Step();
  Feed(ScreenTouch::Pointer(InputEvent::Type::PointerUp, kTapFinger, at));
  Step();
  return hit;
}

bool SceneDriver::Tap(std::string_view pathOrName) {
  GameObject* go = Find(pathOrName);
  if (!go) {
    Log::Write("SceneDriver: no object '%.*s' to tap; check the path against the scene", int(pathOrName.size()),
               pathOrName.data());
    return false;
  }
  // An object without a RectTransform passes null here and gives false, with no log line.
  return Tap(go->GetComponent<RectTransform>());
}

// Sends events but runs no frame. Only the direction counts: (0.2, 0) and (1, 0) push equally far.
// The length test also keeps a zero vector away from normalize.
void SceneDriver::HoldStick(glm::vec2 dir) {
  if (glm::length(dir) < 1e-3f) {
    if (stickHeld_) Feed(ScreenTouch::Pointer(InputEvent::Type::PointerUp, kStickFinger, stickBase_));
    stickHeld_ = false;
    return;
  }
  if (!stickHeld_) {
    stickBase_ = ThumbRest();
    Feed(ScreenTouch::Pointer(InputEvent::Type::PointerDown, kStickFinger, stickBase_));
    stickHeld_ = true;
  }
  const glm::vec2 d = glm::normalize(dir);
  // World +x is screen right, world +z screen up (window y grows downward).
  Feed(ScreenTouch::Pointer(InputEvent::Type::PointerMove, kStickFinger, stickBase_ + glm::vec2(d.x, -d.y) * kStickReach));
}

// On a 1080 x 1920 screen this is (540, 1440); pushing north from there moves the finger to (540,
// 1180).
glm::vec2 SceneDriver::ThumbRest() { return Canvas::ScreenSize() * glm::vec2(0.5f, 0.75f); }

// Also updates options_, so options() reports the current screen. Layouts are redone at once, so
// positions are right before the next frame.
void SceneDriver::SetScreen(int width, int height, SafeInsets insets) {
  options_.width = width;
  options_.height = height;
  options_.insets = insets;
  if (engine_.renderer) engine_.renderer->SetTargetSize(width, height);
  if (engine_.uiRenderer) engine_.uiRenderer->safeInsets = insets;
  Canvas::SetScreen(width, height, insets);
  Canvas::UpdateAllLayouts();
}

// Renders by hand, because the constructor took the renderer out of the loop. Without one the
// outputs are left untouched.
bool SceneDriver::Draw(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!options_.renderer) return false;
  Canvas::UpdateAllLayouts();
  options_.renderer->RenderFrame();
  return options_.renderer->ReadPixels(rgba, width, height);
}

bool SceneDriver::Capture(const std::string& path) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!Draw(rgba, w, h)) {
    Log::Write("SceneDriver: no GL frame to capture for '%s'; give the driver an offscreen renderer", path.c_str());
    return false;
  }
  return Screenshot::WritePng(path, w, h, rgba.data());
}
