// Emission over the duration, shapes, and the per-particle update of a particle system.
#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

// Emits and moves particles inside a buffer whose size is set by maxParticles. The live ones fill
// the first rt_.alive slots of rt_.buffer, and rt_.extra holds each one's starting values at the
// same index, so the two arrays must change together. Play arms the emitter; Simulate then ages
// and moves the living before emitting what is due through EmitAt. Enabled systems also sit in a
// shared list and remember their own index in it.
GAME_REGISTER_COMPONENT(ParticleSystem)

namespace {
std::vector<ParticleSystem*>& ActiveList() {
  // Room for every effect of a busy level, so enabling one in play does not grow the list.
  static std::vector<ParticleSystem*> v = [] {
    std::vector<ParticleSystem*> r;
    r.reserve(512);
    return r;
  }();
  return v;
}
size_t gTotalCapacity = 0, gSystemsWithBuffer = 0;
// Each system gets its own random stream, so effects never disturb the game's replayable generator.
uint32_t nextSeed = 0x9E3779B9u;
constexpr float kGravity = 9.81f;
constexpr float kTwoPi = 6.28318530717958647692f;
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::Active() { return ActiveList(); }
size_t ParticleSystem::TotalCapacity() { return gTotalCapacity; }
size_t ParticleSystem::SystemsWithBuffer() { return gSystemsWithBuffer; }

ParticleSystem::ParticleSystem(const ParticleSystem& o) : Component(o), ParticleSystemSettings(o) { EnsureCapacity(); }

ParticleSystem::~ParticleSystem() {
  OnDisable();
  if (!rt_.buffer.empty()) {
    gTotalCapacity -= rt_.buffer.size();
    --gSystemsWithBuffer;
  }
}

// Calls f on the enabled systems below this one, not on this one. An inactive object cuts off its
// whole subtree; a disabled system on an active object is passed over, but its children are still
// visited.
template <class F>
void ParticleSystem::ForChildren(F&& f) {
  // Recursion over the transform tree: no list is built, so playing a whole effect allocates nothing.
  struct Walk {
    static void Down(Transform& t, F& f) {
      for (Transform* c : t.children()) {
        GameObject& go = c->gameObject();
        if (!go.activeInHierarchy()) continue;
        for (const auto& comp : go.components())
          if (auto* ps = dynamic_cast<ParticleSystem*>(comp.get()); ps && ps->enabled()) f(*ps);
        Down(*c, f);
      }
    }
  };
  Walk::Down(transform(), f);
}

void ParticleSystem::Awake() {
  nextSeed = nextSeed * 1664525u + 1013904223u;
  // The xorshift in Rand01 can never leave a state of zero, so a zero seed is replaced.
  rt_.rng = nextSeed ? nextSeed : 1u;
  EnsureCapacity();
}

void ParticleSystem::OnEnable() {
  if (rt_.activeIndex < 0) {
    rt_.activeIndex = static_cast<int>(ActiveList().size());
    ActiveList().push_back(this);
  }
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  if (rt_.activeIndex >= 0) {
    auto& v = ActiveList();
    v.erase(v.begin() + rt_.activeIndex);
    // Erasing shifts the later entries down by one, so their stored indices must follow: after
    // removing 2, the systems at 3 and 4 become 2 and 3.
    for (size_t i = static_cast<size_t>(rt_.activeIndex); i < v.size(); ++i) v[i]->rt_.activeIndex = static_cast<int>(i);
    rt_.activeIndex = -1;
  }
  rt_.playing = rt_.emitting = false;
  rt_.alive = 0;
}

void ParticleSystem::EnsureCapacity() {
  // A maxParticles of zero or less still gives one slot.
  const size_t cap = static_cast<size_t>(std::max(1, maxParticles));
  if (rt_.buffer.size() == cap) return;
  if (rt_.buffer.empty()) ++gSystemsWithBuffer;
  // Correct for shrinking too: the unsigned difference wraps, and adding it wraps back, so going
  // from 100 to 60 lowers the total by 40.
  gTotalCapacity += cap - rt_.buffer.size();
  rt_.buffer.resize(cap);
  rt_.extra.resize(cap);
  rt_.alive = std::min(rt_.alive, cap);
}

float ParticleSystem::Rand01() {
  uint32_t& s = rt_.rng;
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  // The top 24 bits fit a float exactly; dividing by 2^24 - 1 gives 0 to 1 with both ends
  // possible.
  return static_cast<float>(s >> 8) / 16777215.f;
}

void ParticleSystem::Play(bool withChildren) {
  PlaySelf();
  if (withChildren) ForChildren([](ParticleSystem& c) { c.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  StopSelf(behavior);
  if (withChildren) ForChildren([behavior](ParticleSystem& c) { c.StopSelf(behavior); });
}

void ParticleSystem::Clear(bool withChildren) {
  ClearSelf();
  if (withChildren) ForChildren([](ParticleSystem& c) { c.ClearSelf(); });
}

void ParticleSystem::PlaySelf() {
  // A system that is still emitting keeps its place in the loop. One that was stopped starts over,
  // and its living particles stay.
  if (isEmitting()) return;
  EnsureCapacity();
  rt_.playing = true;
  rt_.emitting = true;
  rt_.time = 0.f;
  rt_.delayLeft = std::max(0.f, RandRange(startDelay));
}

void ParticleSystem::StopSelf(ParticleSystemStopBehavior behavior) {
  rt_.emitting = false;
  if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ClearSelf();
  // With particles still alive the system goes on playing, and Simulate clears the flag when the
  // last one dies.
  if (rt_.alive == 0) rt_.playing = false;
}

// Also works on a stopped system, since Simulate runs while anything is alive. EmitAt drops what
// does not fit.
void ParticleSystem::Emit(int count) {
  if (rt_.buffer.empty()) EnsureCapacity();
  for (int i = 0; i < count; ++i) EmitAt(0.f);
}

void ParticleSystem::ShapeSample(glm::vec3& position, glm::vec3& direction) {
  switch (shape) {
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
      // An even height plus an even angle spreads directions evenly over the sphere, without
      // crowding at the poles.
      const float z = 2.f * Rand01() - 1.f;
      const float a = kTwoPi * Rand01();
      const float r = std::sqrt(std::max(0.f, 1.f - z * z));
      direction = glm::vec3(r * std::cos(a), z, r * std::sin(a));
      if (shape == ParticleShape::Hemisphere) direction.y = std::fabs(direction.y);
      // The cube root fills the volume evenly, as volume grows with the cube of the distance: a
      // draw of 0.125 lands at half the radius.
      const float dist = emitFromShell ? radius : radius * std::cbrt(Rand01());
      position = direction * dist;
      return;
    }
    case ParticleShape::Cone: {
      const float a = kTwoPi * Rand01();
      const glm::vec3 radial(std::cos(a), 0.f, std::sin(a));
      // The square root does the same for a disc's area: a draw of 0.25 lands at half the radius.
      const float u = emitFromShell ? 1.f : std::sqrt(Rand01());
      position = radial * (radius * u);
      // Particles lean out with their distance from the axis; a point cone spreads over the whole angle.
      const float spread = radius > 0.f ? u : std::sqrt(Rand01());
      const float theta = angle * Math::kDeg2Rad * spread;
      direction = radial * std::sin(theta) + glm::vec3(0.f, std::cos(theta), 0.f);
      return;
    }
    case ParticleShape::Box:
      position = glm::vec3((Rand01() - 0.5f) * boxSize.x, (Rand01() - 0.5f) * boxSize.y, (Rand01() - 0.5f) * boxSize.z);
      direction = glm::vec3(0.f, 1.f, 0.f);
      return;
  }
}

void ParticleSystem::EmitAt(float age) {
  if (rt_.alive >= rt_.buffer.size()) return;
  // The lower limit keeps the division by lifetime below from dividing by zero.
  const float lifetime = std::max(0.001f, RandRange(startLifetime));
  // It would already be dead by the end of the step, so it takes no slot.
  if (age >= lifetime) return;
  glm::vec3 pos, dir;
  ShapeSample(pos, dir);
  const float speed = RandRange(startSpeed);
  Extra& e = rt_.extra[rt_.alive];
  Particle& p = rt_.buffer[rt_.alive];
  e.startSize = RandRange(startSize);
  // One draw serves the whole colour, so results lie on the straight blend between the two
  // colours.
  e.startColor = startColorMode == ParticleColorMode::RandomBetweenTwoColors
                     ? startColor + (startColor2 - startColor) * Rand01()
                     : startColor;
  e.angularVelocity = RandRange(angularVelocity);
  const Transform& t = transform();
  const glm::vec3 g(0.f, -kGravity * gravityModifier, 0.f);
  // Emitted part-way through a step: it has already lived (and moved) for `age`.
  if (simulationSpace == ParticleSimulationSpace::World) {
    p.position = t.TransformPoint(pos);
    p.velocity = t.TransformDirection(dir) * speed;
    // Uses the starting velocity, so it must come before gravity is added to the velocity.
    p.position += p.velocity * age + 0.5f * g * age * age;
    p.velocity += g * age;
  } else {
    // Gravity is turned into the object's axes, so particles still fall straight down in the world
    // when the object is tilted.
    const glm::vec3 gl = t.InverseTransformDirection(g);
    e.localVelocity = dir * speed;
    e.localPosition = pos + e.localVelocity * age + 0.5f * gl * age * age;
    e.localVelocity += gl * age;
    p.position = t.TransformPoint(e.localPosition);
    p.velocity = t.TransformDirection(e.localVelocity);
  }
  p.age = age;
  p.lifetime = lifetime;
  p.rotation = RandRange(startRotation) + e.angularVelocity * age;
  const float life01 = age / lifetime;
  p.size = e.startSize * (sizeOverLifetimeEnabled ? sizeOverLifetime.Evaluate(life01) : 1.f);
  p.color = e.startColor * (colorOverLifetimeEnabled ? colorOverLifetime.Evaluate(life01) : Color(1.f));
  ++rt_.alive;
}

// Fills the gap with the last live particle, which is quick but changes the order. Needs i below
// rt_.alive.
void ParticleSystem::Kill(size_t i) {
  const size_t last = rt_.alive - 1;
  if (i != last) {
    rt_.buffer[i] = rt_.buffer[last];
    rt_.extra[i] = rt_.extra[last];
  }
  --rt_.alive;
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0.f || (!rt_.playing && rt_.alive == 0)) return;
  if (rt_.buffer.empty()) EnsureCapacity();
  const Transform& t = transform();
  const bool local = simulationSpace == ParticleSimulationSpace::Local;
  const glm::vec3 g(0.f, -kGravity * gravityModifier, 0.f);
  const glm::vec3 gl = local ? t.InverseTransformDirection(g) : g;

  // Runs before emission, because EmitAt already ages new particles to the end of this step and
  // they would otherwise move twice.
  for (size_t i = 0; i < rt_.alive;) {
    Particle& p = rt_.buffer[i];
    Extra& e = rt_.extra[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // i stays put: the slot now holds the former last particle, which has not been updated yet.
      Kill(i);
      continue;
    }
    if (local) {
      e.localVelocity += gl * dt;
      e.localPosition += e.localVelocity * dt;
      p.position = t.TransformPoint(e.localPosition);
      p.velocity = t.TransformDirection(e.localVelocity);
    } else {
      p.velocity += g * dt;
      p.position += p.velocity * dt;
    }
    p.rotation += e.angularVelocity * dt;
    const float life01 = p.age / p.lifetime;
    p.size = e.startSize * (sizeOverLifetimeEnabled ? sizeOverLifetime.Evaluate(life01) : 1.f);
    p.color = e.startColor * (colorOverLifetimeEnabled ? colorOverLifetime.Evaluate(life01) : Color(1.f));
    ++i;
  }

  if (rt_.playing && rt_.emitting) {
    float step = dt;
    if (rt_.delayLeft > 0.f) {
      rt_.delayLeft -= dt;
      // Only the time past the delay emits: with 0.01 s of delay left and a step of 0.03 s, 0.02 s
      // remains.
      step = rt_.delayLeft < 0.f ? -rt_.delayLeft : 0.f;
      if (rt_.delayLeft < 0.f) rt_.delayLeft = 0.f;
    }
    // Emission over [from, to) of the loop, in segments that end at the loop's end.
    float from = rt_.time;
    float left = step;
    // The cap bounds loops much shorter than the step, and ends the walk for a looping duration of
    // zero, where left would never shrink.
    for (int wraps = 0; left > 0.f && wraps < 64; ++wraps) {
      const float end = std::min(from + left, duration_);
      const float span = end - from;
      // The rate's particles fall at loop times k / rate; those in [from, end) are due. Counting them from
      // the segment's ends (not by summing steps) gives exactly rate x duration per loop. A particle
      // emitted at loop time te has lived (left - (te - from)) by the end of this step.
      if (rateOverTime > 0.f) {
        const double r = static_cast<double>(rateOverTime);
        // At rate 10, the segment from 0.25 to 0.48 gives 3 and 5, so k = 3 and 4 fall due at 0.3
        // and 0.4. The first has lived 0.18 s. The next segment starts at k = 5, so none repeats.
        const double first = std::ceil(r * static_cast<double>(from)), last = std::ceil(r * static_cast<double>(end));
        const double room = static_cast<double>(rt_.buffer.size() - rt_.alive);
        // When too few slots are free, the earliest are skipped and the newest kept: 100 due with
        // room for 20 starts 80 further on.
        for (double k = std::max(first, last - room); k < last; k += 1.0)
          EmitAt(left - (static_cast<float>(k / r) - from));
      }
      for (const ParticleBurst& b : bursts)
        for (int c = 0; c < b.cycles; ++c) {
          const float bt = b.time + static_cast<float>(c) * b.interval;
          // The start counts and the end does not, so a burst at time 0 fires once per loop and
          // one at duration_ or later does not fire.
          if (bt < from || bt >= end) continue;
          // Drawn afresh for each cycle; a probability of 1 or more uses no random number.
          if (b.probability < 1.f && Rand01() > b.probability) continue;
          for (int k = 0; k < b.count; ++k) EmitAt(left - (bt - from));
        }
      left -= span;
      // Stopping short of the loop's end means the step is used up.
      if (end < duration_) {
        rt_.time = end;
        break;
      }
      if (!looping) {
        rt_.time = duration_;
        // Only emission ends here; the system plays on until its last particle dies.
        rt_.emitting = false;
        break;
      }
      from = 0.f;
      rt_.time = 0.f;
    }
  }
  if (!rt_.emitting && rt_.alive == 0) rt_.playing = false;
}
