// Engine time: scaled game time and frame time, unscaled real time; written only by the frame loop.
#pragma once
#include <cstdint>

struct Time {
  static inline float time = 0.f;             // scaled seconds since the scene started
  static inline float deltaTime = 0.f;        // scaled seconds of this frame
  static inline float unscaledTime = 0.f;     // seconds since start, ignoring timeScale
  static inline float unscaledDeltaTime = 0.f;
  static inline float timeScale = 1.f;
  static inline float fixedDeltaTime = 0.02f;  // physics runs at 50 Hz
  static inline double realtimeSinceStartup = 0.0;  // wall clock in a window, simulated headless
  static inline int64_t frameCount = 0;

  static void Reset() {
    time = deltaTime = unscaledTime = unscaledDeltaTime = 0.f;
    timeScale = 1.f;
    realtimeSinceStartup = 0.0;
    frameCount = 0;
  }
};
