// Starting tweens: each function fills one pooled record of the current runner.
#include "platform/tween/Tween.h"

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace Tween {
namespace {
// For the functions that start a tween, which cannot work without a runner. Kill, KillAll and
// IsTweening ask for the current runner themselves, because having none is a normal answer there.
TweenRunner& Runner() {
  TweenRunner* r = TweenRunner::Current();
  GAME_ASSERT(r != nullptr, "a tween was started but no TweenRunner exists (add one to the frame loop)");
  return *r;
}

// Common start of the transform tweens. The GameObject goes in as the target, which is what Kill
// and IsTweening look up, and the Transform goes in separately as the thing to drive. Create
// receives h by reference; the caller then fills in the fields its kind needs and returns h, while
// the record reference stays inside this file.
TweenRecord& Make(TweenKind kind, Transform& t, float duration, TweenHandle& h) {
  return Runner().Create(kind, &t.gameObject(), &t, duration, h);
}

// For kinds whose end is a whole vector; w is unused padding, set to 0.
TweenHandle Vector(TweenKind kind, Transform& t, const glm::vec3& end, float duration) {
  TweenHandle h;
  Make(kind, t, duration, h).to = glm::vec4(end, 0.f);
  return h;
}

// The end value sits in to.x whichever axis is driven, and axis alone tells which component it is
// meant for: MoveY(t, 5, 1) stores axis 1 and to.x 5, not to.y.
TweenHandle Axis(TweenKind kind, Transform& t, int axis, float end, float duration) {
  TweenHandle h;
  TweenRecord& r = Make(kind, t, duration, h);
  r.axis = axis;
  r.to.x = end;
  return h;
}

TweenHandle JumpOf(TweenKind kind, Transform& t, const glm::vec3& end, float power, int count, float duration) {
  TweenHandle h;
  TweenRecord& r = Make(kind, t, duration, h);
  r.to = glm::vec4(end, 0.f);
  r.jumpPower = power;
  // A negative count is stored as 0; 0 itself is let through, so code that divides by the count
  // has to allow for it.
  r.jumpCount = count < 0 ? 0 : count;
  return h;
}

// The angles are stored as given, in degrees, and not turned into a quaternion here: a quaternion
// cannot tell 370 degrees from 10, and the whole difference matters to FastBeyond360.
TweenHandle RotationOf(TweenKind kind, Transform& t, const glm::vec3& euler, float duration, RotateMode mode) {
  TweenHandle h;
  TweenRecord& r = Make(kind, t, duration, h);
  r.to = glm::vec4(euler, 0.f);
  r.rotateMode = mode;
  return h;
}

TweenHandle RotationOf(TweenKind kind, Transform& t, const glm::quat& end, float duration) {
  TweenHandle h;
  TweenRecord& r = Make(kind, t, duration, h);
  // Scaled to unit length because only a unit quaternion is a pure rotation, and callers may pass
  // one that has drifted.
  r.qTo = glm::normalize(end);
  // Marks qTo as the end in place of the Euler angles in to; rotateMode is left alone, as it
  // applies to Euler ends.
  r.toIsQuat = true;
  return h;
}

// Fills the fields shared by the position, rotation and value shakes. No end value is set, since a
// shake returns to where it started.
void ShakeSettings(TweenRecord& r, const glm::vec3& strength, int vibrato, float randomness, bool snapping,
                   bool fadeOut) {
  r.strength = strength;
  // At least one move a second, so 0 or a negative vibrato becomes 1 and the rate can be divided
  // by.
  r.vibrato = vibrato < 1 ? 1 : vibrato;
  r.randomness = randomness;
  r.snapping = snapping;
  r.fadeOut = fadeOut;
}
}  // namespace

TweenHandle Move(Transform& t, const glm::vec3& end, float duration) { return Vector(TweenKind::Move, t, end, duration); }
TweenHandle LocalMove(Transform& t, const glm::vec3& end, float duration) {
  return Vector(TweenKind::LocalMove, t, end, duration);
}
TweenHandle MoveX(Transform& t, float end, float duration) { return Axis(TweenKind::MoveAxis, t, 0, end, duration); }
TweenHandle MoveY(Transform& t, float end, float duration) { return Axis(TweenKind::MoveAxis, t, 1, end, duration); }
TweenHandle MoveZ(Transform& t, float end, float duration) { return Axis(TweenKind::MoveAxis, t, 2, end, duration); }
TweenHandle LocalMoveX(Transform& t, float end, float duration) {
  return Axis(TweenKind::LocalMoveAxis, t, 0, end, duration);
}
TweenHandle LocalMoveY(Transform& t, float end, float duration) {
  return Axis(TweenKind::LocalMoveAxis, t, 1, end, duration);
}
TweenHandle LocalMoveZ(Transform& t, float end, float duration) {
  return Axis(TweenKind::LocalMoveAxis, t, 2, end, duration);
}

TweenHandle Jump(Transform& t, const glm::vec3& end, float jumpPower, int jumpCount, float duration) {
  return JumpOf(TweenKind::Jump, t, end, jumpPower, jumpCount, duration);
}
TweenHandle LocalJump(Transform& t, const glm::vec3& end, float jumpPower, int jumpCount, float duration) {
  return JumpOf(TweenKind::LocalJump, t, end, jumpPower, jumpCount, duration);
}

TweenHandle LocalRotate(Transform& t, const glm::vec3& eulerEnd, float duration, RotateMode mode) {
  return RotationOf(TweenKind::LocalRotate, t, eulerEnd, duration, mode);
}
TweenHandle LocalRotate(Transform& t, const glm::quat& end, float duration) {
  return RotationOf(TweenKind::LocalRotate, t, end, duration);
}
TweenHandle Rotate(Transform& t, const glm::vec3& eulerEnd, float duration, RotateMode mode) {
  return RotationOf(TweenKind::Rotate, t, eulerEnd, duration, mode);
}
TweenHandle Rotate(Transform& t, const glm::quat& end, float duration) {
  return RotationOf(TweenKind::Rotate, t, end, duration);
}

// One number scales the three axes alike: 2 becomes (2, 2, 2).
TweenHandle Scale(Transform& t, float end, float duration) {
  return Vector(TweenKind::Scale, t, glm::vec3(end), duration);
}
TweenHandle Scale(Transform& t, const glm::vec3& end, float duration) {
  return Vector(TweenKind::Scale, t, end, duration);
}
TweenHandle ScaleX(Transform& t, float end, float duration) { return Axis(TweenKind::ScaleAxis, t, 0, end, duration); }
TweenHandle ScaleY(Transform& t, float end, float duration) { return Axis(TweenKind::ScaleAxis, t, 1, end, duration); }
TweenHandle ScaleZ(Transform& t, float end, float duration) { return Axis(TweenKind::ScaleAxis, t, 2, end, duration); }

// The single strength applies to x, y and z alike, so this form also moves the object in depth;
// pass a vector with z = 0 to keep it in its plane.
TweenHandle ShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness, bool snapping,
                          bool fadeOut) {
  return ShakePosition(t, duration, glm::vec3(strength), vibrato, randomness, snapping, fadeOut);
}
TweenHandle ShakePosition(Transform& t, float duration, const glm::vec3& strength, int vibrato, float randomness,
                          bool snapping, bool fadeOut) {
  TweenHandle h;
  ShakeSettings(Make(TweenKind::ShakePosition, t, duration, h), strength, vibrato, randomness, snapping, fadeOut);
  return h;
}
TweenHandle ShakeRotation(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  return ShakeRotation(t, duration, glm::vec3(strength), vibrato, randomness, fadeOut);
}
TweenHandle ShakeRotation(Transform& t, float duration, const glm::vec3& strength, int vibrato, float randomness,
                          bool fadeOut) {
  TweenHandle h;
  // Snapping is fixed to false, as rounding to whole units is offered for positions only.
  ShakeSettings(Make(TweenKind::ShakeRotation, t, duration, h), strength, vibrato, randomness, false, fadeOut);
  return h;
}

