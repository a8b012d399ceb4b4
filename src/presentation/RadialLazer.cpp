// The turn on every showing.
#include "presentation/RadialLazer.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/tween/Tween.h"

GAME_REGISTER_COMPONENT(RadialLazer)

void RadialLazer::Reflect(FieldVisitor& v) { Visit(v, "rotateDuration", rotateDuration, AtLeast(0)); }

// Through the whole Euler difference, beyond 360 degrees. Shown again mid-turn, the new turn starts from
// where the old one was stopped rather than fighting it.
void RadialLazer::OnEnable() {
  turn_.Kill();
  turn_ = Tween::LocalRotate(transform(), number == 0 ? startVector : rotateVector, rotateDuration,
                             RotateMode::FastBeyond360);
  number += 1;
}
