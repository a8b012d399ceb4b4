// Float curves evaluated at run time: Hermite keys with tangents, clamped outside the keys.
#pragma once
#include <vector>

#include "platform/core/FieldVisitor.h"

struct Keyframe {
  float time = 0.f;
  float value = 0.f;
  float inTangent = 0.f;
  float outTangent = 0.f;
  void Reflect(FieldVisitor& v) {
    Visit(v, "time", time);
    Visit(v, "value", value);
    Visit(v, "inTangent", inTangent);
    Visit(v, "outTangent", outTangent);
  }
};

struct AnimationCurve {
  std::vector<Keyframe> keys;  // sorted by time
  float Evaluate(float t) const;
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float v);
  void Reflect(FieldVisitor& v) { Visit(v, "keys", keys); }
};
