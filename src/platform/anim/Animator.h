// Plays an AnimatorController on the object's parts: parameters by hashed id (float, set at once or damped;
// int; bool; trigger), states and cross-fades, and the blended pose written to the parts' local transforms.
//
// Evaluation: AnimatorSystem evaluates every enabled Animator once per frame in the frame loop's
// OnLateFrame phase, i.e. after Update, the tweens and LateUpdate, and before rendering. Parameters set
// during Update are therefore seen in the same frame.
//
// Parts are found by each clip track's path below this object, once, on the first evaluation (Rebind()
// repeats it), or earlier through Prepare(). Every property a clip of the controller animates is written every frame: where the playing
// states do not key it, it returns to its pose at binding time.
//
// Parameters: with a controller, only its parameters exist (setting another logs once); without one, any
// id set becomes a parameter of the type it was set with, so code can run and be tested without data.
// State and parameters are kept while the object is inactive.
#pragma once
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorHash.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

struct AnimatorStateInfo {
  int shortNameHash = 0;
  float normalizedTime = 0.f;  // whole loops plus the fraction of the current one
  float length = 0.f;          // seconds of one loop at speed 1
  float speed = 1.f;
  bool loop = false;
  bool IsName(std::string_view name) const { return AnimatorHash(name) == shortNameHash; }
};

class Animator : public Component {
  GAME_COMPONENT(Animator)

 public:
  AssetRef<AnimatorController> controller;
  float speed = 1.f;

  void Reflect(FieldVisitor& v) override {
    Visit(v, "controller", controller);
    Visit(v, "speed", speed, Range(0, 100));
  }

  static constexpr int StringToHash(std::string_view name) { return AnimatorHash(name); }

  void SetFloat(int id, float value);
  // Moves the parameter toward value as a critically damped spring with damping time dampTime, over
  // deltaTime; it never passes the value. Called once per frame with the frame time.
  void SetFloat(int id, float value, float dampTime, float deltaTime);
  float GetFloat(int id) const;
  void SetInteger(int id, int value);
  int GetInteger(int id) const;
  void SetBool(int id, bool value);
  // For a trigger: whether it is set.
  bool GetBool(int id) const;
  // A trigger stays set until a transition that tests it is taken (or it is reset).
  void SetTrigger(int id);
  void ResetTrigger(int id);
  bool HasParameter(int id) const;

  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }

  // Jumps to a state (no cross-fade), at a normalized time.
  void Play(int stateNameHash, float normalizedTime = 0.f);
  // Cross-fades into a state over durationSeconds.
  void CrossFade(int stateNameHash, float durationSeconds);
  AnimatorStateInfo GetCurrentStateInfo() const;
  // The state being faded into; empty (hash 0) when not in a transition.
  AnimatorStateInfo GetNextStateInfo() const;
  bool IsInTransition() const;

  void SetController(AnimatorController* c) { controller.Set(c); }
  // Finds the parts again and takes their current pose as the rest pose.
  void Rebind();
  // Sets up the controller's parameters and binds the parts now, as they stand, instead of at the first
  // evaluation, which then allocates nothing. For an animator that first plays in the middle of a fight
  // (an enemy's body, hidden until it wakes): call it while the level is prepared. Without a controller it
  // does nothing.
  void Prepare();

  // Advances the state machine by deltaTime (times speed) and writes the pose. AnimatorSystem calls it.
  void Evaluate(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;
  ~Animator() override;

  // Enabled animators on active objects, in the order they were enabled.
  static const std::vector<Animator*>& Enabled();

 private:
  struct Param {
    int hash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float f = 0.f;
    int i = 0;
    bool b = false;
    float velocity = 0.f;  // of a damped float
  };
  enum : uint8_t { kPos = 1, kRot = 2, kScale = 4 };
  struct Binding {
    Ref<Transform> target;
    glm::vec3 restPos{0.f}, restScale{1.f};
    glm::quat restRot{1.f, 0.f, 0.f, 0.f};
    uint8_t channels = 0;
    glm::vec3 pos{0.f}, scale{0.f};
    glm::vec4 rot{0.f};
    float wPos = 0.f, wRot = 0.f, wScale = 0.f;
  };
  struct ClipBinding {
    AssetRef<AnimationClip> clip;
    std::vector<int> trackBinding;  // binding index per track, -1 when its part is missing
  };
  // Everything that is not a serialized setting; a copy (Instantiate) starts afresh.
  struct Runtime {
    const AnimatorController* initializedFor = nullptr;
    std::vector<Param> params;
    std::vector<int> warned;  // parameter ids already reported missing
    bool bound = false;
    std::vector<Binding> bindings;
    std::vector<ClipBinding> clips;
    std::vector<int> stateFirstMotion;  // per state, into motionClip; size states + 1
    std::vector<int> motionClip;        // clip binding per motion (a state's clip or its blend children)
    std::vector<float> weights;         // scratch, one per motion of the largest state
    int current = -1, next = -1;
    float currentTime = 0.f, nextTime = 0.f;  // normalized
    float fadeTime = 0.f, fadeDuration = 0.f;
    int enabledIndex = -1;
    Runtime() = default;
    Runtime(const Runtime&) {}
    Runtime& operator=(const Runtime&) { return *this; }
  };

  const AnimatorController* Ready() const;  // the controller, with parameters and state set up for it
  Param* FindParam(int id, AnimatorParameterType type, bool create);
  const Param* FindParam(int id) const;
  void Bind(const AnimatorController& c);
  int BindingFor(Transform* t);
  void MotionWeights(const AnimatorController& c, int state) const;
  float StateLength(const AnimatorController& c, int state) const;
  float StateSpeed(const AnimatorController& c, int state) const;
  bool ConditionsHold(const AnimatorTransition& tr, float prevTime, float time) const;
  void Take(const AnimatorController& c, const AnimatorTransition& tr);
  void AddState(const AnimatorController& c, int state, float weight, float normalizedTime);
  void WritePose();
  AnimatorStateInfo InfoFor(int state, float time) const;

  mutable Runtime rt_;
};
