// The tweens game code starts: `Tween::LocalMove(transform(), end, 0.5f).SetEase(Ease::Linear).OnComplete(...)`.
#pragma once
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/tween/Ease.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenRunner.h"

class Transform;

// Conventions: durations in seconds, angles in degrees, the default ease is OutQuad, one cycle, scaled
// time. The start value is read when the tween starts, so a tween toward the value already held is a
// plain delay that still completes on time. The target of a transform tween is the transform's
// GameObject: Kill(gameObject) and Kill(transform) stop it alike, and destroying the object ends it
// silently. Transform tweens act on local values unless named otherwise (Move, MoveX.., Jump, Rotate).
// Every function needs a TweenRunner (TweenRunner::Current()).
namespace Tween {
TweenHandle Move(Transform& t, const glm::vec3& end, float duration);
TweenHandle LocalMove(Transform& t, const glm::vec3& end, float duration);
// One axis only (0 x, 1 y, 2 z); the others stay free for other tweens or code to drive.
TweenHandle MoveX(Transform& t, float end, float duration);
TweenHandle MoveY(Transform& t, float end, float duration);
TweenHandle MoveZ(Transform& t, float end, float duration);
TweenHandle LocalMoveX(Transform& t, float end, float duration);
TweenHandle LocalMoveY(Transform& t, float end, float duration);
TweenHandle LocalMoveZ(Transform& t, float end, float duration);
// jumpCount arcs, each rising jumpPower above the straight line to end; ends exactly at end. The ease
// applies to the whole jump.
TweenHandle Jump(Transform& t, const glm::vec3& end, float jumpPower, int jumpCount, float duration);
TweenHandle LocalJump(Transform& t, const glm::vec3& end, float jumpPower, int jumpCount, float duration);
// To Euler angles: Fast turns the shortest way, FastBeyond360 through the whole Euler difference.
TweenHandle LocalRotate(Transform& t, const glm::vec3& eulerEnd, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle LocalRotate(Transform& t, const glm::quat& end, float duration);
TweenHandle Rotate(Transform& t, const glm::vec3& eulerEnd, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle Rotate(Transform& t, const glm::quat& end, float duration);
// Local scale.
TweenHandle Scale(Transform& t, float end, float duration);
TweenHandle Scale(Transform& t, const glm::vec3& end, float duration);
TweenHandle ScaleX(Transform& t, float end, float duration);
TweenHandle ScaleY(Transform& t, float end, float duration);
TweenHandle ScaleZ(Transform& t, float end, float duration);

// Shakes of the local position (strength in units per axis) and local rotation (degrees per axis):
// about vibrato moves a second, each turned from the opposite of the last by up to randomness degrees,
// shrinking to nothing with fadeOut; snapping rounds the position to whole units. They end exactly at
// the start value.
TweenHandle ShakePosition(Transform& t, float duration, float strength = 1.f, int vibrato = 10, float randomness = 90.f,
                          bool snapping = false, bool fadeOut = true);
TweenHandle ShakePosition(Transform& t, float duration, const glm::vec3& strength, int vibrato = 10,
                          float randomness = 90.f, bool snapping = false, bool fadeOut = true);
TweenHandle ShakeRotation(Transform& t, float duration, float strength = 90.f, int vibrato = 10, float randomness = 90.f,
                          bool fadeOut = true);
TweenHandle ShakeRotation(Transform& t, float duration, const glm::vec3& strength, int vibrato = 10,
                          float randomness = 90.f, bool fadeOut = true);

// A value behind a getter and a setter, bound to a target object (a Slider, a RectTransform): the tween
// ends silently when the target is destroyed and Kill(target) stops it. The getter is read once, when
// the tween starts; the setter runs on each pass. Captures up to 32 bytes are stored without allocating.
// A setter only sets: it must not kill or complete tweens (its own record would be cleared under it).
//   Tween::To(slider, [slider] { return slider->value; }, [slider](float v) { slider->SetValue(v); }, 1.f, 2.f);
//   Tween::Shake2D(rect, [rect] { return rect->anchoredPosition; },
//                  [rect](glm::vec2 p) { rect->anchoredPosition = p; }, 1.f, 10.f, 4, 90.f, false, true);
using Getter4 = SmallFunction<glm::vec4(), 32>;
using Setter4 = SmallFunction<void(const glm::vec4&), 32>;
TweenHandle Value(Object* target, int dims, Getter4 get, Setter4 set, const glm::vec4& end, float duration);
TweenHandle ShakeValue(Object* target, int dims, Getter4 get, Setter4 set, float duration, const glm::vec3& strength,
                       int vibrato, float randomness, bool snapping, bool fadeOut);

template <class G, class S>
TweenHandle To(Object* target, G getter, S setter, float end, float duration) {
  return Value(
      target, 1, [g = std::move(getter)]() mutable { return glm::vec4(g(), 0.f, 0.f, 0.f); },
      [s = std::move(setter)](const glm::vec4& v) mutable { s(v.x); }, glm::vec4(end, 0.f, 0.f, 0.f), duration);
}
template <class G, class S>
TweenHandle To(Object* target, G getter, S setter, const glm::vec2& end, float duration) {
  return Value(
      target, 2, [g = std::move(getter)]() mutable { return glm::vec4(glm::vec2(g()), 0.f, 0.f); },
      [s = std::move(setter)](const glm::vec4& v) mutable { s(glm::vec2(v)); }, glm::vec4(end, 0.f, 0.f), duration);
}
template <class G, class S>
TweenHandle To(Object* target, G getter, S setter, const glm::vec3& end, float duration) {
  return Value(
      target, 3, [g = std::move(getter)]() mutable { return glm::vec4(glm::vec3(g()), 0.f); },
      [s = std::move(setter)](const glm::vec4& v) mutable { s(glm::vec3(v)); }, glm::vec4(end, 0.f), duration);
}
// A shake of a 2D value (an anchored position), with the rules of ShakePosition.
template <class G, class S>
TweenHandle Shake2D(Object* target, G getter, S setter, float duration, const glm::vec2& strength, int vibrato = 10,
                    float randomness = 90.f, bool snapping = false, bool fadeOut = true) {
  return ShakeValue(
      target, 2, [g = std::move(getter)]() mutable { return glm::vec4(glm::vec2(g()), 0.f, 0.f); },
      [s = std::move(setter)](const glm::vec4& v) mutable { s(glm::vec2(v)); }, duration, glm::vec3(strength, 0.f),
      vibrato, randomness, snapping, fadeOut);
}
template <class G, class S>
TweenHandle Shake2D(Object* target, G getter, S setter, float duration, float strength = 100.f, int vibrato = 10,
                    float randomness = 90.f, bool snapping = false, bool fadeOut = true) {
  return Shake2D(target, std::move(getter), std::move(setter), duration, glm::vec2(strength), vibrato, randomness,
                 snapping, fadeOut);
}

// A plain float from `from` to `to`, reported to onUpdate on each pass; bound to target when given.
template <class F>
TweenHandle Float(float from, float to, float duration, F onUpdate, Object* target = nullptr);
// Nothing but time: completes after `seconds` (bind it to a target so its completion dies with it).
TweenHandle Delay(float seconds, Object* target = nullptr);

// Stops every tween of the target (completions dropped) or, with complete, ends each at its end value
// and runs its completion. Returns how many.
int Kill(Object* target, bool complete = false);
int Kill(Transform& t, bool complete = false);
int Kill(Transform* t, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(Object* target);
bool IsTweening(Transform& t);

TweenHandle FloatWith(float from, float to, float duration, Setter4 set, Object* target);
template <class F>
TweenHandle Float(float from, float to, float duration, F onUpdate, Object* target) {
  return FloatWith(from, to, duration, [f = std::move(onUpdate)](const glm::vec4& v) mutable { f(v.x); }, target);
}
}  // namespace Tween
