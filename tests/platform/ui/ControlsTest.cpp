// Buttons, toggles, sliders and canvas groups driven through the pointer router.
#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "platform/core/Event.h"
#include "platform/core/Time.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace {
// The fixture places one 400 by 150 button at the middle of the canvas. Layout has to run before
// Centre is read, because the tap point comes from the laid-out rectangle.
struct ButtonWorld : UiTestWorld {
  ButtonWorld() {
    image = Panel("Button", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, {400.f, 150.f});
    button = image->gameObject().AddComponent<Button>();
    Layout();
    at = Centre(image->rectTransform());
  }
  Image* image;
  Button* button;
  glm::vec2 at;
  glm::vec2 outside{100.f, 100.f};
};
}  // namespace

// A click needs the press and the release of the same pointer to land on the button; what happens
// between them does not matter. The running count is checked after each gesture, so a stray click
// shows up at the step that caused it.
TEST(Button, FiresOncePerPressAndReleaseOnTheButton) {
  ButtonWorld w;
  int clicks = 0;
  w.button->onClick.AddListener([&] { ++clicks; });
  w.Tap(0, w.at);
  EXPECT_EQ(clicks, 1);
  // The button reaches 200 units sideways and 75 up from its centre, so an offset of 150 and 50 is
  // still inside.
  w.Tap(0, w.at + glm::vec2(150.f, 50.f));  // near the corner, still on it
  EXPECT_EQ(clicks, 2);
  // Pressed on it, released elsewhere; pressed elsewhere, released on it: no click either way.
  w.input.PointerDown(0, w.at);
  w.input.PointerMove(0, w.outside);
  w.input.PointerUp(0, w.outside);
  // A second pointer id keeps this gesture apart from the first one. Its release is on the button,
  // but its press was not, so there is nothing to complete.
  w.input.PointerDown(1, w.outside);
  w.input.PointerMove(1, w.at);
  w.input.PointerUp(1, w.at);
  EXPECT_EQ(clicks, 2);
  // Dragged off and back before the release still counts.
  w.input.PointerDown(0, w.at);
  w.input.PointerMove(0, w.outside);
  w.input.PointerMove(0, w.at);
  w.input.PointerUp(0, w.at);
  EXPECT_EQ(clicks, 3);
  // A cancelled touch is no click.
  w.input.PointerDown(0, w.at);
  w.input.PointerCancel(0);
  EXPECT_EQ(clicks, 3);
  EXPECT_FALSE(w.button->isPressed());
}

