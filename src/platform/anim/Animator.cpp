// The animator's parameters, state machine, blend weights and pose blending.
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"

// Turns a controller's states and parameters into one blended pose on the object's parts. The
// accessors go through Ready(), which rebuilds parameters and starting state when the controller
// differs from the last one seen. Evaluate() advances normalized times, ends or starts a fade, has
// AddState() sum weighted samples into the bindings, then lets WritePose() fill up from the rest
// pose, write the transforms and clear the sums. Bind() must come before blending, because it
// builds the tables that blending indexes. The weights buffer is shared scratch and holds just the
// latest MotionWeights() result.
GAME_REGISTER_COMPONENT(Animator)

namespace {
std::vector<Animator*>& EnabledList() {
  // Sized for every character of a level at once, so an enemy woken in a fight does not grow it.
  static std::vector<Animator*> v = [] {
    std::vector<Animator*> list;
    list.reserve(256);
    return list;
  }();
  return v;
}

const char* ParamTypeName(AnimatorParameterType t) { return EnumNames<AnimatorParameterType>::Get()->NameOf(int(t)); }

// The frame in which a state's normalized time reaches the exit time; below 1 it recurs every loop.
bool ExitTimeReached(float prev, float cur, float exitTime) {
  // With exit time 0.75, a step from 1.7 to 1.8 gives a = 0.95 and b = 1.05; the floors differ, so
  // it fires in the second loop too. A step from 0.8 to 0.9 stays inside one loop and does not. An
  // exit time of 1 or more stays reached from then on, so other conditions may become true later.
  if (cur < exitTime) return false;
  if (exitTime >= 1.f) return true;
  const float a = prev - exitTime, b = cur - exitTime;
  return a < 0.f || std::floor(a) != std::floor(b);
}
}  // namespace

// ---- enable list ----

const std::vector<Animator*>& Animator::Enabled() { return EnabledList(); }

void Animator::OnEnable() {
  // enabledIndex doubles as the "is listed" flag, so a repeated enable cannot list the animator
  // twice.
  if (rt_.enabledIndex >= 0) return;
  rt_.enabledIndex = static_cast<int>(EnabledList().size());
  EnabledList().push_back(this);
}

void Animator::OnDisable() {
  if (rt_.enabledIndex < 0) return;
  auto& v = EnabledList();
  // Keeps the others in order: evaluation order is enable order.
  v.erase(v.begin() + rt_.enabledIndex);
  // Everything behind the gap moved down by one, so the stored indices must follow, or a later
  // OnDisable() would erase the wrong animator.
  for (size_t i = static_cast<size_t>(rt_.enabledIndex); i < v.size(); ++i) v[i]->rt_.enabledIndex = static_cast<int>(i);
  rt_.enabledIndex = -1;
}

// Takes the pointer out of the static list, which would otherwise outlive the object; if it is
// already disabled this does nothing.
Animator::~Animator() { OnDisable(); }

// ---- parameters ----

const AnimatorController* Animator::Ready() const {
  // Set up lazily on access, so the controller may be assigned at any moment and parameters set
  // before the first evaluation are kept. Const getters call this as well, which is why rt_ is
  // mutable.
  const AnimatorController* c = controller.Get();
  if (c != rt_.initializedFor) {
    rt_.initializedFor = c;
    // The old bindings stay in place here; Bind() still needs them to put the previous
    // controller's parts back to rest.
    rt_.bound = false;
    rt_.next = -1;
    rt_.current = -1;
    if (c) {
      rt_.params.clear();
      // Keeps the controller's order: conditions, blend trees and speed parameters index
      // rt_.params with positions resolved in the controller. For the same reason nothing may be
      // appended while a controller is set.
      for (const AnimatorParameter& p : c->parameters) {
        Param q;
        q.hash = p.nameHash;
        q.type = p.type;
        q.f = p.defaultFloat;
        q.i = p.defaultInt;
        // A trigger starts unset whatever its default says.
        q.b = p.type == AnimatorParameterType::Trigger ? false : p.defaultBool;
        rt_.params.push_back(q);
      }
    }
  }
  if (c && rt_.current < 0 && !c->states.empty()) {
    rt_.current = c->defaultStateIndex();
    rt_.currentTime = 0.f;
  }
  return c;
}

