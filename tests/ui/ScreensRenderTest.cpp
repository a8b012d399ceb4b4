// Each screen of the canvas drawn offscreen on a 9:16, a 9:19.5 (with notch and home-bar insets) and a
// 3:4 window, and the layout checked on each: every label and button inside the safe area, labels
// fitting their boxes on one line, and no two of them overlapping. With SCREENS_PNG=1 in the environment
// every frame is also written as screen_<panel>_<window>.png beside the test binary (encoding them takes
// seconds, so ordinary runs skip it).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "platform/app/Screenshot.h"
#include "platform/app/SdlApp.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiRenderer.h"
#include "support/ScreenRects.h"

namespace {

std::string OutputPath(const std::string& file) {
  char buf[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  const std::string exe = n > 0 ? std::string(buf, size_t(n)) : std::string("./x");
  return exe.substr(0, exe.rfind('/') + 1) + file;
}

struct Window {
  const char* name;
  int width, height;
  SafeInsets insets;
};
const Window kWindows[] = {
    {"9x16", 720, 1280, {}},
    {"9x19.5", 720, 1560, {0.f, 0.f, 84.f, 46.f}},  // a notch at the top, the home bar at the bottom
    {"3x4", 960, 1280, {}},
};

struct Box {
  std::string what;
  UiRect rect;  // screen pixels
};

SdlApp* gApp = nullptr;

EngineOptions WithGl() {
  EngineOptions o;
  if (gApp && gApp->hasGl()) o.renderer = &gApp->renderer();
  return o;
}

class ScreensRenderTest : public ScreensTest {
 protected:
  ScreensRenderTest() : ScreensTest(WithGl()) {}
  static void SetUpTestSuite() {
    SdlAppConfig cfg;
    cfg.headless = true;
    cfg.width = 720;
    cfg.height = 1280;
    gApp = new SdlApp(cfg);
  }
  static void TearDownTestSuite() {
    delete gApp;
    gApp = nullptr;
  }
  ~ScreensRenderTest() override { Canvas::SetScreen(1080, 1920); }

  void UseWindow(const Window& win) {
    Canvas::SetScreen(win.width, win.height, win.insets);
    w.engine().uiRenderer->safeInsets = win.insets;
    w.engine().renderer->SetTargetSize(win.width, win.height);
    Canvas::UpdateAllLayouts();
  }

  static UiRect ScreenRect(const RectTransform* r) { return screen::Rect(r); }
  static bool Overlap(const UiRect& a, const UiRect& b) { return screen::Overlap(a, b); }
  static bool Inside(const UiRect& inner, const UiRect& outer) { return screen::Inside(inner, outer); }

  // What a player reads or presses on the visible screens: buttons and non-empty labels that are not
  // part of a button.
  std::vector<Box> Readables() {
    std::vector<Box> out;
    std::vector<Button*> buttons;
    ui.root->GetComponentsInChildren(buttons);
    for (Button* b : buttons) out.push_back({"button " + b->gameObject().name, ScreenRect(b->gameObject().GetComponent<RectTransform>())});
    std::vector<Text*> texts;
    ui.root->GetComponentsInChildren(texts);
    for (Text* t : texts) {
      if (t->text.empty() || t->gameObject().GetComponentInParent<Button>()) continue;
      out.push_back({"label " + t->text, ScreenRect(t->rectTransform())});
    }
    return out;
  }

  void CheckLayout(const Window& win, const std::string& screen) {
    SCOPED_TRACE(screen + " on " + win.name);
    Canvas::UpdateAllLayouts();
    const UiRect safe{{win.insets.left, win.insets.bottom},
                      {win.width - win.insets.left - win.insets.right, win.height - win.insets.top - win.insets.bottom}};
    const std::vector<Box> boxes = Readables();
    ASSERT_FALSE(boxes.empty());
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_TRUE(Inside(boxes[i].rect, safe)) << boxes[i].what << " leaves the safe area";
      for (size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_FALSE(Overlap(boxes[i].rect, boxes[j].rect)) << boxes[i].what << " overlaps " << boxes[j].what;
    }
    // Every visible label: one line, its glyphs inside its box.
    std::vector<Text*> texts;
    ui.root->GetComponentsInChildren(texts);
    for (Text* t : texts) {
      if (t->text.empty()) continue;
      t->UpdateLayout();
      EXPECT_EQ(t->lineCount(), 1) << "'" << t->text << "' wraps";
      const UiRect b = t->textBounds();
      const UiRect r = t->rectTransform()->rect();
      EXPECT_TRUE(Inside(b, r)) << "'" << t->text << "' spills out of its box";
    }
  }

  void Capture(const Window& win, const std::string& screen) {
    CheckLayout(win, screen);
    if (!gApp->hasGl()) return;
    w.Step();
    std::vector<uint8_t> pixels;
    int pw = 0, ph = 0;
    ASSERT_TRUE(w.engine().renderer->ReadPixels(pixels, pw, ph));
    ASSERT_EQ(pw, win.width);
    ASSERT_EQ(ph, win.height);
    if (const char* png = std::getenv("SCREENS_PNG"); png && *png && *png != '0')
      EXPECT_TRUE(Screenshot::WritePng(OutputPath("screen_" + screen + "_" + win.name + ".png"), pw, ph, pixels.data()));
    EXPECT_FALSE(w.engine().uiRenderer->glFailed());
    // Something of the screen is drawn: not one flat colour.
    size_t differing = 0;
    for (size_t i = 4; i < pixels.size(); i += 4 * 97)
      differing += pixels[i] != pixels[0] || pixels[i + 1] != pixels[1] || pixels[i + 2] != pixels[2];
    EXPECT_GT(differing, 100u);
  }
};

TEST_F(ScreensRenderTest, EveryScreenFitsEachWindow) {
  if (!gApp->hasGl()) std::printf("no GL context: layout checks only, no PNGs\n");
  for (int i = 0; i < 3; ++i) storage.ConcretePlayer().ProgressHero();  // the badge shows
  storage.ConcretePlayer().SetNextHero(HeroType::Vinom);
  BuildScreens();
  ui.promo->fillingTime = 100.f;  // the profile does not load while the bar is looked at
  for (const Window& win : kWindows) {
    UseWindow(win);
    Alone(UIPanelType::Promo);
    ui.promo->loadingSlider->SetValue(0.4f);
    Tween::Kill(ui.promo->loadingSlider.Get());
    Capture(win, "promo");

    Alone(UIPanelType::Main);
    Capture(win, "main");

    Alone(UIPanelType::Game);
    w.Advance(1.f, 0.25f);  // the prepare screen halfway grown (few frames: each one is drawn)
    Capture(win, "game_prepare");
    w.Advance(1.2f, 0.3f);
    Canvas::UpdateAllLayouts();
    const glm::vec2 land(win.width * 0.5f, win.height * 0.18f);
    UiInput::Current()->PointerDown(2, land);
    UiInput::Current()->PointerMove(2, land + glm::vec2(70.f, 50.f));
    Along(UIPanelType::MutatorBox);
    Capture(win, "mutator_box");
    UiInput::Current()->PointerUp(2, land);
    Tap(ui.mutatorBox->goodButton.Get());

    storage.ConcretePlayer().LastLevelResult = LevelResult::Victory;
    Alone(UIPanelType::LevelResult);
    Capture(win, "result_victory");
    storage.ConcretePlayer().LastLevelResult = LevelResult::Defeat;
    Alone(UIPanelType::LevelResult);
    Capture(win, "result_defeat");
  }
}

}  // namespace
