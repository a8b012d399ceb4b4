// The floating joystick: axes for finger positions, the release notification's timing, two fingers, keys and a stick.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "UiTestWorld.h"
#include "platform/core/Event.h"
#include "platform/render/InputEvent.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"

namespace {
// Lower half of the screen is the touch area; the background is 300 units across (radius 150).
struct StickWorld : UiTestWorld {
  // Builds a touch area, a stick and a button that do not overlap. The area is anchored from (0,
  // 0) to (1, 0.5), and the button hangs from the top right corner, well above it. A test can
  // therefore pick landing points for either one without hitting the other.
  explicit StickWorld(int w = 1080, int h = 1920) : UiTestWorld(w, h) {
    RectTransform* area = Rect("JoystickArea", nullptr, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {1.f, 0.5f});
    // Alpha 0 keeps the area invisible, yet its Image still gives the pointer something to hit.
    area->gameObject().AddComponent<Image>()->color = Color(1.f, 1.f, 1.f, 0.f);
    stick = area->gameObject().AddComponent<Joystick>();
    Image* bg = Panel("Background", &area->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {300.f, 300.f});
    // The background and the knob take no part in raycasts, so the area behind them is what
    // catches the finger.
    bg->raycastTarget = false;
    Image* knob = Panel("Handle", &bg->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {120.f, 120.f});
    knob->raycastTarget = false;
    stick->background.Set(bg->rectTransform());
    stick->handle.Set(knob->rectTransform());
    Image* b = Panel("Button", nullptr, {1.f, 1.f}, {-200.f, -200.f}, {250.f, 250.f});
    button = b->gameObject().AddComponent<Button>();
    scene.Update();  // Start: the floating background hides until a finger lands
    Layout();
    buttonAt = Centre(b->rectTransform());
    // Pointer events are in screen pixels while the radius is in canvas units, so finger offsets
    // in the tests are multiples of this converted value.
    radiusPx = 150.f * canvas->scaleFactor();
  }
  Joystick* stick;
  Button* button;
  glm::vec2 buttonAt;
  float radiusPx;
};

// Records the axes as they stand at the moment of the notification, which shows whether it comes
// before or after they are cleared. The vector's size doubles as the count of notifications.
struct ReleaseProbe {
  Joystick* stick;
  std::vector<glm::vec2> seen;
  void OnUp() { seen.push_back(stick->Direction()); }
};
}  // namespace

struct AxisCase {
  const char* name;
  glm::vec2 offset;  // finger from the landing point, in background radii
  // Fraction of the radius within which the axes stay at zero. Beyond it the remaining travel is
  // stretched to cover 0 to 1.
  float deadZone;
  glm::vec2 expected;
};

class JoystickAxes : public ::testing::TestWithParam<AxisCase> {};

// Each case lands a finger, moves it by the case's offset and lifts it, checking the axes, the
// handle and the background at each stage. The axes depend on the distance from the landing point,
// not on the absolute position.
TEST_P(JoystickAxes, MapFingerOffsetsThroughTheDeadZone) {
  const AxisCase c = GetParam();
  StickWorld w(1080, 2340);  // a scaled canvas: offsets are measured in screen pixels of the radius
  w.stick->deadZone = c.deadZone;
  const glm::vec2 land(400.f, 500.f);
  w.input.PointerDown(3, land);
  EXPECT_TRUE(w.stick->background->gameObject().activeSelf()) << "floating background shows where the finger lands";
  EXPECT_NEAR(w.stick->background->transform().position().x, land.x, 1e-3f);
  EXPECT_NEAR(w.stick->background->transform().position().y, land.y, 1e-3f);
  w.input.PointerMove(3, land + c.offset * w.radiusPx);
  EXPECT_NEAR(w.stick->Horizontal(), c.expected.x, 1e-4f) << c.name;
  EXPECT_NEAR(w.stick->Vertical(), c.expected.y, 1e-4f) << c.name;
  EXPECT_LE(glm::length(w.stick->Direction()), 1.f + 1e-5f);
  // The handle follows the finger up to the rim (range 1 = one radius).
  const float handleOffset = glm::length(w.stick->handle->anchoredPosition());
  // Measured in canvas units, hence 150 and not radiusPx. The dead zone does not hold the handle
  // back: at an offset of 0.08 the axes read zero but the handle stands 12 units out.
  EXPECT_NEAR(handleOffset, std::min(1.f, glm::length(c.offset)) * 150.f, 1e-2f);
  w.input.PointerUp(3, land + c.offset * w.radiusPx);
  EXPECT_EQ(w.stick->Direction(), glm::vec2(0.f));
  EXPECT_FALSE(w.stick->background->gameObject().activeSelf());
}

