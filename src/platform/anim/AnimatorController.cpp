// Name resolution and checks of a loaded controller.
#include "platform/anim/AnimatorController.h"

#include "platform/anim/AnimatorHash.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

// Turns the names in a loaded controller into hashes and indices, so that playback compares
// integers and needs no name lookups. OnLoaded() hashes parameters first, then all states, and
// only then resolves transitions, which may point to a state further down the list. Mistakes are
// reported through Problem() and loading goes on: a faulty transition is dropped, while other
// faulty entries stay with a fallback index or as they are.
GAME_REGISTER_DATA_ASSET(AnimatorController)

void AnimatorController::Problem(const std::string& where, const std::string& what) const {
  AssetDatabase* db = AssetDatabase::Current();
  // An error is filed under the asset's path, so without a database or a path it goes to the log.
  if (db && !assetPath.empty())
    db->AddError(assetPath, "", where, what);
  else
    Log::Write("ANIM: %s: %s: %s", assetPath.empty() ? "controller" : assetPath.c_str(), where.c_str(), what.c_str());
}

int AnimatorController::FindState(int nameHash) const {
  // The first match wins, so a later state with the same hash is not reachable by name. The -1 for
  // "not found" is what callers test.
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(int nameHash) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

void AnimatorController::ResolveTransitions(const std::string& from, std::vector<AnimatorTransition>& list) {
  std::vector<AnimatorTransition> kept;
  kept.reserve(list.size());
  for (size_t t = 0; t < list.size(); ++t) {
    AnimatorTransition& tr = list[t];
    // Uses the position in the list as loaded, so messages still point at the right entry after
    // earlier ones were dropped.
    const std::string where = from + ".transitions[" + std::to_string(t) + "]";
    tr.toIndex = FindState(AnimatorHash(tr.to));
    bool ok = true;
    if (tr.toIndex < 0) {
      Problem(where, "goes to \"" + tr.to + "\", which is not a state; name one of the states");
      ok = false;
    }
    if (tr.conditions.empty() && !tr.hasExitTime) {
      Problem(where, "has neither conditions nor an exit time, so it would never be taken; add one");
      ok = false;
    }
    // Goes on after a problem, so one load reports all the faulty conditions of a transition.
    for (AnimatorCondition& c : tr.conditions) {
      c.parameterIndex = FindParameter(AnimatorHash(c.parameter));
      if (c.parameterIndex < 0) {
        Problem(where, "tests \"" + c.parameter + "\", which is not a parameter; add it to \"parameters\"");
        ok = false;
        continue;
      }
      const AnimatorParameterType type = parameters[static_cast<size_t>(c.parameterIndex)].type;
      const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
      // If and IfNot read the flag, Greater and Less a number, Equals and NotEqual the integer
      // only. The animator reads those fields without checking the type again.
      const bool fits = (c.mode == AnimatorConditionMode::If || c.mode == AnimatorConditionMode::IfNot) ? flag
                        : (c.mode == AnimatorConditionMode::Greater || c.mode == AnimatorConditionMode::Less)
                            ? (type == AnimatorParameterType::Float || type == AnimatorParameterType::Int)
                            : type == AnimatorParameterType::Int;
      if (!fits) {
        Problem(where, "condition mode " + std::string(EnumNames<AnimatorConditionMode>::Get()->NameOf(int(c.mode))) +
                           " does not fit the " + EnumNames<AnimatorParameterType>::Get()->NameOf(int(type)) +
                           " parameter \"" + c.parameter + "\"");
        ok = false;
      }
    }
    // Only fully resolved transitions survive, which lets the animator use toIndex and
    // parameterIndex without range checks. Order is kept, because the first transition that holds
    // is the one taken.
    if (ok) kept.push_back(tr);
  }
  list = std::move(kept);
}

void AnimatorController::OnLoaded() {
  for (AnimatorParameter& p : parameters) p.nameHash = AnimatorHash(p.name);
  // Duplicates are reported but not removed; lookups find the earlier one.
  for (size_t i = 0; i < parameters.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (parameters[i].nameHash == parameters[j].nameHash)
        Problem("parameters[" + std::to_string(i) + "]", "\"" + parameters[i].name + "\" is declared twice");
  for (AnimatorState& s : states) s.nameHash = AnimatorHash(s.name);
  for (size_t i = 0; i < states.size(); ++i) {
    AnimatorState& s = states[i];
    const std::string where = "states[" + std::to_string(i) + "]";
    for (size_t j = 0; j < i; ++j)
      if (states[j].nameHash == s.nameHash) Problem(where, "\"" + s.name + "\" is a second state of that name");
    // Such a state stays in the list: it lasts 1 s per loop and adds nothing to the pose.
    if (!s.isBlendTree() && !s.clip) Problem(where, "\"" + s.name + "\" has neither a clip nor a blend tree");
    // -1 means no multiplier, so an unknown speedParameter leaves the state at its own speed.
    s.speedParameterIndex = s.speedParameter.empty() ? -1 : FindParameter(AnimatorHash(s.speedParameter));
    if (!s.speedParameter.empty() && s.speedParameterIndex < 0)
      Problem(where, "speedParameter \"" + s.speedParameter + "\" is not a parameter");
    BlendTree& bt = s.blendTree;
    if (s.isBlendTree()) {
      bt.parameterIndex = FindParameter(AnimatorHash(bt.parameter));
      // The index stays -1, which the animator reads as a parameter value of 0.
      if (bt.parameterIndex < 0) Problem(where + ".blendTree", "parameter \"" + bt.parameter + "\" is not a parameter");
      if (bt.type == BlendTreeType::FreeformCartesian2D) {
        bt.parameterYIndex = FindParameter(AnimatorHash(bt.parameterY));
        if (bt.parameterYIndex < 0)
          Problem(where + ".blendTree", "parameterY \"" + bt.parameterY + "\" is not a parameter");
      }
      for (size_t c = 0; c < bt.children.size(); ++c)
        if (!bt.children[c].clip) Problem(where + ".blendTree.children[" + std::to_string(c) + "]", "has no clip");
    }
  }
  for (size_t i = 0; i < states.size(); ++i) ResolveTransitions("states[" + std::to_string(i) + "]", states[i].transitions);
  ResolveTransitions("anyStateTransitions", anyStateTransitions);
  // Index 0 is also the result when defaultState is empty. With no states it points at nothing, so
  // the animator checks for an empty list before using it.
  defaultIndex_ = 0;
  if (!defaultState.empty()) {
    defaultIndex_ = FindState(AnimatorHash(defaultState));
    if (defaultIndex_ < 0) {
      Problem("defaultState", "\"" + defaultState + "\" is not a state; the first state is used");
      defaultIndex_ = 0;
    }
  }
  if (states.empty()) Problem("states", "the controller has no state; add at least one");
}
