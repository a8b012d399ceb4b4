// A perspective camera looking along its transform's +z; clears to its background colour.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

class Camera : public Component {
  GAME_COMPONENT(Camera)

 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 500.f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
  int depth = 0;  // among several enabled cameras the lowest depth is main unless one is tagged MainCamera

  // The camera the scene is drawn with: the first enabled camera tagged "MainCamera", otherwise the
  // enabled camera of lowest depth; null when none is enabled.
  static Camera* main();
  static const std::vector<Camera*>& Enabled();

  glm::mat4 ViewMatrix() const;                        // world to camera, ignoring scale
  glm::mat4 ProjectionMatrix(float aspect) const;      // to clip space, depth -1..1 (GL convention)
  // A world point to pixels (origin top-left) for a target of that size; z is the distance along the view.
  glm::vec3 WorldToScreenPoint(const glm::vec3& p, int widthPx, int heightPx) const;

  void SetBackgroundColor(const Color& c) { backgroundColor = c; }

  void Reflect(FieldVisitor& v) override {
    Visit(v, "fieldOfView", fieldOfView, Range(1, 179));
    Visit(v, "nearClipPlane", nearClipPlane, Range(0.001, 1e5));
    Visit(v, "farClipPlane", farClipPlane, Range(0.01, 1e6));
    Visit(v, "backgroundColor", backgroundColor);
    Visit(v, "depth", depth);
  }
  void OnEnable() override;
  void OnDisable() override;
};
