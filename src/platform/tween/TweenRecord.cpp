// Start values and per-kind evaluation of a tween.
#include "platform/tween/TweenRecord.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace {
// Exact at both ends: a + (b - a) * 1 can miss b by an ulp, and a tween must end on its value.
float Mix(float a, float b, float e) {
  if (e == 1.f) return b;
  if (e == 0.f) return a;
  return a + (b - a) * e;
}
glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float e) {
  return {Mix(a.x, b.x, e), Mix(a.y, b.y, e), Mix(a.z, b.z, e)};
}
glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float e) {
  return {Mix(a.x, b.x, e), Mix(a.y, b.y, e), Mix(a.z, b.z, e), Mix(a.w, b.w, e)};
}
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float e) {
  if (e == 1.f) return b;
  if (e == 0.f) return a;
  return glm::slerp(a, b, e);  // takes the shorter arc
}
glm::vec3 Snap(glm::vec3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

// xorshift64*: a private stream, so shakes never disturb the game's replayable random sequence.
float Rand01(uint64_t& s) {
  s ^= s >> 12;
  s ^= s << 25;
  s ^= s >> 27;
  const uint64_t r = s * 0x2545F4914F6CDD1Dull;
  // The top 24 bits fit a float exactly, so the result stays below 1: at most 16777215 / 16777216.
  return static_cast<float>(r >> 40) / static_cast<float>(1u << 24);
}
float RandRange(uint64_t& s, float lo, float hi) { return lo + (hi - lo) * Rand01(s); }
}  // namespace

void TweenRecord::Clear() {
  // Generation must outlive the reset. Back at its default of 1, the record could match an old
  // handle to an earlier tween. Assigning a fresh record also lets go of the callbacks and the
  // lifetime flag.
  const uint32_t g = generation;
  const bool used = inUse;
  *this = TweenRecord{};
  generation = g;
  inUse = used;
}

// Runs once per tween, not once per cycle, so every loop replays the same from and to.
void TweenRecord::Begin() {
  started = true;
  Transform* t = transform;
  switch (kind) {
    case TweenKind::Delay:
    case TweenKind::Virtual: break;
    case TweenKind::Move:
    case TweenKind::Jump: from = glm::vec4(t->position(), 0.f); break;
    case TweenKind::LocalMove:
    case TweenKind::LocalJump: from = glm::vec4(t->localPosition(), 0.f); break;
    case TweenKind::MoveAxis: from.x = t->position()[axis]; break;
    case TweenKind::LocalMoveAxis: from.x = t->localPosition()[axis]; break;
    case TweenKind::Scale: from = glm::vec4(t->localScale(), 0.f); break;
    case TweenKind::ScaleAxis: from.x = t->localScale()[axis]; break;
    case TweenKind::Rotate:
    case TweenKind::LocalRotate: {
      qFrom = kind == TweenKind::Rotate ? t->rotation() : t->localRotation();
      const glm::vec3 euler = Math::EulerAngles(qFrom);
      // Keeps Euler angles, so whole turns survive: from (0, 90, 0), a relative (0, 360, 0) ends
      // at (0, 450, 0). A quaternion would lose the full turn.
      if (rotateMode == RotateMode::FastBeyond360 && !toIsQuat) {
        from = glm::vec4(euler, 0.f);
        if (relative) to += from;
      } else if (!toIsQuat) {
        // A relative turn is added as Euler angles before the conversion. With toIsQuat set, qTo
        // is used as it stands and relative has no effect.
        qTo = Math::Euler(relative ? euler + glm::vec3(to) : glm::vec3(to));
      }
      // The offset is already applied above; falling through to the end of the method would add
      // from a second time.
      return;
    }
    case TweenKind::ShakePosition: from = glm::vec4(t->localPosition(), 0.f); break;
    case TweenKind::ShakeRotation: qFrom = t->localRotation(); break;
    case TweenKind::Value:
    case TweenKind::ShakeValue: from = get(); break;
  }
  if (kind == TweenKind::ShakePosition || kind == TweenKind::ShakeRotation || kind == TweenKind::ShakeValue) {
    // Vibrato is points per second: 10 over 0.5 s gives 5 segments. At least two are needed to
    // have a point between the zero start and the zero end.
    shake.segments = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    // Makes the first ShakeOffset call set up the path through ShakeRestart.
    shake.segment = -1;
    return;
  }
  // Virtual tweens already hold their own from, so here too a relative end is left as given.
  if (relative && kind != TweenKind::Virtual && kind != TweenKind::Delay) to += from;
}

