// Routes pointers (mouse and every finger), keys and a gamepad stick to the UI: the top-most target takes a
// press, the finger keeps it until it lifts, and a release over the same control is a click.
#pragma once
#include <array>

#include <glm/glm.hpp>

#include "platform/core/FrameLoop.h"
#include "platform/core/Object.h"

class Component;
class Graphic;
struct InputEvent;

// The keys the UI reads (the app maps its key codes to these).
enum class UiKey { W, A, S, D, Up, Down, Left, Right, Count };

class UiInput : public FrameService {
 public:
  static constexpr int kMousePointer = -1;
  static constexpr int kMaxPointers = 10;

  UiInput();
  ~UiInput() override;
  UiInput(const UiInput&) = delete;
  UiInput& operator=(const UiInput&) = delete;
  static UiInput* Current();

  // Screen pixels, origin at the bottom-left, y up (the app flips a window's top-left y).
  void PointerDown(int fingerId, glm::vec2 screen);
  void PointerMove(int fingerId, glm::vec2 screen);
  void PointerUp(int fingerId, glm::vec2 screen);
  // The system took the pointer away (focus lost): released without a click.
  void PointerCancel(int fingerId);
  void CancelAll();

  void KeyDown(UiKey k) { SetKey(k, true); }
  void KeyUp(UiKey k) { SetKey(k, false); }
  void SetKey(UiKey k, bool down);
  // The gamepad's left stick, each axis in [-1, 1], y up.
  void SetGamepadStick(glm::vec2 stick);
  void ReleaseDevices();  // all keys up, stick centred (window lost focus, gamepad unplugged)

  // An event from the app shell: pointers in drawable pixels with y down (flipped here against the
  // canvas screen height), keys by name (W A S D and the arrows), the left stick, the d-pad as arrows.
  void Handle(const InputEvent& e);

  // The top-most graphic that takes pointers at a screen point, over every canvas; null when none.
  Graphic* Raycast(glm::vec2 screen) const;
  // What a finger holds now, or null.
  Component* PressedBy(int fingerId) const;
  int activePointerCount() const;

  // Lays the canvases out once per frame and feeds the joysticks.
  void OnInput(float dt) override;

 private:
  struct Pointer {
    bool used = false;
    int id = 0;
    Ref<Component> target;  // the component that took the press (a PointerTarget)
    glm::vec2 pressPosition{0.f};
    glm::vec2 position{0.f};
  };
  Pointer* Find(int id);
  void FeedJoysticks();
  void Finish(Pointer& p, glm::vec2 screen, bool click);

  std::array<Pointer, kMaxPointers> pointers_{};
  std::array<bool, static_cast<size_t>(UiKey::Count)> keys_{};
  glm::vec2 stick_{0.f};
  UiInput* previous_ = nullptr;
};
