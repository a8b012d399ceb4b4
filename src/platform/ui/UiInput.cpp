// Pointer capture, click detection and device axes.
#include "platform/ui/UiInput.h"

#include <algorithm>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/InputEvent.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/PointerTarget.h"

namespace {
// Turns pointer, key and stick events into callbacks on UI controls. A press hit-tests the
// canvases, walks up from the hit graphic to a pointer target and stores it in a slot keyed by
// pointer id; moves then go to that stored target without another hit test. Finish ends a press
// for the up, cancel and lost-up paths alike, and hit-tests again only when a click is possible.
// Keys and stick keep their last state here, and FeedJoysticks pushes it to the joysticks.
UiInput* gCurrent = nullptr;

// The first enabled pointer target on the hit object or its ancestors: a label inside a button
// presses the button.
Component* TargetFrom(Graphic* hit, PointerTarget** out) {
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      // A disabled target does not block the search: the walk goes on to the next component, then
      // to the parent.
      if (!c->isActiveAndEnabled()) continue;
      if (auto* p = dynamic_cast<PointerTarget*>(c.get())) {
        *out = p;
        return c.get();
      }
    }
  }
  *out = nullptr;
  return nullptr;
}

// Callbacks after the press go through this check, because the held component may have been
// disabled since; it then gets no call.
PointerTarget* AsTarget(Component* c) { return c && c->isActiveAndEnabled() ? dynamic_cast<PointerTarget*>(c) : nullptr; }
}  // namespace

// Instances nest like a stack: creating B while A is current makes B current, and destroying B
// brings A back.
UiInput::UiInput() : previous_(gCurrent) { gCurrent = this; }
UiInput::~UiInput() {
  if (gCurrent == this) gCurrent = previous_;
}
UiInput* UiInput::Current() { return gCurrent; }

UiInput::Pointer* UiInput::Find(int id) {
  for (Pointer& p : pointers_)
    if (p.used && p.id == id) return &p;
  return nullptr;
}

int UiInput::activePointerCount() const {
  int n = 0;
  for (const Pointer& p : pointers_) n += p.used ? 1 : 0;
  return n;
}

Component* UiInput::PressedBy(int fingerId) const {
  for (const Pointer& p : pointers_)
    if (p.used && p.id == fingerId) return p.target.Get();
  return nullptr;
}

Graphic* UiInput::Raycast(glm::vec2 screen) const {
  const auto& canvases = Canvas::All();
  // Walks from the last canvas to the first, so with three canvases the order is 2, 1, 0 and the
  // later one wins an overlap.
  for (size_t i = canvases.size(); i-- > 0;)
    if (Graphic* g = canvases[i]->Raycast(screen)) return g;
  return nullptr;
}

void UiInput::PointerDown(int fingerId, glm::vec2 screen) {
  if (Pointer* old = Find(fingerId)) Finish(*old, old->position, false);  // a lost up event
  Pointer* slot = nullptr;
  for (Pointer& p : pointers_)
    if (!p.used) {
      slot = &p;
      break;
    }
  if (!slot) {
    Log::Write("UI: more than %d pointers down at once; pointer %d ignored", kMaxPointers, fingerId);
    return;
  }
  // Hit-test the layout of this moment; the target is told whether what the finger landed on was on
  // screen before it (a control shown by the previous tap of the same burst of events never was).
  Canvas::UpdateAllLayouts();
  Graphic* hit = Raycast(screen);
  PointerTarget* target = nullptr;
  Component* owner = TargetFrom(hit, &target);
  if (target && !target->TakesPress(hit->shownBeforeLastLayout())) {
    target = nullptr;
    owner = nullptr;
  }
  *slot = Pointer{};
  slot->used = true;
  slot->id = fingerId;
  slot->target.Set(owner);
  slot->pressPosition = slot->position = screen;
  if (target) target->OnPointerDown(PointerEventData{fingerId, screen, screen, glm::vec2(0.f)});
}

void UiInput::PointerMove(int fingerId, glm::vec2 screen) {
  Pointer* p = Find(fingerId);
  if (!p) return;  // a mouse moving with no button down: nothing on a touch UI reacts to hover
  const glm::vec2 delta = screen - p->position;
  p->position = screen;
  // The delta is the step since the last event, not since the press; drags continue outside the
  // control's area.
  if (PointerTarget* t = AsTarget(p->target.Get())) t->OnDrag(PointerEventData{fingerId, screen, p->pressPosition, delta});
}

void UiInput::PointerUp(int fingerId, glm::vec2 screen) {
  Pointer* p = Find(fingerId);
  if (!p) return;
  Finish(*p, screen, true);
}