TEST(Button, WiringTwiceLeavesOneListener) {
  ButtonWorld w;
  int a = 0, b = 0;
  for (int wiring = 0; wiring < 2; ++wiring) {
    w.button->onClick.RemoveAllListeners();
    // The pass number is captured by value, so each listener remembers which wiring added it. A
    // tap that raised a would mean the first listener had survived the removal.
    w.button->onClick.AddListener([&a, &b, wiring] { ++(wiring == 0 ? a : b); });
  }
  EXPECT_EQ(w.button->onClick.listenerCount(), 1u);
  w.Tap(0, w.at);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

// The event must cope with its list being emptied and refilled while it is calling a listener. The
// running lambda still uses its captures after the removal, so it has to stay alive until it
// returns. The replacement waits for the next click: two taps give one call each, whereas calling
// it at once would make second 2.
TEST(Button, AListenerMayRewireItsOwnButtonDuringTheClick) {
  ButtonWorld w;
  int first = 0, second = 0;
  w.button->onClick.AddListener([&] {
    ++first;
    w.button->onClick.RemoveAllListeners();
    w.button->onClick.AddListener([&] { ++second; });
  });
  w.Tap(0, w.at);
  w.Tap(0, w.at);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST(Button, DisabledOrHiddenButtonsDoNotClickAndShowTheirState) {
  ButtonWorld w;
  int clicks = 0;
  w.button->onClick.AddListener([&] { ++clicks; });
  w.input.PointerDown(0, w.at);
  w.Layout();
  EXPECT_TRUE(w.button->isPressed());
  EXPECT_EQ(w.image->tint, w.button->pressedColor);
  w.input.PointerUp(0, w.at);
  // No Layout runs between the release and this check, so the tint has to return to normal within
  // PointerUp itself.
  EXPECT_EQ(w.image->tint, w.button->normalColor);
  EXPECT_EQ(clicks, 1);

  w.button->SetInteractable(false);
  w.Tap(0, w.at);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(w.image->tint, w.button->disabledColor);
  w.button->SetInteractable(true);
  w.Tap(0, w.at);
  EXPECT_EQ(clicks, 2);

  // Hidden while held: the release finds nothing to click.
  w.input.PointerDown(0, w.at);
  // Hiding has to drop the press as well as block the click; otherwise the button would still
  // count as pressed when it is shown again below.
  w.button->gameObject().SetActive(false);
  w.input.PointerUp(0, w.at);
  EXPECT_EQ(clicks, 2);
  w.button->gameObject().SetActive(true);
  w.Layout();
  EXPECT_FALSE(w.button->isPressed());
}

TEST(Button, AnIconInsideItPressesTheButton) {
  ButtonWorld w;
  int clicks = 0;
  w.button->onClick.AddListener([&] { ++clicks; });
  // The icon is a child with its own image and lies over the button's centre, so the tap meets it
  // first. The press must then pass up the hierarchy to the Button on the parent.
  w.Panel("Icon", &w.image->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {80.f, 80.f});
  w.Layout();
  w.Tap(0, w.at);
  EXPECT_EQ(clicks, 1);
  // An opaque panel drawn over the button takes the touch instead.
  w.Panel("Cover", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, {1000.f, 1000.f}, Color(0.f, 0.f, 0.f, 0.5f));
  w.Layout();
  w.Tap(0, w.at);
  EXPECT_EQ(clicks, 1);
}

TEST(Button, ScaleTransitionShrinksWhilePressedAndRestores) {
  ButtonWorld w;
  w.button->transition = Transition::Scale;
  w.input.PointerDown(0, w.at);
  // The scale is read straight after the pointer call, with no Layout between, so the transition
  // acts on the transform at once.
  EXPECT_FLOAT_EQ(w.button->transform().localScale().x, w.button->pressedScale);
  w.input.PointerUp(0, w.at);
  EXPECT_FLOAT_EQ(w.button->transform().localScale().x, 1.f);
}

TEST(Button, OneDestroyedThisFrameIsNeitherDrawnNorPressedThoughItLivesToTheFrameEnd) {
  ButtonWorld w;
  // A button over another in the same place: the one destroyed leaves the one beneath it in view.
  Image* under = w.Panel("Under", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, {400.f, 150.f});
  under->transform().SetSiblingIndex(0);
  auto* beneath = under->gameObject().AddComponent<Button>();
  int top = 0, bottom = 0;
  w.button->onClick.AddListener([&] { ++top; });
  beneath->onClick.AddListener([&] { ++bottom; });
  w.Layout();
  ASSERT_EQ(w.input.Raycast(w.at), w.image);
  Destroy(&w.image->gameObject());
  ASSERT_TRUE(w.image->IsAlive()) << "the destroy is still deferred";
  w.Layout();
  for (const Canvas::Drawn& d : w.canvas->drawList()) EXPECT_NE(d.graphic, w.image);
  EXPECT_EQ(w.input.Raycast(w.at), under);
  w.Tap(0, w.at);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(bottom, 1);
}

TEST(Button, APressActsOnlyOnWhatWasOnScreenAndTakingPressesWhenTheFingerWentDown) {
  ButtonWorld w;
  // A second button in the same place, on top, shown by the first one's click: a double tap's second
  // press lands where the first was.
  Image* nextImage = w.Panel("Next", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, {400.f, 150.f});
  auto* next = nextImage->gameObject().AddComponent<Button>();
  nextImage->gameObject().SetActive(false);
  int firstClicks = 0, nextClicks = 0;
  w.button->onClick.AddListener([&] {
    ++firstClicks;
    nextImage->gameObject().SetActive(true);
  });
  next->onClick.AddListener([&] { ++nextClicks; });
  w.Layout();
  w.Tap(0, w.at);
  w.Tap(0, w.at);  // the same burst of events: the new button was never on screen
  EXPECT_EQ(firstClicks, 1);
  EXPECT_EQ(nextClicks, 0) << "a button nobody had seen took the second tap";
  EXPECT_EQ(w.input.PressedBy(0), nullptr);
  w.Layout();  // a frame shows it
  w.Tap(0, w.at);
  EXPECT_EQ(nextClicks, 1);

  // Not interactable as the finger goes down: made interactable before it lifts, still no click.
  next->SetInteractable(false);
  w.Layout();
  w.input.PointerDown(1, w.at);
  EXPECT_EQ(w.input.PressedBy(1), nullptr);
  next->SetInteractable(true);
  w.input.PointerUp(1, w.at);
  EXPECT_EQ(nextClicks, 1);
  EXPECT_EQ(firstClicks, 1) << "the press fell through to the button beneath";

  // A group ignoring presses (a panel opening): the button keeps its look and still catches the finger,
  // but takes no press until the time has come.
  auto* group = nextImage->gameObject().AddComponent<CanvasGroup>();
  Time::Reset();
  group->ignorePressesUntil = 0.3;
  w.Layout();
  const Color look = nextImage->tint;
  w.input.PointerDown(2, w.at);
  EXPECT_EQ(nextImage->tint, look) << "an opening panel's controls look as usual";
  w.input.PointerUp(2, w.at);
  EXPECT_EQ(nextClicks, 1);
  EXPECT_EQ(firstClicks, 1);
  Time::unscaledTimeAsDouble = 0.3;
  w.Tap(2, w.at);
  EXPECT_EQ(nextClicks, 2);
  Time::Reset();
}

// The group sits on the root, so it governs the button without being on it. Its settings are plain
// fields, so Layout follows each change before the effect is checked. Locking and not blocking
// differ: a locked button refuses the click and shows its disabled tint, while a group that does
// not block raycasts is not hit at all.
TEST(CanvasGroup, FadesAndLocksItsSubtree) {
  ButtonWorld w;
  int clicks = 0;
  w.button->onClick.AddListener([&] { ++clicks; });
  auto* group = w.root->AddComponent<CanvasGroup>();
  group->alpha = 0.5f;
  group->interactable = false;
  w.Layout();
  EXPECT_FLOAT_EQ(w.canvas->drawList()[0].alpha, 0.5f);
  EXPECT_EQ(w.image->tint, w.button->disabledColor);
  w.Tap(0, w.at);
  EXPECT_EQ(clicks, 0);
  group->interactable = true;
  group->blocksRaycasts = false;
  w.Layout();
  EXPECT_EQ(w.input.Raycast(w.at), nullptr);
  group->blocksRaycasts = true;
  w.Layout();
  w.Tap(0, w.at);
  EXPECT_EQ(clicks, 1);
}

// The toggle starts on, which is why the first SetIsOn(false) counts as a change. The values then
// run: off (reported), off again (silent), on by tap (reported), off without notice (silent), on
// by tap (reported), giving false, true, true. The check mark's enabled state follows the value.
TEST(Toggle, ReportsEveryChangeProgrammaticOrClicked) {
  UiTestWorld w;
  Image* box = w.Panel("Music", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, {120.f, 120.f});
  Image* mark = w.Panel("Check", &box->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {90.f, 90.f});
  auto* toggle = box->gameObject().AddComponent<Toggle>();
  toggle->graphic.Set(mark);
  std::vector<bool> seen;
  toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  w.Layout();
  const glm::vec2 at = UiTestWorld::Centre(box->rectTransform());

  toggle->SetIsOn(false);  // code, as the settings window does when it opens
  toggle->SetIsOn(false);  // the same value is no change
  w.Tap(0, at);            // the player
  toggle->SetIsOnWithoutNotify(false);
  w.Tap(0, at);
  EXPECT_EQ(seen, (std::vector<bool>{false, true, true}));
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(mark->enabled());
  toggle->SetIsOn(false);
  EXPECT_FALSE(mark->enabled());
  EXPECT_EQ(seen.size(), 4u);
  toggle->SetInteractable(false);
  w.Tap(0, at);
  EXPECT_FALSE(toggle->isOn());
}

TEST(Slider, ClampsNotifiesAndShowsTheValueAsAFill) {
  UiTestWorld w;
  RectTransform* bar = w.Rect("Loading", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, {800.f, 60.f});
  bar->gameObject().AddComponent<Image>();  // the track catches the finger
  auto* slider = bar->gameObject().AddComponent<Slider>();
  // Anchors from corner to corner with zero size stretch this area over the whole 800-unit bar,
  // and the fill starts out stretched over the area in the same way.
  RectTransform* area = w.Rect("FillArea", &bar->transform(), {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {1.f, 1.f});
  RectTransform* fill = w.Rect("Fill", &area->transform(), {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {1.f, 1.f});
  fill->gameObject().AddComponent<Image>();
  slider->fillRect.Set(fill);
  std::vector<float> seen;
  slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

  slider->SetValue(0.3f);
  w.Layout();
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.3f);
  // The slider moves the fill's right anchor to the value, and Layout turns that into a width: 0.3
  // of 800 is 240.
  EXPECT_NEAR(fill->size().x, 240.f, 1e-3f);
  slider->SetValue(1.7f);
  EXPECT_FLOAT_EQ(slider->value(), 1.f);
  slider->SetValue(1.f);
  slider->SetValue(-2.f);
  // 1.7 is clamped to 1 and reported, the following 1 is no change, and -2 is clamped to 0, so
  // four calls after the first leave only two more entries.
  EXPECT_EQ(seen, (std::vector<float>{0.3f, 1.f, 0.f}));

  // Dragging across the bar sets the value from the finger's place.
  const glm::vec2 left = UiTestWorld::Centre(bar) - glm::vec2(400.f, 0.f);
  // Positions are measured from the bar's left edge: 200 of 800 is 0.25, and 600 of 800 is 0.75.
  w.input.PointerDown(0, left + glm::vec2(200.f, 0.f));
  EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
  w.input.PointerMove(0, left + glm::vec2(600.f, 0.f));
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
  w.input.PointerUp(0, left + glm::vec2(600.f, 0.f));
  // A loading bar that the player must not drag.
  slider->interactable = false;
  // This place would mean 0.125 if the press were accepted, so an unchanged 0.75 proves it was
  // ignored.
  w.input.PointerDown(0, left + glm::vec2(100.f, 0.f));
  w.input.PointerUp(0, left + glm::vec2(100.f, 0.f));
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
}

TEST(Application, VersionIsAFixedNonEmptyString) {
  EXPECT_FALSE(Application::version().empty());
  // Equal addresses show that each call returns a reference to the same string, not a fresh copy.
  EXPECT_EQ(&Application::version(), &Application::version());
  EXPECT_EQ(Application::version(), GAME_APP_VERSION);
}
