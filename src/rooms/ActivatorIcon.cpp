// Icon tweens of the room triggers.
#include "rooms/ActivatorIcon.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"

namespace {
constexpr float kJumpPower = 2.f;
constexpr float kCycle = 1.5f;
}  // namespace

void PlayIconTweens(Transform* icon, const glm::vec3& jumpVector, const glm::vec3& rotateVector) {
  // Trigger objects also live in worlds without tweens (a level built for a measurement); they then
  // simply keep their icon still.
  if (!icon || !TweenRunner::Current()) return;
  Tween::LocalJump(*icon, jumpVector, kJumpPower, 1, kCycle).SetEase(Ease::InCubic).SetLoops(-1, LoopType::Restart);
  Tween::LocalRotate(*icon, rotateVector, kCycle, RotateMode::FastBeyond360).SetLoops(-1, LoopType::Restart);
}

void StopIconTweens(Transform* icon) {
  if (icon && TweenRunner::Current()) Tween::Kill(*icon);
}
