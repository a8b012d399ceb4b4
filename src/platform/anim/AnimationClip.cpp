// Track sampling and clip clean-up after loading.
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"

// Samples keyframe tracks at a time in seconds and maps normalized playback positions to that
// time. OnLoaded must run before sampling, because Sample's search relies on keys sorted by time.
GAME_REGISTER_DATA_ASSET(AnimationClip)

glm::vec3 AnimationTrack::Sample(float t) const {
  // An empty track yields the neutral value: one for scale, zero otherwise.
  if (keys.empty()) return glm::vec3(property == AnimatedProperty::Scale ? 1.f : 0.f);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // First key after t; keys are few, but clips are sampled for every part every frame.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const VectorKey& k) { return x < k.time; });
  const VectorKey& b = *it;
  // The early returns above guarantee a key on both sides of t.
  const VectorKey& a = *(it - 1);
  const float span = b.time - a.time;
  float u = span > 0.f ? (t - a.time) / span : 1.f;
  switch (interpolation) {
    case KeyInterpolation::Linear: break;
    // Eases both ends: 0.25 becomes about 0.156.
    case KeyInterpolation::Smooth: u = u * u * (3.f - 2.f * u); break;
    case KeyInterpolation::Step: u = 0.f; break;
  }
  return a.value + (b.value - a.value) * u;
}

void AnimationClip::OnLoaded() {
  float last = 0.f;
  for (AnimationTrack& tr : tracks) {
    // Stable, so keys with equal times keep their authored order.
    std::stable_sort(tr.keys.begin(), tr.keys.end(), [](const VectorKey& a, const VectorKey& b) { return a.time < b.time; });
    if (!tr.keys.empty()) last = std::max(last, tr.keys.back().time);
  }
  // A positive authored length wins over the last key's time.
  if (length <= 0.f) length = last;
}

float AnimationClip::TimeAt(float normalizedTime) const {
  const float d = Duration();
  if (loop) {
    // Floor also wraps negatives: -0.25 gives 0.75, and exactly 1 returns to the start.
    float f = normalizedTime - std::floor(normalizedTime);
    return f * d;
  }
  return std::clamp(normalizedTime, 0.f, 1.f) * d;
}
