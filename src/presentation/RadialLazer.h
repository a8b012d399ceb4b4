// Decoration that turns about its own axis each time it is shown: half a turn the first time, a whole
// turn's target every time after.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/tween/TweenHandle.h"

class RadialLazer : public Component {
  GAME_COMPONENT(RadialLazer)

 public:
  float rotateDuration = 0.533f;
  glm::vec3 rotateVector{0.f, -360.f, 0.f};  // local Euler target from the second showing on
  glm::vec3 startVector{0.f, -180.f, 0.f};   // local Euler target on the first showing
  int number = 0;                            // times shown

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;

 private:
  TweenHandle turn_;
};
