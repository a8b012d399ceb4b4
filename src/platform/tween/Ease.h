// Easing curves by their standard names: progress 0..1 in, eased progress out.
#pragma once

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,  // the default of every tween
  InOutQuad,
  InCubic,
  OutCubic,
  InQuart,
  OutBack,  // overshoots past 1 before settling
};

// Exactly 0 at t <= 0 and exactly 1 at t >= 1 for every ease, so tweens start and end on their values.
float EaseValue(Ease e, float t);
const char* EaseName(Ease e);
