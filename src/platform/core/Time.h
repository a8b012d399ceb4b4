// Engine time: scaled game time and frame time, unscaled real time; written only by the frame loop.
#pragma once
#include <cstdint>

struct Time {
  // The master clocks. Frame steps are summed here in double precision: a float total loses a step's low
  // bits on every add (a 60 Hz step shrinks by a quarter of its last digit after a minute, and after nine
  // hours to 1/64 s, a sixteenth short), so elapsed times read off it drift short. Read these for spans.
  static inline double timeAsDouble = 0.0;          // scaled seconds since the scene started
  static inline double unscaledTimeAsDouble = 0.0;  // seconds since start, ignoring timeScale

  // Float views of the clocks, rounded from them once per frame, never summed themselves.
  static inline float time = 0.f;
  static inline float deltaTime = 0.f;        // scaled seconds of this frame
  static inline float unscaledTime = 0.f;
  static inline float unscaledDeltaTime = 0.f;
  static inline float timeScale = 1.f;
  static inline float fixedDeltaTime = 0.02f;  // physics runs at 50 Hz
  static inline double realtimeSinceStartup = 0.0;  // wall clock in a window, simulated headless
  static inline int64_t frameCount = 0;

  // Moves both master clocks on by one frame and refreshes the float views.
  static void Advance(float unscaledDt) {
    unscaledDeltaTime = unscaledDt;
    deltaTime = unscaledDt * timeScale;
    unscaledTimeAsDouble += unscaledDt;
    timeAsDouble += deltaTime;
    time = static_cast<float>(timeAsDouble);
    unscaledTime = static_cast<float>(unscaledTimeAsDouble);
  }

  static void Reset() {
    timeAsDouble = unscaledTimeAsDouble = 0.0;
    time = deltaTime = unscaledTime = unscaledDeltaTime = 0.f;
    timeScale = 1.f;
    realtimeSinceStartup = 0.0;
    frameCount = 0;
  }
};
