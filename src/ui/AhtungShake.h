// The attention marker's endless jiggle on the hero tiles and the hero-information panel.
#pragma once
#include <glm/glm.hpp>

class RectTransform;

// Remembers where the layout puts the marker, so a stopped shake never leaves it off its place and a
// new shake never piles on a running one (the marker is refreshed on every show and every upgrade).
struct AhtungShake {
  // 1 s, strength 15, vibrato 5, randomness 90, no snapping, fading, InOutQuad, endless.
  static constexpr float kSeconds = 1.f;
  static constexpr float kStrength = 15.f;
  static constexpr int kVibrato = 5;
  static constexpr float kRandomness = 90.f;

  // Stops any shake of the marker, then starts one.
  void Start(RectTransform* marker);
  // Stops the marker's shakes and puts it back at its rest position.
  void Stop(RectTransform* marker);

 private:
  void Remember(RectTransform* marker);
  glm::vec2 rest_{0.f};
  const RectTransform* restOf_ = nullptr;  // the marker rest_ belongs to; compared, never dereferenced
};