void TweenRecord::Apply(float t) {
  const float e = EaseValue(ease, t);
  Transform* tr = transform;
  switch (kind) {
    case TweenKind::Delay: return;
    case TweenKind::Move: tr->SetPosition(Mix(glm::vec3(from), glm::vec3(to), e)); return;
    case TweenKind::LocalMove: tr->SetLocalPosition(Mix(glm::vec3(from), glm::vec3(to), e)); return;
    case TweenKind::MoveAxis: {
      // The other axes are read each frame, so another tween (or Update) may drive them meanwhile.
      glm::vec3 p = tr->position();
      p[axis] = Mix(from.x, to.x, e);
      tr->SetPosition(p);
      return;
    }
    case TweenKind::LocalMoveAxis: {
      glm::vec3 p = tr->localPosition();
      p[axis] = Mix(from.x, to.x, e);
      tr->SetLocalPosition(p);
      return;
    }
    case TweenKind::Jump:
    case TweenKind::LocalJump: {
      glm::vec3 p = Mix(glm::vec3(from), glm::vec3(to), e);
      // With 2 jumps at e = 0.25, x and phase are 0.5 and the height is the full jumpPower; at e =
      // 0.5 phase is 0 and the first jump lands. The end skips this, leaving p exactly at to.
      if (e != 1.f && jumpCount > 0) {
        // Each jump is a parabola over the straight path, peaking at jumpPower halfway through it.
        const float x = e * static_cast<float>(jumpCount);
        const float phase = x - std::floor(x);
        p.y += jumpPower * 4.f * phase * (1.f - phase);
      }
      if (kind == TweenKind::Jump) tr->SetPosition(p);
      else tr->SetLocalPosition(p);
      return;
    }
    case TweenKind::Rotate:
    case TweenKind::LocalRotate: {
      // This test must match the one in Begin, which fills either from and to or the quaternions,
      // depending on the mode.
      const glm::quat q = (rotateMode == RotateMode::FastBeyond360 && !toIsQuat)
                              ? Math::Euler(Mix(glm::vec3(from), glm::vec3(to), e))
                              : Slerp(qFrom, qTo, e);
      if (kind == TweenKind::Rotate) tr->SetRotation(q);
      else tr->SetLocalRotation(q);
      return;
    }
    case TweenKind::Scale: tr->SetLocalScale(Mix(glm::vec3(from), glm::vec3(to), e)); return;
    case TweenKind::ScaleAxis: {
      glm::vec3 s = tr->localScale();
      s[axis] = Mix(from.x, to.x, e);
      tr->SetLocalScale(s);
      return;
    }
    case TweenKind::ShakePosition: {
      // Returns the stored start unrounded; with snapping, a start of 0.4 would otherwise end at
      // 0.
      if (e == 1.f) {
        tr->SetLocalPosition(glm::vec3(from));
        return;
      }
      glm::vec3 p = glm::vec3(from) + ShakeOffset(e);
      tr->SetLocalPosition(snapping ? Snap(p) : p);
      return;
    }
    case TweenKind::ShakeRotation:
      tr->SetLocalRotation(e == 1.f ? qFrom : qFrom * Math::Euler(ShakeOffset(e)));
      return;
    case TweenKind::Value:
    case TweenKind::Virtual: set(Mix(from, to, e)); return;
    case TweenKind::ShakeValue: {
      if (e == 1.f) {
        set(from);
        return;
      }
      glm::vec3 v = glm::vec3(from) + ShakeOffset(e);
      if (snapping) v = Snap(v);
      set(glm::vec4(v, from.w));
      return;
    }
  }
}