// Expected lengths come from clamping the offset to 1 and then rescaling past the dead zone. For
// 0.55 with a dead zone of 0.1 that is (0.55 - 0.1) / (1 - 0.1) = 0.5. The offset (2, 2) is
// clamped to the rim, so only its direction is left: 0.7071 on each axis.
INSTANTIATE_TEST_SUITE_P(
    Table, JoystickAxes,
    ::testing::Values(AxisCase{"centre", {0.f, 0.f}, 0.1f, {0.f, 0.f}},
                      AxisCase{"inside dead zone", {0.08f, 0.f}, 0.1f, {0.f, 0.f}},
                      AxisCase{"half right", {0.5f, 0.f}, 0.f, {0.5f, 0.f}},
                      AxisCase{"half up, rescaled past dead zone", {0.f, 0.55f}, 0.1f, {0.f, 0.5f}},
                      AxisCase{"edge left", {-1.f, 0.f}, 0.1f, {-1.f, 0.f}},
                      AxisCase{"beyond the edge down", {0.f, -3.f}, 0.1f, {0.f, -1.f}},
                      AxisCase{"beyond the edge diagonal", {2.f, 2.f}, 0.2f, {0.70710677f, 0.70710677f}},
                      AxisCase{"half diagonal", {0.3f, -0.4f}, 0.f, {0.3f, -0.4f}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in parameter names, and they must
      // be unique. "edge left" becomes "edge_left". The cast is needed because isalnum is
      // undefined for negative char values.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(Joystick, PointerUpActionComesBeforeTheAxesReturnToZero) {
  StickWorld w;
  ReleaseProbe probe{w.stick, {}};
  // The action is static and outlives the test, while the probe is a local, so the test removes
  // the listener again at its end.
  Joystick::PointerUpAction.Add(&probe, &ReleaseProbe::OnUp);
  w.input.PointerDown(0, {300.f, 400.f});
  // The offset (0.6, 0.8) has length 1, so it sits exactly on the rim and comes through unchanged
  // whatever the dead zone.
  w.input.PointerMove(0, glm::vec2(300.f, 400.f) + glm::vec2(0.6f, 0.8f) * w.radiusPx);
  w.input.PointerUp(0, glm::vec2(300.f, 400.f) + glm::vec2(0.6f, 0.8f) * w.radiusPx);
  ASSERT_EQ(probe.seen.size(), 1u);
  EXPECT_NEAR(probe.seen[0].x, 0.6f, 1e-4f);
  EXPECT_NEAR(probe.seen[0].y, 0.8f, 1e-4f);
  EXPECT_EQ(w.stick->Direction(), glm::vec2(0.f));
  // A tap without moving still notifies (the player's attack step), with the axes at rest.
  w.Tap(0, {300.f, 400.f});
  ASSERT_EQ(probe.seen.size(), 2u);
  EXPECT_EQ(probe.seen[1], glm::vec2(0.f));
  Joystick::PointerUpAction.Remove(&probe, &ReleaseProbe::OnUp);
}

// Each pointer id stays with the control it went down on until it is lifted, wherever it slides in
// between.
TEST(Joystick, AFingerOnTheStickAndAFingerOnAButtonDoNotStealFromEachOther) {
  StickWorld w;
  int clicks = 0;
  w.button->onClick.AddListener([&] { ++clicks; });
  ReleaseProbe probe{w.stick, {}};
  Joystick::PointerUpAction.Add(&probe, &ReleaseProbe::OnUp);
  const glm::vec2 land(500.f, 500.f);
  w.input.PointerDown(0, land);
  w.input.PointerMove(0, land + glm::vec2(w.radiusPx, 0.f));
  // Second finger taps the button while the first one steers.
  w.input.PointerDown(1, w.buttonAt);
  EXPECT_TRUE(w.button->isPressed());
  w.input.PointerMove(0, land + glm::vec2(0.f, w.radiusPx));
  EXPECT_NEAR(w.stick->Vertical(), 1.f, 1e-4f);
  w.input.PointerUp(1, w.buttonAt);
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(w.stick->Vertical(), 1.f, 1e-4f);
  EXPECT_TRUE(probe.seen.empty());
  // A finger that lands on the stick area while it is held neither moves nor releases the stick,
  // and the steering finger sliding over the button does not press it.
  w.input.PointerDown(2, {200.f, 200.f});
  w.input.PointerMove(2, {900.f, 200.f});
  // The button lies up and to the right of the landing point, so the stick points mostly upwards
  // but not straight up, which is why the check below asks for more than 0.9 and not for 1.
  w.input.PointerMove(0, w.buttonAt);
  w.input.PointerUp(2, {900.f, 200.f});
  EXPECT_TRUE(probe.seen.empty());
  EXPECT_FALSE(w.button->isPressed());
  EXPECT_GT(w.stick->Vertical(), 0.9f);
  // Lifting over the button releases the stick and clicks nothing, because this finger never went
  // down on the button.
  w.input.PointerUp(0, w.buttonAt);
  EXPECT_EQ(probe.seen.size(), 1u);
  EXPECT_EQ(clicks, 1);
  Joystick::PointerUpAction.Remove(&probe, &ReleaseProbe::OnUp);
}

// Keys and the gamepad stick act as soon as their event arrives, without a frame in between.
// Release is notified when the last held input goes, not at each key that is lifted.
TEST(Joystick, KeysAndAGamepadStickFeedTheSameAxesAndRelease) {
  StickWorld w;
  ReleaseProbe probe{w.stick, {}};
  Joystick::PointerUpAction.Add(&probe, &ReleaseProbe::OnUp);
  w.input.KeyDown(UiKey::D);
  EXPECT_EQ(w.stick->Direction(), glm::vec2(1.f, 0.f));
  w.input.KeyDown(UiKey::Up);
  // Two keys at right angles are normalised to length 1, so a diagonal is no faster than a
  // straight direction.
  EXPECT_NEAR(w.stick->Horizontal(), 0.70710677f, 1e-5f);
  EXPECT_NEAR(w.stick->Vertical(), 0.70710677f, 1e-5f);
  w.input.KeyDown(UiKey::A);  // left and right cancel
  EXPECT_EQ(w.stick->Direction(), glm::vec2(0.f, 1.f));
  w.input.KeyUp(UiKey::A);
  w.input.KeyUp(UiKey::D);
  EXPECT_TRUE(probe.seen.empty()) << "still held: W/up";
  w.input.KeyUp(UiKey::Up);
  ASSERT_EQ(probe.seen.size(), 1u);
  EXPECT_EQ(probe.seen[0], glm::vec2(0.f, 1.f));
  EXPECT_EQ(w.stick->Direction(), glm::vec2(0.f));

  // The stick: drift inside its dead zone is nothing; full tilt is full speed; centring releases.
  w.input.SetGamepadStick({0.1f, -0.1f});
  EXPECT_EQ(w.stick->Direction(), glm::vec2(0.f));
  w.input.SetGamepadStick({0.f, -1.f});
  EXPECT_NEAR(w.stick->Vertical(), -1.f, 1e-5f);
  // A tilt of 0.6 giving 0.5 matches a rescaled dead zone of 0.2: (0.6 - 0.2) / (1 - 0.2).
  w.input.SetGamepadStick({0.f, -0.6f});
  EXPECT_NEAR(w.stick->Vertical(), -0.5f, 1e-5f);
  // Falling back into the dead zone counts as letting go, and the probe sees the last real
  // direction, not the leftover 0.05.
  w.input.SetGamepadStick({0.05f, 0.f});
  ASSERT_EQ(probe.seen.size(), 2u);
  EXPECT_NEAR(probe.seen[1].y, -0.5f, 1e-5f);
  EXPECT_EQ(w.stick->Direction(), glm::vec2(0.f));
  // A finger takes over from held keys.
  w.input.KeyDown(UiKey::S);
  w.input.PointerDown(0, {500.f, 500.f});
  w.input.PointerMove(0, glm::vec2(500.f, 500.f) + glm::vec2(w.radiusPx, 0.f));
  EXPECT_EQ(w.stick->Direction(), glm::vec2(1.f, 0.f));
  // The per-frame input step runs with S still held and must not overwrite the finger's direction.
  w.input.OnInput(1.f / 60.f);
  EXPECT_EQ(w.stick->Direction(), glm::vec2(1.f, 0.f));
  w.input.PointerUp(0, glm::vec2(500.f, 500.f));
  // S never gets a KeyUp here, so the held devices are let go explicitly.
  w.input.ReleaseDevices();
  Joystick::PointerUpAction.Remove(&probe, &ReleaseProbe::OnUp);
}

// Hiding clears the axes at once and forgets the finger, so its later lift reports nothing. The
// tap after showing the panel again proves that the stick still accepts a new finger.
TEST(Joystick, HidingThePanelUnderTheFingerLetsGoWithoutANotification) {
  StickWorld w;
  ReleaseProbe probe{w.stick, {}};
  Joystick::PointerUpAction.Add(&probe, &ReleaseProbe::OnUp);
  w.input.PointerDown(0, {500.f, 500.f});
  w.input.PointerMove(0, {700.f, 500.f});
  w.stick->gameObject().SetActive(false);
  EXPECT_EQ(w.stick->Direction(), glm::vec2(0.f));
  w.input.PointerUp(0, {700.f, 500.f});
  EXPECT_TRUE(probe.seen.empty());
  w.stick->gameObject().SetActive(true);
  w.Tap(0, {500.f, 500.f});
  EXPECT_EQ(probe.seen.size(), 1u);
  Joystick::PointerUpAction.Remove(&probe, &ReleaseProbe::OnUp);
}

// The panel hidden under a steering finger (the level ends) and shown again (the next level): the stick
// comes back as a release leaves it, not drawn where the old finger held it.
TEST(Joystick, HiddenUnderTheFingerItComesBackAtRest) {
  struct Case {
    const char* name;
    bool floating, hideOnRelease;
  };
  for (const Case& c : {Case{"floating, hidden at rest", true, true}, Case{"floating, shown at rest", true, false},
                        Case{"fixed", false, false}}) {
    SCOPED_TRACE(c.name);
    StickWorld w;
    w.stick->floating = c.floating;
    w.stick->hideOnRelease = c.hideOnRelease;
    RectTransform* bg = w.stick->background.Get();
    // The world's constructor has already run Start with the default settings, which may have
    // hidden the background. Showing it here gives all three cases the same starting point.
    bg->gameObject().SetActive(true);
    // Must be read before the finger lands, since a floating background moves to the landing
    // point.
    const glm::vec2 rest = bg->anchoredPosition();
    ReleaseProbe probe{w.stick, {}};
    Joystick::PointerUpAction.Add(&probe, &ReleaseProbe::OnUp);
    w.input.PointerDown(0, {300.f, 300.f});
    w.input.PointerMove(0, glm::vec2(300.f, 300.f) + glm::vec2(w.radiusPx, 0.f));
    ASSERT_TRUE(bg->gameObject().activeSelf());
    // Guards the test itself: unless the handle has really moved out, finding it centred later
    // would prove nothing.
    ASSERT_GT(glm::length(w.stick->handle->anchoredPosition()), 100.f);
    Transform* panel = w.stick->transform().parent();
    // Prefers the parent, so the stick is hidden through the hierarchy, as when a whole panel
    // closes.
    GameObject& hidden = panel ? panel->gameObject() : w.stick->gameObject();
    // No frame runs between hiding and showing, so the reset has to happen in the switch itself.
    hidden.SetActive(false);
    hidden.SetActive(true);
    EXPECT_EQ(w.stick->Direction(), glm::vec2(0.f));
    EXPECT_EQ(w.stick->handle->anchoredPosition(), glm::vec2(0.f));
    EXPECT_EQ(bg->gameObject().activeSelf(), !(c.floating && c.hideOnRelease));
    // The resting place matters only where the background stays visible at rest. A hidden one is
    // placed anew at the next landing.
    if (!(c.floating && c.hideOnRelease)) {
      EXPECT_EQ(bg->anchoredPosition(), rest);
    }
    EXPECT_TRUE(probe.seen.empty()) << "nothing was released on purpose";
    w.input.PointerUp(0, {300.f, 300.f});
    EXPECT_TRUE(probe.seen.empty());
    Joystick::PointerUpAction.Remove(&probe, &ReleaseProbe::OnUp);
  }
}

// Feeds raw app events through Handle. The finger, the key and the gamepad axis each add exactly
// one release, so the probe's count climbs from 1 to 3.
TEST(UiInput, AppEventsArriveFlippedToScreenSpaceWithKeysAndStickMapped) {
  StickWorld w;
  ReleaseProbe probe{w.stick, {}};
  Joystick::PointerUpAction.Add(&probe, &ReleaseProbe::OnUp);
  auto pointer = [](InputEvent::Type t, int id, float x, float yDown) {
    InputEvent e;
    e.type = t;
    e.pointerId = id;
    e.x = x;
    e.y = yDown;
    return e;
  };
  // 300 px from the top of a 1920 px screen is the button row, not the joystick at the bottom.
  int clicks = 0;
  w.button->onClick.AddListener([&] { ++clicks; });
  // App events measure y down from the top, the UI measures it up from the bottom, so the value is
  // mirrored in the screen height.
  const float buttonYDown = 1920.f - w.buttonAt.y;
  w.input.Handle(pointer(InputEvent::Type::PointerDown, InputEvent::kMousePointer, w.buttonAt.x, buttonYDown));
  w.input.Handle(pointer(InputEvent::Type::PointerUp, InputEvent::kMousePointer, w.buttonAt.x, buttonYDown));
  EXPECT_EQ(clicks, 1);
  // 1500 down from the top is 420 up from the bottom, inside the touch area that ends at 960.
  w.input.Handle(pointer(InputEvent::Type::PointerDown, 7, 500.f, 1500.f));
  w.input.Handle(pointer(InputEvent::Type::PointerMove, 7, 500.f, 1500.f - w.radiusPx));  // finger moves up the screen
  EXPECT_NEAR(w.stick->Vertical(), 1.f, 1e-4f);
  w.input.Handle(pointer(InputEvent::Type::PointerUp, 7, 500.f, 1500.f - w.radiusPx));
  EXPECT_EQ(probe.seen.size(), 1u);

  InputEvent key;
  key.type = InputEvent::Type::KeyDown;
  std::snprintf(key.name, sizeof(key.name), "Left");
  w.input.Handle(key);
  EXPECT_EQ(w.stick->Direction(), glm::vec2(-1.f, 0.f));
  // The same event is sent again with only its type changed, so the release carries the same key
  // name as the press.
  key.type = InputEvent::Type::KeyUp;
  w.input.Handle(key);
  EXPECT_EQ(probe.seen.size(), 2u);

  InputEvent axis;
  axis.type = InputEvent::Type::GamepadAxis;
  axis.axis = InputEvent::Axis::LeftY;
  axis.value = -1.f;  // pushed forward: sticks report up as negative
  w.input.Handle(axis);
  EXPECT_NEAR(w.stick->Vertical(), 1.f, 1e-5f);
  axis.value = 0.f;
  w.input.Handle(axis);
  EXPECT_EQ(probe.seen.size(), 3u);
  Joystick::PointerUpAction.Remove(&probe, &ReleaseProbe::OnUp);
}