const Animator::Param* Animator::FindParam(int id) const {
  // The read path neither creates nor logs, so getters answer 0 or false for an unknown id.
  Ready();
  for (const Param& p : rt_.params)
    if (p.hash == id) return &p;
  return nullptr;
}

Animator::Param* Animator::FindParam(int id, AnimatorParameterType type, bool create) {
  const AnimatorController* c = Ready();
  for (Param& p : rt_.params)
    if (p.hash == id) {
      // A mismatch is logged but the parameter is still returned. Setting a trigger through
      // SetBool() is accepted silently. The warned list is shared with the missing-parameter
      // message below, so an id is reported once in total, not once per frame.
      if (p.type != type && !(type == AnimatorParameterType::Bool && p.type == AnimatorParameterType::Trigger) &&
          std::find(rt_.warned.begin(), rt_.warned.end(), id) == rt_.warned.end()) {
        rt_.warned.push_back(id);
        Log::Write("ANIM: %s: parameter %d is a %s, set as a %s; check the controller's parameter types",
                   gameObject().name.c_str(), id, ParamTypeName(p.type), ParamTypeName(type));
      }
      return &p;
    }
  // Only without a controller does an unknown id become a parameter. The returned pointer is good
  // until the next one is appended, so callers use it at once.
  if (!c && create) {
    Param p;
    p.hash = id;
    p.type = type;
    rt_.params.push_back(p);
    return &rt_.params.back();
  }
  if (c && std::find(rt_.warned.begin(), rt_.warned.end(), id) == rt_.warned.end()) {
    rt_.warned.push_back(id);
    Log::Write("ANIM: %s: the controller %s has no parameter with id %d; add it to its \"parameters\"",
               gameObject().name.c_str(), c->assetPath.c_str(), id);
  }
  return nullptr;
}

void Animator::SetFloat(int id, float value) {
  if (Param* p = FindParam(id, AnimatorParameterType::Float, true)) {
    p->f = value;
    // Clears the spring's speed, so a later damped call starts from rest instead of carrying on an
    // old motion.
    p->velocity = 0.f;
  }
}

void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
  Param* p = FindParam(id, AnimatorParameterType::Float, true);
  if (!p) return;
  if (dampTime <= 0.f) {
    p->f = value;
    p->velocity = 0.f;
    return;
  }
  // No time has passed, so value and velocity both stay as they are.
  if (deltaTime <= 0.f) return;
  p->f = Math::SmoothDamp(p->f, value, p->velocity, dampTime, deltaTime);
}

float Animator::GetFloat(int id) const {
  const Param* p = FindParam(id);
  return p ? (p->type == AnimatorParameterType::Int ? static_cast<float>(p->i) : p->f) : 0.f;
}

void Animator::SetInteger(int id, int value) {
  if (Param* p = FindParam(id, AnimatorParameterType::Int, true)) p->i = value;
}

int Animator::GetInteger(int id) const {
  const Param* p = FindParam(id);
  return p ? p->i : 0;
}

void Animator::SetBool(int id, bool value) {
  if (Param* p = FindParam(id, AnimatorParameterType::Bool, true)) p->b = value;
}

bool Animator::GetBool(int id) const {
  const Param* p = FindParam(id);
  return p && p->b;
}

void Animator::SetTrigger(int id) {
  if (Param* p = FindParam(id, AnimatorParameterType::Trigger, true)) p->b = true;
}

void Animator::ResetTrigger(int id) {
  if (Param* p = FindParam(id, AnimatorParameterType::Trigger, true)) p->b = false;
}

bool Animator::HasParameter(int id) const { return FindParam(id) != nullptr; }

// ---- states ----

