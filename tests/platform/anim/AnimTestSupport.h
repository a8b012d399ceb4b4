// Small rigs for the animator tests: a model with named parts, clips and controllers built in code.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/app/World.h"
#include "platform/core/Log.h"

namespace animtest {

// A model: root (with the Animator) > Body > ArmR, Head; evaluated by an AnimatorSystem in the world.
struct Rig {
  // Holds the objects that the raw pointers below refer to, so those are valid only while the rig
  // lives.
  World world;
  GameObject* root = nullptr;
  Animator* animator = nullptr;
  Transform* body = nullptr;
  Transform* arm = nullptr;
  Transform* head = nullptr;

  // A null controller is allowed and gives an animator without declared parameters. The rig does
  // not own the controller; tests declare it before the rig so that it is destroyed later.
  explicit Rig(AnimatorController* controller) {
    world.AddService(std::make_unique<AnimatorSystem>());
    root = world.scene().CreateGameObject("Model");
    GameObject* b = world.scene().CreateGameObject("Body", &root->transform());
    b->transform().SetLocalPosition({0, 1, 0});
    body = &b->transform();
    arm = &world.scene().CreateGameObject("ArmR", body)->transform();
    arm->SetLocalPosition({0.5f, 0.4f, 0});
    head = &world.scene().CreateGameObject("Head", body)->transform();
    animator = root->AddComponent<Animator>();
    animator->SetController(controller);
  }
  // At the default step 60 frames are one second, so 40 frames outlast a 0.5 s clip.
  void Frames(int n, float dt = 1.f / 60.f) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
};

// The caller owns the clip and must keep it alive as long as a controller's states point to it.
// OnLoaded runs last, once the fields are filled.
inline std::unique_ptr<AnimationClip> Clip(std::vector<AnimationTrack> tracks, float length, bool loop = false) {
  auto c = std::make_unique<AnimationClip>();
  c->tracks = std::move(tracks);
  c->length = length;
  c->loop = loop;
  c->assetPath = "test clip";
  c->OnLoaded();
  return c;
}

// The path starts below the animator's own object, as in "Body/ArmR" for Rig.
inline AnimationTrack Track(std::string path, AnimatedProperty p, std::vector<VectorKey> keys,
                            KeyInterpolation i = KeyInterpolation::Linear) {
  AnimationTrack t;
  t.path = std::move(path);
  t.property = p;
  t.keys = std::move(keys);
  t.interpolation = i;
  return t;
}

inline AnimatorParameter Param(std::string name, AnimatorParameterType type) {
  AnimatorParameter p;
  p.name = std::move(name);
  p.type = type;
  return p;
}

inline AnimatorState State(std::string name, AnimationClip* clip) {
  AnimatorState s;
  s.name = std::move(name);
  s.clip.Set(clip);
  return s;
}

// The default mode suits bools and triggers; the threshold matters for modes such as Greater and
// Less.
inline AnimatorCondition When(std::string parameter, AnimatorConditionMode mode = AnimatorConditionMode::If,
                              float threshold = 0.f) {
  AnimatorCondition c;
  c.parameter = std::move(parameter);
  c.mode = mode;
  c.threshold = threshold;
  return c;
}

// All listed conditions must hold together; alternatives need separate transitions.
inline AnimatorTransition To(std::string to, std::vector<AnimatorCondition> conditions, float duration = 0.f) {
  AnimatorTransition t;
  t.to = std::move(to);
  t.conditions = std::move(conditions);
  t.duration = duration;
  return t;
}

// Has no conditions, so time alone triggers it. exitTime is a fraction of the clip: 1 on a 0.5 s
// clip means after 0.5 s.
inline AnimatorTransition AtExit(std::string to, float exitTime, float duration = 0.f) {
  AnimatorTransition t;
  t.to = std::move(to);
  t.hasExitTime = true;
  t.exitTime = exitTime;
  t.duration = duration;
  return t;
}

// Silences the log for its lifetime but still collects the lines through a sink. The sink captures
// this, so the object must stay where it was created.
struct QuietLog {
  std::vector<std::string> lines;
  int id;
  QuietLog() {
    Log::SetQuiet(true);
    id = Log::AddSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  ~QuietLog() {
    // Unregistered while lines still exists, since members die after the destructor body.
    Log::RemoveSink(id);
    Log::SetQuiet(false);
  }
};

}  // namespace animtest