// Base of the To overloads, which wrap typed getters and setters into vec4 ones. The Transform is
// null because the value is reached only through get and set; target just ties the tween to an
// object's life. dims is the number of leading components in use, 1 to 3 from To.
TweenHandle Value(Object* target, int dims, Getter4 get, Setter4 set, const glm::vec4& end, float duration) {
  GAME_ASSERT(get && set, "Tween::To needs a getter and a setter");
  TweenHandle h;
  TweenRecord& r = Runner().Create(TweenKind::Value, target, nullptr, duration, h);
  r.dims = dims;
  // Both callables are move-only, so they have to be moved into the record; get and set are empty
  // afterwards.
  r.get = std::move(get);
  r.set = std::move(set);
  r.to = end;
  return h;
}

TweenHandle ShakeValue(Object* target, int dims, Getter4 get, Setter4 set, float duration, const glm::vec3& strength,
                       int vibrato, float randomness, bool snapping, bool fadeOut) {
  GAME_ASSERT(get && set, "Tween::Shake2D needs a getter and a setter");
  TweenHandle h;
  TweenRecord& r = Runner().Create(TweenKind::ShakeValue, target, nullptr, duration, h);
  r.dims = dims;
  r.get = std::move(get);
  r.set = std::move(set);
  // With two components z is forced to 0, so a strength given in z cannot leak into a 2D shake.
  ShakeSettings(r, dims == 2 ? glm::vec3(strength.x, strength.y, 0.f) : strength, vibrato, randomness, snapping,
                fadeOut);
  return h;
}

// Base of Float. There is no getter: the start is known now and written straight to from.x, and
// the setter gets the current value in x.
TweenHandle FloatWith(float from, float to, float duration, Setter4 set, Object* target) {
  GAME_ASSERT(set, "Tween::Float needs an update action");
  TweenHandle h;
  TweenRecord& r = Runner().Create(TweenKind::Virtual, target, nullptr, duration, h);
  r.dims = 1;
  r.from.x = from;
  r.to.x = to;
  r.set = std::move(set);
  return h;
}

// No value, getter or setter is filled in; the record's duration alone carries the wait.
TweenHandle Delay(float seconds, Object* target) {
  TweenHandle h;
  Runner().Create(TweenKind::Delay, target, nullptr, seconds, h);
  return h;
}

// Without a runner there are no tweens to stop, so the answer is 0 and not an assertion; teardown
// code may call this after the runner is gone.
int Kill(Object* target, bool complete) {
  TweenRunner* r = TweenRunner::Current();
  return r ? r->Kill(target, complete) : 0;
}
// Has to name the same object that Make passed as the target, or the transform's tweens would not
// be found. This also stops tweens started on the GameObject by other means, such as To.
int Kill(Transform& t, bool complete) { return Kill(&t.gameObject(), complete); }
// A null transform counts as having no tweens, so callers need not check an optional reference
// first.
int Kill(Transform* t, bool complete) { return t ? Kill(&t->gameObject(), complete) : 0; }
int KillAll(bool complete) {
  TweenRunner* r = TweenRunner::Current();
  return r ? r->KillAll(complete) : 0;
}
bool IsTweening(Object* target) {
  TweenRunner* r = TweenRunner::Current();
  return r && r->IsTweening(target);
}
// Asks about the whole GameObject, so a tween of any kind bound to it counts, not just one that
// moves this transform.
bool IsTweening(Transform& t) { return IsTweening(&t.gameObject()); }
}  // namespace Tween