void Animator::Play(int stateNameHash, float normalizedTime) {
  const AnimatorController* c = Ready();
  const int s = c ? c->FindState(stateNameHash) : -1;
  // An unknown state leaves the current one, and a running fade, untouched.
  if (s < 0) {
    Log::Write("ANIM: %s: Play: no state with id %d in %s", gameObject().name.c_str(), stateNameHash,
               c ? c->assetPath.c_str() : "(no controller)");
    return;
  }
  rt_.current = s;
  rt_.currentTime = normalizedTime;
  rt_.next = -1;
}

void Animator::CrossFade(int stateNameHash, float durationSeconds) {
  const AnimatorController* c = Ready();
  const int s = c ? c->FindState(stateNameHash) : -1;
  // Play() handles both cases: it logs an unknown state and jumps straight to a known one when
  // there is no time to fade.
  if (s < 0 || durationSeconds <= 0.f) {
    Play(stateNameHash);
    return;
  }
  // The current state stays the outgoing one. Calling this during a fade replaces the incoming
  // state and restarts the fade from zero.
  rt_.next = s;
  rt_.nextTime = 0.f;
  rt_.fadeTime = 0.f;
  rt_.fadeDuration = durationSeconds;
}

AnimatorStateInfo Animator::InfoFor(int state, float time) const {
  AnimatorStateInfo info;
  const AnimatorController* c = Ready();
  if (!c || state < 0 || state >= static_cast<int>(c->states.size())) return info;
  const AnimatorState& s = c->states[static_cast<size_t>(state)];
  info.shortNameHash = s.nameHash;
  info.normalizedTime = time;
  info.length = StateLength(*c, state);
  info.speed = StateSpeed(*c, state);
  // A blend tree reports the loop flag of its first child.
  const AnimationClip* clip = s.isBlendTree() ? s.blendTree.children.front().clip.Get() : s.clip.Get();
  info.loop = clip && clip->loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo() const {
  // Needed although InfoFor() calls it too: the arguments below are read before that call, and a
  // new controller would change them.
  Ready();
  return InfoFor(rt_.current, rt_.currentTime);
}

AnimatorStateInfo Animator::GetNextStateInfo() const {
  Ready();
  return rt_.next >= 0 ? InfoFor(rt_.next, rt_.nextTime) : AnimatorStateInfo{};
}

bool Animator::IsInTransition() const {
  Ready();
  return rt_.next >= 0;
}

// ---- binding ----

void Animator::Rebind() { rt_.bound = false; }

void Animator::Prepare() {
  const AnimatorController* c = Ready();
  if (c && !c->states.empty() && !rt_.bound) Bind(*c);
}

int Animator::BindingFor(Transform* t) {
  // One binding per part, however many clips and tracks move it, so their samples meet in the same
  // sums. The rest pose is read when the part is first met.
  for (size_t i = 0; i < rt_.bindings.size(); ++i)
    if (rt_.bindings[i].target.Get() == t) return static_cast<int>(i);
  Binding b;
  b.target.Set(t);
  b.restPos = t->localPosition();
  b.restRot = t->localRotation();
  b.restScale = t->localScale();
  rt_.bindings.push_back(b);
  return static_cast<int>(rt_.bindings.size() - 1);
}

void Animator::Bind(const AnimatorController& c) {
  // Parts go back to their rest pose before a new rest pose is taken.
  for (Binding& b : rt_.bindings)
    if (Transform* t = b.target.Get()) {
      // Only animated channels are restored, so a position set by other code survives when clips
      // merely rotate the part. Without this step a half-played pose would become the new rest
      // pose.
      if (b.channels & kPos) t->SetLocalPosition(b.restPos);
      if (b.channels & kRot) t->SetLocalRotation(b.restRot);
      if (b.channels & kScale) t->SetLocalScale(b.restScale);
    }
  rt_.bindings.clear();
  rt_.clips.clear();
  rt_.stateFirstMotion.clear();
  rt_.motionClip.clear();
  size_t widest = 1;
  // States that share a clip share its binding, so its paths are searched and missing parts logged
  // once. A missing clip also gets an entry, with no tracks, which keeps the motion indices
  // aligned.
  auto clipIndex = [&](const AssetRef<AnimationClip>& ref) -> int {
    const AnimationClip* clip = ref.Get();
    for (size_t i = 0; i < rt_.clips.size(); ++i)
      if (rt_.clips[i].clip.Get() == clip) return static_cast<int>(i);
    ClipBinding cb;
    cb.clip = ref;
    if (clip) {
      for (const AnimationTrack& tr : clip->tracks) {
        Transform* t = (tr.path.empty() || tr.path == ".") ? &transform() : transform().Find(tr.path);
        if (!t) {
          Log::Write("ANIM: %s: %s has no part \"%s\" below \"%s\"; that track does nothing (fix the path or the "
                     "model)",
                     c.assetPath.c_str(), clip->assetPath.c_str(), tr.path.c_str(), gameObject().name.c_str());
          // The -1 holds the track's place, since trackBinding runs parallel to the clip's tracks.
          cb.trackBinding.push_back(-1);
          continue;
        }
        const int bi = BindingFor(t);
        rt_.bindings[static_cast<size_t>(bi)].channels |= tr.property == AnimatedProperty::Position ? kPos
                                                         : tr.property == AnimatedProperty::Rotation ? kRot
                                                                                                     : kScale;
        cb.trackBinding.push_back(bi);
      }
    }
    rt_.clips.push_back(std::move(cb));
    return static_cast<int>(rt_.clips.size() - 1);
  };
  for (const AnimatorState& s : c.states) {
    // Start of this state's motions. A clip state, a tree of three children and another clip state
    // give 0, 1, 4 and, from the closing entry after the loop, 5; state i owns the range from
    // entry i up to entry i + 1.
    rt_.stateFirstMotion.push_back(static_cast<int>(rt_.motionClip.size()));
    if (s.isBlendTree()) {
      for (const BlendTreeChild& ch : s.blendTree.children) rt_.motionClip.push_back(clipIndex(ch.clip));
      widest = std::max(widest, s.blendTree.children.size());
    } else {
      rt_.motionClip.push_back(clipIndex(s.clip));
    }
  }
  rt_.stateFirstMotion.push_back(static_cast<int>(rt_.motionClip.size()));
  // Sized for the widest state, so that MotionWeights() never has to allocate.
  rt_.weights.assign(widest, 0.f);
  rt_.bound = true;
}

// ---- blending ----

void Animator::MotionWeights(const AnimatorController& c, int state) const {
  const AnimatorState& s = c.states[static_cast<size_t>(state)];
  std::vector<float>& w = rt_.weights;
  if (!s.isBlendTree()) {
    w[0] = 1.f;
    return;
  }
  const auto& ch = s.blendTree.children;
  const size_t n = ch.size();
  auto param = [&](int index) {
    // An unresolved parameter counts as 0.
    if (index < 0) return 0.f;
    const Param& p = rt_.params[static_cast<size_t>(index)];
    return p.type == AnimatorParameterType::Int ? static_cast<float>(p.i) : p.f;
  };
  std::fill(w.begin(), w.begin() + static_cast<long>(n), 0.f);
  if (s.blendTree.type == BlendTreeType::Simple1D) {
    const float x = param(s.blendTree.parameterIndex);
    int below = -1, above = -1;
    // Finds the nearest threshold on each side of x, so the children need not be sorted. With
    // thresholds 0, 2 and 6 and x = 3, below is 2, above is 6 and u = 0.25, giving weights 0.75
    // and 0.25.
    for (size_t i = 0; i < n; ++i) {
      const float t = ch[i].threshold;
      if (t <= x && (below < 0 || t > ch[static_cast<size_t>(below)].threshold)) below = static_cast<int>(i);
      if (t >= x && (above < 0 || t < ch[static_cast<size_t>(above)].threshold)) above = static_cast<int>(i);
    }
    // Outside the thresholds one side is empty and takes the other's child, so the end child plays
    // alone.
    if (below < 0) below = above;
    if (above < 0) above = below;
    const float t0 = ch[static_cast<size_t>(below)].threshold, t1 = ch[static_cast<size_t>(above)].threshold;
    if (below == above || t1 <= t0) {
      w[static_cast<size_t>(below)] = 1.f;
    } else {
      const float u = (x - t0) / (t1 - t0);
      w[static_cast<size_t>(below)] = 1.f - u;
      w[static_cast<size_t>(above)] = u;
    }
    return;
  }
  // Gradient band interpolation: each child's influence falls to zero on the way to every other child,
  // so at a child's own position that child alone plays.
  const glm::vec2 p(param(s.blendTree.parameterIndex), param(s.blendTree.parameterYIndex));
  float total = 0.f;
  for (size_t i = 0; i < n; ++i) {
    float h = 1.f;
    const glm::vec2 pi = ch[i].position;
    for (size_t j = 0; j < n && h > 0.f; ++j) {
      if (j == i) continue;
      const glm::vec2 d = ch[j].position - pi;
      const float len2 = glm::dot(d, d);
      // Two children at the same position have no direction between them, and the division below
      // would be by zero.
      if (len2 <= 1e-12f) continue;
      // The share left along the line to child j, of which the smallest counts. For children at
      // (0, 0) and (2, 0) and p = (0.5, 0), the first gets 1 - 1/4 = 0.75 and the second 1 - 3/4 =
      // 0.25.
      h = std::min(h, 1.f - glm::dot(p - pi, d) / len2);
    }
    w[i] = std::max(h, 0.f);
    total += w[i];
  }
  // With no influence left there is nothing to normalize, so the nearest child plays alone.
  if (total <= 1e-6f) {
    size_t nearest = 0;
    float best = 1e30f;
    for (size_t i = 0; i < n; ++i) {
      const glm::vec2 d = ch[i].position - p;
      if (glm::dot(d, d) < best) best = glm::dot(d, d), nearest = i;
    }
    w[nearest] = 1.f;
    return;
  }
  for (size_t i = 0; i < n; ++i) w[i] /= total;
}

float Animator::StateLength(const AnimatorController& c, int state) const {
  const AnimatorState& s = c.states[static_cast<size_t>(state)];
  if (!s.isBlendTree()) {
    const AnimationClip* clip = s.clip.Get();
    return clip ? clip->Duration() : 1.f;
  }
  MotionWeights(c, state);
  float len = 0.f;
  for (size_t i = 0; i < s.blendTree.children.size(); ++i) {
    const AnimationClip* clip = s.blendTree.children[i].clip.Get();
    // Children share one normalized time, so their lengths are averaged by weight. Clips of 1 s
    // and 0.5 s at equal weight and time scale 1 make a loop of 0.75 s; a missing clip counts as 1
    // s.
    len += rt_.weights[i] * (clip ? clip->Duration() : 1.f) / s.blendTree.children[i].timeScale;
  }
  // Evaluate() divides by this, so it must not reach 0.
  return len > 1e-4f ? len : 1e-4f;
}

float Animator::StateSpeed(const AnimatorController& c, int state) const {
  const AnimatorState& s = c.states[static_cast<size_t>(state)];
  float sp = s.speed;
  if (s.speedParameterIndex >= 0) sp *= rt_.params[static_cast<size_t>(s.speedParameterIndex)].f;
  return sp;
}

void Animator::AddState(const AnimatorController& c, int state, float weight, float normalizedTime) {
  if (weight <= 0.f) return;
  // Computed again here because StateLength() or the other state of a fade may have overwritten
  // the shared weights.
  MotionWeights(c, state);
  const int first = rt_.stateFirstMotion[static_cast<size_t>(state)];
  const int last = rt_.stateFirstMotion[static_cast<size_t>(state) + 1];
  for (int m = first; m < last; ++m) {
    const float w = weight * rt_.weights[static_cast<size_t>(m - first)];
    if (w <= 0.f) continue;
    const ClipBinding& cb = rt_.clips[static_cast<size_t>(rt_.motionClip[static_cast<size_t>(m)])];
    const AnimationClip* clip = cb.clip.Get();
    if (!clip) continue;
    // Motions of different length are sampled at the same phase, which keeps the children of a
    // blend tree in step.
    const float t = clip->TimeAt(normalizedTime);
    for (size_t k = 0; k < clip->tracks.size() && k < cb.trackBinding.size(); ++k) {
      const int bi = cb.trackBinding[k];
      if (bi < 0) continue;
      Binding& b = rt_.bindings[static_cast<size_t>(bi)];
      const AnimationTrack& tr = clip->tracks[k];
      const glm::vec3 v = tr.Sample(t);
      switch (tr.property) {
        case AnimatedProperty::Position:
          b.pos += v * w;
          b.wPos += w;
          break;
        case AnimatedProperty::Scale:
          b.scale += v * w;
          b.wScale += w;
          break;
        case AnimatedProperty::Rotation: {
          const glm::quat q = Math::Euler(v);
          glm::vec4 qv(q.x, q.y, q.z, q.w);
          // Sums of quaternions need one hemisphere: align with what is summed so far, else the rest pose.
          const glm::vec4 ref = b.wRot > 0.f ? b.rot : glm::vec4(b.restRot.x, b.restRot.y, b.restRot.z, b.restRot.w);
          // q and -q are the same rotation, but added together they would cancel out.
          if (glm::dot(qv, ref) < 0.f) qv = -qv;
          b.rot += qv * w;
          b.wRot += w;
          break;
        }
      }
    }
  }
}

void Animator::WritePose() {
  for (Binding& b : rt_.bindings) {
    Transform* t = b.target.Get();
    if (t) {
      if (b.channels & kPos) {
        // The rest pose fills whatever weight the clips left. A sample of 4 at weight 0.25 over a
        // rest value of 2 gives 1 + 2 * 0.75 = 2.5.
        const glm::vec3 p = b.pos + b.restPos * std::max(0.f, 1.f - b.wPos);
        if (p != t->localPosition()) t->SetLocalPosition(p);
      }
      if (b.channels & kScale) {
        const glm::vec3 s = b.scale + b.restScale * std::max(0.f, 1.f - b.wScale);
        if (s != t->localScale()) t->SetLocalScale(s);
      }
      if (b.channels & kRot) {
        glm::vec4 rest(b.restRot.x, b.restRot.y, b.restRot.z, b.restRot.w);
        if (b.wRot > 0.f && glm::dot(rest, b.rot) < 0.f) rest = -rest;
        glm::vec4 q = b.rot + rest * std::max(0.f, 1.f - b.wRot);
        const float len = glm::length(q);
        // The sum is not of unit length and must be normalized; if the parts cancelled out, the
        // rest rotation is used.
        const glm::quat r = len > 1e-6f ? glm::quat(q.w / len, q.x / len, q.y / len, q.z / len) : b.restRot;
        if (r != t->localRotation()) t->SetLocalRotation(r);
      }
    }
    // Cleared even when the part is gone, since AddState() only ever adds and the next evaluation
    // has to start from zero.
    b.pos = b.scale = glm::vec3(0.f);
    b.rot = glm::vec4(0.f);
    b.wPos = b.wRot = b.wScale = 0.f;
  }
}

// ---- the state machine ----

bool Animator::ConditionsHold(const AnimatorTransition& tr, float prevTime, float time) const {
  // The exit time and every condition must hold together; a transition without conditions depends
  // on its exit time alone.
  if (tr.hasExitTime && !ExitTimeReached(prevTime, time, tr.exitTime)) return false;
  for (const AnimatorCondition& cond : tr.conditions) {
    const Param& p = rt_.params[static_cast<size_t>(cond.parameterIndex)];
    const float value = p.type == AnimatorParameterType::Int ? static_cast<float>(p.i) : p.f;
    bool ok = false;
    switch (cond.mode) {
      case AnimatorConditionMode::If: ok = p.b; break;
      case AnimatorConditionMode::IfNot: ok = !p.b; break;
      case AnimatorConditionMode::Greater: ok = value > cond.threshold; break;
      case AnimatorConditionMode::Less: ok = value < cond.threshold; break;
      // Compares integers, with the threshold rounded to the nearest: 2.6 tests for 3.
      case AnimatorConditionMode::Equals: ok = p.i == static_cast<int>(std::lround(cond.threshold)); break;
      case AnimatorConditionMode::NotEqual: ok = p.i != static_cast<int>(std::lround(cond.threshold)); break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::Take(const AnimatorController& c, const AnimatorTransition& tr) {
  for (const AnimatorCondition& cond : tr.conditions) {
    Param& p = rt_.params[static_cast<size_t>(cond.parameterIndex)];
    // Only the triggers this transition tests are used up; others stay set for a later one.
    if (p.type == AnimatorParameterType::Trigger) p.b = false;
  }
  // A duration that is not fixed is a fraction of the outgoing state's loop: 0.25 of 0.8 s fades
  // for 0.2 s. It must be worked out before current changes.
  const float duration = tr.fixedDuration ? tr.duration : tr.duration * StateLength(c, rt_.current);
  if (duration <= 0.f) {
    rt_.current = tr.toIndex;
    rt_.currentTime = tr.offset;
    rt_.next = -1;
    return;
  }
  rt_.next = tr.toIndex;
  rt_.nextTime = tr.offset;
  rt_.fadeTime = 0.f;
  rt_.fadeDuration = duration;
}

void Animator::Evaluate(float deltaTime) {
  const AnimatorController* c = Ready();
  if (!c || c->states.empty() || rt_.current < 0) return;
  if (!rt_.bound) Bind(*c);
  const float dt = deltaTime * speed;

  float prev = rt_.currentTime;
  // Normalized time counts loops: 0.1 s of a 0.5 s state at speed 1 adds 0.2.
  rt_.currentTime += dt * StateSpeed(*c, rt_.current) / StateLength(*c, rt_.current);
  if (rt_.next >= 0) {
    const float nextPrev = rt_.nextTime;
    rt_.nextTime += dt * StateSpeed(*c, rt_.next) / StateLength(*c, rt_.next);
    rt_.fadeTime += dt;
    if (rt_.fadeTime >= rt_.fadeDuration) {
      rt_.current = rt_.next;
      rt_.currentTime = rt_.nextTime;
      // The exit-time test must compare two times of the same state, so prev switches to the
      // incoming state's earlier time.
      prev = nextPrev;
      rt_.next = -1;
    }
  }
  // Nothing is tested during a fade, so a trigger set meanwhile waits for its end. At most one
  // transition is taken per evaluation: any-state ones first, then the state's own, each in list
  // order.
  if (rt_.next < 0) {
    bool taken = false;
    for (const AnimatorTransition& tr : c->anyStateTransitions) {
      if (!tr.canTransitionToSelf && tr.toIndex == rt_.current) continue;
      if (ConditionsHold(tr, prev, rt_.currentTime)) {
        Take(*c, tr);
        taken = true;
        break;
      }
    }
    if (!taken)
      for (const AnimatorTransition& tr : c->states[static_cast<size_t>(rt_.current)].transitions)
        if (ConditionsHold(tr, prev, rt_.currentTime)) {
          Take(*c, tr);
          break;
        }
  }

  // A fade begun just now has fadeTime 0, so this frame still shows the outgoing state alone; an
  // instant change already shows the new one.
  const float blend = rt_.next >= 0 ? std::clamp(rt_.fadeTime / rt_.fadeDuration, 0.f, 1.f) : 0.f;
  AddState(*c, rt_.current, 1.f - blend, rt_.currentTime);
  if (rt_.next >= 0) AddState(*c, rt_.next, blend, rt_.nextTime);
  WritePose();
}
