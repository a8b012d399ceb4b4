// A scene with one canvas and an input router, and helpers to build controls in a line each.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"

struct UiTestWorld {
  explicit UiTestWorld(int w = 1080, int h = 1920, SafeInsets insets = {}) {
    Canvas::SetScreen(w, h, insets);
    root = scene.CreateGameObject("Canvas");
    canvas = root->AddComponent<Canvas>();
  }
  ~UiTestWorld() { Canvas::SetScreen(1080, 1920); }

  // A rectangle under parent (the canvas when null), anchored at one point unless anchorMax is given.
  RectTransform* Rect(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                      glm::vec2 anchorMax = glm::vec2(-1.f)) {
    GameObject* go = scene.CreateGameObject(name, parent ? parent : &root->transform());
    auto* r = go->AddComponent<RectTransform>();
    r->anchorMin = anchor;
    r->anchorMax = anchorMax.x < 0.f ? anchor : anchorMax;
    r->sizeDelta = size;
    r->SetAnchoredPosition(pos);
    return r;
  }
  Image* Panel(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
               Color color = Color(1.f)) {
    RectTransform* r = Rect(name, parent, anchor, pos, size);
    auto* img = r->gameObject().AddComponent<Image>();
    img->color = color;
    return img;
  }
  void Layout() { Canvas::UpdateAllLayouts(); }

  // Centre of a rectangle on the screen.
  static glm::vec2 Centre(const RectTransform* r) {
    glm::vec3 c[4];
    r->GetWorldCorners(c);
    return glm::vec2(c[0] + c[2]) * 0.5f;
  }
  void Tap(int finger, glm::vec2 p) {
    input.PointerDown(finger, p);
    input.PointerUp(finger, p);
  }

  Scene scene;
  UiInput input;
  GameObject* root = nullptr;
  Canvas* canvas = nullptr;
};