void UiInput::PointerCancel(int fingerId) {
  if (Pointer* p = Find(fingerId)) Finish(*p, p->position, false);
}

void UiInput::CancelAll() {
  for (Pointer& p : pointers_)
    if (p.used) Finish(p, p.position, false);
}

void UiInput::Finish(Pointer& p, glm::vec2 screen, bool click) {
  const glm::vec2 delta = screen - p.position;
  // Copied out before the slot is freed, since a press made inside a handler may overwrite p.
  const PointerEventData e{p.id, screen, p.pressPosition, delta};
  Component* owner = p.target.Get();
  p.used = false;  // freed first: a handler may press again with the same id
  p.target.Reset();
  PointerTarget* t = AsTarget(owner);
  if (!t) return;
  t->OnPointerUp(e);
  if (!click) return;
  // A click needs the release over the same control: what the finger is over now must lead to it.
  Canvas::UpdateAllLayouts();
  PointerTarget* over = nullptr;
  // Pressing a button's label and releasing on its icon still clicks, because both walks end at
  // the same button.
  Component* overOwner = TargetFrom(Raycast(screen), &over);
  if (overOwner == owner && AsTarget(owner)) t->OnPointerClick(e);
}

void UiInput::SetKey(UiKey k, bool down) {
  keys_[static_cast<size_t>(k)] = down;
  FeedJoysticks();
}

void UiInput::SetGamepadStick(glm::vec2 stick) {
  stick_ = stick;
  FeedJoysticks();
}

void UiInput::ReleaseDevices() {
  keys_.fill(false);
  stick_ = glm::vec2(0.f);
  FeedJoysticks();
}

void UiInput::FeedJoysticks() {
  auto key = [this](UiKey k) { return keys_[static_cast<size_t>(k)] ? 1.f : 0.f; };
  // Two keys for one direction count once: D and Right give 1, not 2, and adding A brings x to 1 -
  // 1 = 0. W with D gives (1, 1), which is not normalised here.
  const glm::vec2 keys(std::min(1.f, key(UiKey::D) + key(UiKey::Right)) - std::min(1.f, key(UiKey::A) + key(UiKey::Left)),
                       std::min(1.f, key(UiKey::W) + key(UiKey::Up)) - std::min(1.f, key(UiKey::S) + key(UiKey::Down)));
  // Index loop: a release notification may disable a joystick (a panel switch), which edits the list.
  const auto& all = Joystick::All();
  for (size_t i = 0; i < all.size(); ++i) all[i]->SetDeviceInput(keys, stick_);
}

void UiInput::OnInput(float) {
  Canvas::UpdateAllLayouts();
  // Repeated without any key change, so a joystick that joined the list later still receives held
  // input.
  FeedJoysticks();
}

void UiInput::Handle(const InputEvent& e) {
  using T = InputEvent::Type;
  const glm::vec2 p(e.x, Canvas::ScreenSize().y - e.y);
  auto keyOf = [](const char* name, UiKey& k) {
    static const struct {
      const char* name;
      UiKey key;
    } kKeys[] = {{"W", UiKey::W},       {"A", UiKey::A},       {"S", UiKey::S},         {"D", UiKey::D},
                 {"Up", UiKey::Up},     {"Down", UiKey::Down}, {"Left", UiKey::Left},   {"Right", UiKey::Right},
                 {"dpup", UiKey::Up},   {"dpdown", UiKey::Down}, {"dpleft", UiKey::Left}, {"dpright", UiKey::Right}};
    for (const auto& m : kKeys)
      if (std::strcmp(name, m.name) == 0) {
        k = m.key;
        return true;
      }
    return false;
  };
  UiKey k{};
  switch (e.type) {
    case T::PointerDown: PointerDown(e.pointerId, p); break;
    case T::PointerMove: PointerMove(e.pointerId, p); break;
    case T::PointerUp: PointerUp(e.pointerId, p); break;
    case T::KeyDown:
    case T::GamepadButtonDown:
      if (!e.repeat && keyOf(e.name, k)) SetKey(k, true);
      break;
    case T::KeyUp:
    case T::GamepadButtonUp:
      if (keyOf(e.name, k)) SetKey(k, false);
      break;
    // An event carries one axis, so the other comes from stick_: with stick_ at (0.5, 0), LeftY
    // 0.8 gives (0.5, -0.8).
    case T::GamepadAxis:
      // Sticks report y down; the joystick's y is up.
      if (e.axis == InputEvent::Axis::LeftX) SetGamepadStick({e.value, stick_.y});
      else if (e.axis == InputEvent::Axis::LeftY) SetGamepadStick({stick_.x, -e.value});
      break;
  }
}
