// The curve-driven swing.
#include "presentation/LocalRotator.h"

#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

// Turns the object by an angle read from a curve that repeats every LoopLength seconds. Update
// advances elapsedTime, wraps it into one cycle and applies the angle to the rotation captured in
// Start; enabling again restarts the cycle at Offset but keeps that captured rotation.
GAME_REGISTER_COMPONENT(LocalRotator)

void LocalRotator::Reflect(FieldVisitor& v) {
  Visit(v, "MaxAngle", MaxAngle);
  Visit(v, "Curve", Curve);
  Visit(v, "LoopLength", LoopLength);
  Visit(v, "Offset", Offset);
  Visit(v, "Axis", Axis);
}

void LocalRotator::Start() {
  startRotation = transform().localRotation();
  elapsedTime = Offset;
}

void LocalRotator::OnEnable() { elapsedTime = Offset; }

void LocalRotator::Update() {
  // Written as a negation so that NaN is caught along with zero and negative lengths.
  if (!(LoopLength > 0.f)) {
    if (!warned_)
      Log::Write("PRESENTATION: LocalRotator on '%s' has LoopLength %g, so it stays still; set a LoopLength above 0",
                 gameObject().name.c_str(), double(LoopLength));
    warned_ = true;
    return;
  }
  if (std::isnan(elapsedTime)) elapsedTime = 0.f;
  elapsedTime += Time::deltaTime;
  // Floor wraps negative times too: with LoopLength 2, a time of 5 becomes 1 and -0.5 becomes 1.5.
  elapsedTime -= std::floor(elapsedTime / LoopLength) * LoopLength;
  const float angle = Curve.Evaluate(elapsedTime / LoopLength) * MaxAngle;
  // Turned about Axis in the parent's space, after the start rotation.
  transform().SetLocalRotation(Math::AngleAxis(angle, Axis) * startRotation);
}
