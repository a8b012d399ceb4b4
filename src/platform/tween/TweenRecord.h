// One tween's state in the runner's pool: what it drives, its timing, and how it sets its target.
#pragma once
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/SmallFunction.h"

class Transform;

enum class LoopType { Restart, Yoyo };
// Fast turns the shortest way to the end orientation; FastBeyond360 turns through the whole difference of
// the Euler angles, so (0, 360, 0) from rest is one full turn.
enum class RotateMode { Fast, FastBeyond360 };

enum class TweenKind : uint8_t {
  Delay,
  Move,
  LocalMove,
  MoveAxis,
  LocalMoveAxis,
  Jump,
  LocalJump,
  Rotate,
  LocalRotate,
  Scale,
  ScaleAxis,
  ShakePosition,  // local position
  ShakeRotation,  // local rotation
  Value,          // a float / vec2 / vec3 through getter and setter
  ShakeValue,     // a vec2 / vec3 through getter and setter (anchored positions)
  Virtual,        // from a fixed start to an end, reported to a callback
};

// A shake walks through `segments` points: it starts and ends at offset zero, and between them each
// point lies roughly opposite the last (turned by up to `randomness` degrees), scaled by the strength and,
// with fade-out, shrinking linearly. Points are made as the tween reaches them, from a per-tween seed, so
// the path costs no storage and a restart replays it.
struct ShakeState {
  uint64_t seed = 0;
  uint64_t rng = 0;
  int segments = 2;
  int segment = -1;  // segment whose end points are a and b; -1 before the first
  glm::vec3 a{0.f}, b{0.f}, dir{0.f};
};

struct TweenRecord {
  // Pool bookkeeping, kept across reuse by the runner.
  uint32_t generation = 1;
  bool inUse = false;
  int64_t createdFrame = 0;

  // What it drives. `life` is the target's lifetime flag: once it reads dead the tween ends silently.
  TweenKind kind = TweenKind::Delay;
  Object* target = nullptr;
  std::shared_ptr<LifeToken> life;
  Transform* transform = nullptr;

  // Settings.
  float duration = 0.f;
  float delay = 0.f;
  Ease ease = Ease::OutQuad;
  int loops = 1;  // cycles in all; -1 endless
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  bool relative = false;

  // Progress: elapsed counts the delay too.
  double elapsed = 0.0;
  bool started = false;

  // Values. Vectors use as many components as the kind needs; axis kinds use x.
  glm::vec4 from{0.f}, to{0.f};
  glm::quat qFrom{1.f, 0.f, 0.f, 0.f}, qTo{1.f, 0.f, 0.f, 0.f};
  bool toIsQuat = false;
  RotateMode rotateMode = RotateMode::Fast;
  int axis = 0;
  int dims = 3;
  float jumpPower = 0.f;
  int jumpCount = 1;
  glm::vec3 strength{0.f};
  int vibrato = 10;
  float randomness = 90.f;
  bool snapping = false;
  bool fadeOut = true;
  ShakeState shake;

  SmallFunction<glm::vec4(), 32> get;
  SmallFunction<void(const glm::vec4&), 32> set;
  SmallFunction<void()> onComplete;

  // Reads the start value from the target (after the delay, when the tween starts).
  void Begin();
  // Sets the target to the value at raw progress t of one cycle (eased here); t = 1 is exactly the end
  // value and, for shakes, exactly the start value.
  void Apply(float t);
  // Back to a fresh record; generation and inUse are the runner's.
  void Clear();

 private:
  glm::vec3 ShakeOffset(float e);
  void ShakeRestart();
  void ShakeStep();
  glm::vec3 NextShakeDirection();
};
