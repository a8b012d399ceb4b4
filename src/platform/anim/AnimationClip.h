// Keyed motion of a model's named parts: tracks of local position, rotation (Euler degrees) or scale, each
// bound by a path below the animated object ("Body/ArmL"; "" is the object itself).
//
//   {"type": "AnimationClip", "length": 0.5, "loop": false,
//    "tracks": [{"path": "Body/ArmR", "property": "Rotation", "interpolation": "Smooth",
//                "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.2, "value": [-100, 0, 0]}]}]}
//
// Rotation keys are Euler angles, interpolated per angle, so a track may turn through 360 degrees.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Asset.h"

enum class AnimatedProperty { Position, Rotation, Scale };
GAME_ENUM_NAMES(AnimatedProperty, Position, Rotation, Scale);
enum class KeyInterpolation { Linear, Smooth, Step };
GAME_ENUM_NAMES(KeyInterpolation, Linear, Smooth, Step);

struct VectorKey {
  float time = 0.f;
  glm::vec3 value{0.f};
  void Reflect(FieldVisitor& v) {
    Visit(v, "time", time, AtLeast(0));
    Visit(v, "value", value);
  }
};

struct AnimationTrack {
  std::string path;
  AnimatedProperty property = AnimatedProperty::Position;
  KeyInterpolation interpolation = KeyInterpolation::Linear;
  std::vector<VectorKey> keys;  // sorted by time (the loader sorts them)
  void Reflect(FieldVisitor& v) {
    Visit(v, "path", path);
    Visit(v, "property", property);
    Visit(v, "interpolation", interpolation);
    Visit(v, "keys", keys);
  }
  // Holds the first key's value before it and the last key's after it.
  glm::vec3 Sample(float t) const;
};

class AnimationClip : public DataAsset {
  GAME_DATA_ASSET(AnimationClip)

 public:
  float length = 0.f;  // seconds; 0 means the last key's time
  bool loop = false;
  std::vector<AnimationTrack> tracks;

  void Reflect(FieldVisitor& v) override {
    Visit(v, "length", length, AtLeast(0));
    Visit(v, "loop", loop);
    Visit(v, "tracks", tracks);
  }
  void OnLoaded() override;

  // Seconds, never 0 (a clip of one pose lasts a frame's worth so time still advances).
  float Duration() const { return length > 0.f ? length : 1.f / 30.f; }
  // A clip's time for a state at `normalizedTime` (wrapped when looping, held at the end when not).
  float TimeAt(float normalizedTime) const;
};
