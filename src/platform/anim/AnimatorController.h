// An animator's state machine as data: parameters, states that play a clip or a 1D/2D blend of clips, and
// transitions on parameter conditions (also from any state), with exit times and cross-fades.
//
//   {"type": "AnimatorController",
//    "parameters": [{"name": "Speed", "type": "Float"}, {"name": "Die", "type": "Trigger"}],
//    "defaultState": "Run",
//    "states": [
//      {"name": "Run", "blendTree": {"type": "FreeformCartesian2D", "parameter": "Side", "parameterY": "Speed",
//                                    "children": [{"clip": "anim/Idle.json", "position": [0, 0]}, ...]},
//       "transitions": [{"to": "Strike", "conditions": [{"parameter": "Attack", "mode": "If"}], "duration": 0.05}]},
//      {"name": "Strike", "clip": "anim/Strike.json",
//       "transitions": [{"to": "Run", "hasExitTime": true, "exitTime": 0.9, "duration": 0.1}]},
//      {"name": "Die", "clip": "anim/Die.json"}],
//    "anyStateTransitions": [{"to": "Die", "conditions": [{"parameter": "Die", "mode": "If"}],
//                             "canTransitionToSelf": false}]}
//
// Rules the Animator follows:
// - Any-state transitions are checked before the current state's, each list in order; the first whose
//   conditions all hold (and whose exit time has come, when it has one) is taken.
// - Taking a transition consumes the triggers its conditions name; other triggers stay set.
// - A cross-fade is not interrupted: transitions are checked again once it has finished.
// - A transition needs a condition or an exit time; one with neither is dropped when loading.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Asset.h"

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
GAME_ENUM_NAMES(AnimatorParameterType, Float, Int, Bool, Trigger);
// If / IfNot test a bool or trigger; Greater / Less a float or int; Equals / NotEqual an int.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
GAME_ENUM_NAMES(AnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual);
enum class BlendTreeType { Simple1D, FreeformCartesian2D };
GAME_ENUM_NAMES(BlendTreeType, Simple1D, FreeformCartesian2D);

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.f;
  int defaultInt = 0;
  bool defaultBool = false;
  int nameHash = 0;  // filled when loaded
  void Reflect(FieldVisitor& v) {
    Visit(v, "name", name);
    Visit(v, "type", type);
    Visit(v, "defaultFloat", defaultFloat);
    Visit(v, "defaultInt", defaultInt);
    Visit(v, "defaultBool", defaultBool);
  }
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.f;
  int parameterIndex = -1;  // resolved when loaded
  void Reflect(FieldVisitor& v) {
    Visit(v, "parameter", parameter);
    Visit(v, "mode", mode);
    Visit(v, "threshold", threshold);
  }
};

struct AnimatorTransition {
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 0.75f;      // normalized time of the source state
  float duration = 0.1f;       // cross-fade, in seconds (fixedDuration) or in source-state lengths
  bool fixedDuration = true;
  float offset = 0.f;          // normalized time the destination starts at
  bool canTransitionToSelf = true;  // any-state transitions only
  int toIndex = -1;            // resolved when loaded
  void Reflect(FieldVisitor& v) {
    Visit(v, "to", to);
    Visit(v, "conditions", conditions);
    Visit(v, "hasExitTime", hasExitTime);
    Visit(v, "exitTime", exitTime, AtLeast(0));
    Visit(v, "duration", duration, AtLeast(0));
    Visit(v, "fixedDuration", fixedDuration);
    Visit(v, "offset", offset, Range(0, 1));
    Visit(v, "canTransitionToSelf", canTransitionToSelf);
  }
};

struct BlendTreeChild {
  AssetRef<AnimationClip> clip;
  float threshold = 0.f;      // 1D
  glm::vec2 position{0.f};    // 2D
  float timeScale = 1.f;
  void Reflect(FieldVisitor& v) {
    Visit(v, "clip", clip);
    Visit(v, "threshold", threshold);
    Visit(v, "position", position);
    Visit(v, "timeScale", timeScale, Range(0.01, 100));
  }
};

struct BlendTree {
  BlendTreeType type = BlendTreeType::Simple1D;
  std::string parameter;   // 1D, and x of 2D
  std::string parameterY;  // y of 2D
  std::vector<BlendTreeChild> children;
  int parameterIndex = -1, parameterYIndex = -1;  // resolved when loaded
  void Reflect(FieldVisitor& v) {
    Visit(v, "type", type);
    Visit(v, "parameter", parameter);
    Visit(v, "parameterY", parameterY);
    Visit(v, "children", children);
  }
};

struct AnimatorState {
  std::string name;
  AssetRef<AnimationClip> clip;  // used when the blend tree has no children
  BlendTree blendTree;
  float speed = 1.f;
  std::string speedParameter;  // a float multiplying speed, when named
  std::vector<AnimatorTransition> transitions;
  int nameHash = 0, speedParameterIndex = -1;  // filled when loaded
  void Reflect(FieldVisitor& v) {
    Visit(v, "name", name);
    Visit(v, "clip", clip);
    Visit(v, "blendTree", blendTree);
    Visit(v, "speed", speed, Range(-100, 100));
    Visit(v, "speedParameter", speedParameter);
    Visit(v, "transitions", transitions);
  }
  bool isBlendTree() const { return !blendTree.children.empty(); }
};

class AnimatorController : public DataAsset {
  GAME_DATA_ASSET(AnimatorController)

 public:
  std::vector<AnimatorParameter> parameters;
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyStateTransitions;

  void Reflect(FieldVisitor& v) override {
    Visit(v, "parameters", parameters);
    Visit(v, "defaultState", defaultState);
    Visit(v, "states", states);
    Visit(v, "anyStateTransitions", anyStateTransitions);
  }
  // Resolves names to indices and hashes; bad names are reported and their transitions dropped. Call it
  // after building a controller in code, too.
  void OnLoaded() override;

  int defaultStateIndex() const { return defaultIndex_; }
  int FindState(int nameHash) const;
  int FindParameter(int nameHash) const;

 private:
  void Problem(const std::string& where, const std::string& what) const;
  void ResolveTransitions(const std::string& from, std::vector<AnimatorTransition>& list);
  int defaultIndex_ = 0;
};