// ---- shakes ----

glm::vec3 TweenRecord::NextShakeDirection() {
  // Zero turns straight back along the last direction, while 180 allows any angle.
  const float turn = std::clamp(randomness, 0.f, 180.f);
  const float angle = RandRange(shake.rng, -turn, turn);
  const glm::vec3 back = -shake.dir;
  if (dims == 2) return Math::AngleAxis(angle, Math::kForward) * back;
  // About a random axis across the last direction, so the turn leaves the line in any way.
  glm::vec3 side(RandRange(shake.rng, -1.f, 1.f), RandRange(shake.rng, -1.f, 1.f), RandRange(shake.rng, -1.f, 1.f));
  glm::vec3 axisAcross = glm::cross(back, side);
  // If side is nearly parallel to back, or tiny, the cross product is too short to be an axis. Up
  // replaces it unless back is mostly vertical, where Right keeps the product well away from zero.
  if (glm::length(axisAcross) < 1e-3f) axisAcross = glm::cross(back, std::fabs(back.y) < 0.9f ? Math::kUp : Math::kRight);
  // Each direction is derived from the last, so normalizing stops rounding errors from building
  // up.
  return glm::normalize(Math::AngleAxis(angle, axisAcross) * back);
}

void TweenRecord::ShakeRestart() {
  shake.rng = shake.seed | 1u;  // xorshift needs a non-zero state
  shake.segment = 0;
  shake.a = glm::vec3(0.f);
  if (dims == 2) {
    const float ang = RandRange(shake.rng, 0.f, 360.f);
    shake.dir = Math::AngleAxis(ang, Math::kForward) * Math::kRight;
  } else {
    // Uniform z and phi spread the directions evenly over the sphere. The max keeps rounding from
    // passing a negative number to sqrt.
    const float z = RandRange(shake.rng, -1.f, 1.f);
    const float phi = RandRange(shake.rng, 0.f, 6.2831853f);
    const float r = std::sqrt(std::max(0.f, 1.f - z * z));
    shake.dir = glm::vec3(r * std::cos(phi), r * std::sin(phi), z);
  }
  const float n = static_cast<float>(shake.segments);
  // With fade-out and 5 segments the points scale by 0.8, 0.6, 0.4, 0.2 and finally 0; ShakeStep
  // carries the series on from here.
  shake.b = shake.dir * strength * (fadeOut ? (n - 1.f) / n : 1.f);
}

void TweenRecord::ShakeStep() {
  ++shake.segment;
  shake.a = shake.b;
  const int next = shake.segment + 1;
  // The last segment leads back to zero, so the shake closes without a jump even when fadeOut is
  // off.
  if (next >= shake.segments) {
    shake.b = glm::vec3(0.f);
    return;
  }
  shake.dir = NextShakeDirection();
  const float n = static_cast<float>(shake.segments);
  shake.b = shake.dir * strength * (fadeOut ? (n - static_cast<float>(next)) / n : 1.f);
}

// Steps through every segment up to the wanted one, even when a long frame skips several, so the
// random draws and the path don't depend on frame rate. Moving back a segment replays from the
// first.
glm::vec3 TweenRecord::ShakeOffset(float e) {
  const int n = shake.segments;
  const float pos = std::clamp(e, 0.f, 1.f) * static_cast<float>(n);
  // For n = 5, e = 0.5 gives pos 2.5: segment 2, halfway along. At e = 1 pos is 5, and the min
  // keeps segment 4 with u = 1 instead of stepping past the end.
  const int seg = std::min(static_cast<int>(pos), n - 1);
  const float u = pos - static_cast<float>(seg);
  // Progress only moves back on a restart (or with an ease that dips); the path is replayed then.
  if (shake.segment < 0 || seg < shake.segment) ShakeRestart();
  while (shake.segment < seg) ShakeStep();
  return shake.a + (shake.b - shake.a) * u;
}
