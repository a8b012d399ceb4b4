// The easing formulas.
#include "platform/tween/Ease.h"

#include <cmath>

namespace {
constexpr float kHalfPi = 1.57079632679489662f;
constexpr float kPi = 3.14159265358979324f;
constexpr float kBack = 1.70158f;  // the customary overshoot, about 10 %
}  // namespace

// The two end checks return constants, so rounding in the sines and powers cannot leave a finished
// tween slightly off; the formulas below see only progress strictly between 0 and 1.
float EaseValue(Ease e, float t) {
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return 0.5f * (1.f - std::cos(kPi * t));
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.f - t);
    // Two parabolas that meet at 0.5: t = 0.25 gives 0.125, and t = 0.75 gives u = 0.5 and so
    // 0.875.
    case Ease::InOutQuad: {
      if (t < 0.5f) return 2.f * t * t;
      const float u = -2.f * t + 2.f;
      return 1.f - u * u * 0.5f;
    }
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      const float u = 1.f - t;
      return 1.f - u * u * u;
    }
    case Ease::InQuart: return t * t * t * t;
    // Here u runs from -1 up to 0, and the square term outweighs the cube near the end: t = 0.5
    // already gives about 1.088.
    case Ease::OutBack: {
      const float u = t - 1.f;
      return 1.f + (kBack + 1.f) * u * u * u + kBack * u * u;
    }
  }
  // Reached only by a value that is no enumerator, which then eases linearly.
  return t;
}

const char* EaseName(Ease e) {
  switch (e) {
    case Ease::Linear: return "Linear";
    case Ease::InSine: return "InSine";
    case Ease::OutSine: return "OutSine";
    case Ease::InOutSine: return "InOutSine";
    case Ease::InQuad: return "InQuad";
    case Ease::OutQuad: return "OutQuad";
    case Ease::InOutQuad: return "InOutQuad";
    case Ease::InCubic: return "InCubic";
    case Ease::OutCubic: return "OutCubic";
    case Ease::InQuart: return "InQuart";
    case Ease::OutBack: return "OutBack";
  }
  return "?";
}
