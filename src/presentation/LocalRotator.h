// Decoration that swings about an axis: each cycle of LoopLength seconds follows a curve of the angle,
// as a fraction of MaxAngle, on top of the rotation it started with.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Curve.h"

class LocalRotator : public Component {
  GAME_COMPONENT(LocalRotator)

 public:
  float MaxAngle = 15.f;  // degrees when the curve reads 1
  AnimationCurve Curve;   // over [0, 1], one cycle
  float LoopLength = 1.f;  // seconds; must be greater than 0
  float Offset = 0.f;      // seconds into the cycle where the motion starts
  glm::vec3 Axis{0.f, 1.f, 0.f};  // in the parent's space
  // Run time.
  glm::quat startRotation{1.f, 0.f, 0.f, 0.f};
  float elapsedTime = 0.f;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  bool warned_ = false;
};
