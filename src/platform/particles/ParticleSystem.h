// A particle effect: emits from a shape at a rate and in bursts over its duration (once, or looping), and
// moves, ages, sizes and colours its particles. The buffer holds maxParticles and is sized when the effect
// is instantiated (loaded with its scene or made from a template), active or not, so neither the first
// burst nor simulating allocates (only a later change of maxParticles resizes it, at the next Play).
// ParticleSimulator advances every active system once per frame; the renderer draws Active() systems'
// particles() (or a canvas does, for a system marked drawnByCanvas).
//
// Ranges written [min, max] pick a value uniformly between them per particle ([2, 2] is always 2).
// Shapes emit along the system's local +y: a cone opens around +y from a disc of `radius` in the x/z plane;
// a box emits straight up from anywhere inside `boxSize`; a sphere (or hemisphere, the +y half) emits
// outward from its volume, or from its surface with emitFromShell.
//
// isPlaying is true from Play until the emission has ended (stopped, or a non-looping duration passed) and
// the last particle has died. Play on a system that is still emitting does nothing; otherwise it restarts.
// Play, Stop and Clear act on the systems of the object's active descendants too (an effect built of
// several systems under one root plays as one), unless withChildren is false.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/particles/ColorGradient.h"
#include "platform/particles/Particle.h"

enum class ParticleShape { Sphere, Hemisphere, Cone, Box };
GAME_ENUM_NAMES(ParticleShape, Sphere, Hemisphere, Cone, Box);
enum class ParticleSimulationSpace { Local, World };
GAME_ENUM_NAMES(ParticleSimulationSpace, Local, World);
enum class ParticleColorMode { Color, RandomBetweenTwoColors };
GAME_ENUM_NAMES(ParticleColorMode, Color, RandomBetweenTwoColors);
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

struct ParticleBurst {
  float time = 0.f;      // seconds into each loop of the duration
  int count = 10;
  int cycles = 1;        // how often it fires per loop, `interval` apart
  float interval = 0.01f;
  float probability = 1.f;
  void Reflect(FieldVisitor& v) {
    Visit(v, "time", time, AtLeast(0));
    Visit(v, "count", count, Range(0, 100000));
    Visit(v, "cycles", cycles, Range(1, 1000));
    Visit(v, "interval", interval, AtLeast(0.0001));
    Visit(v, "probability", probability, Range(0, 1));
  }
};

// The serialized settings, apart from the engine state, so a copy (Instantiate) takes them whole and then
// sizes its own buffer.
struct ParticleSystemSettings {
  // Main.
  bool looping = true;
  bool playOnAwake = true;
  glm::vec2 startDelay{0.f};
  glm::vec2 startLifetime{5.f};
  glm::vec2 startSpeed{5.f};
  glm::vec2 startSize{1.f};
  glm::vec2 startRotation{0.f};    // degrees
  glm::vec2 angularVelocity{0.f};  // degrees per second
  ParticleColorMode startColorMode = ParticleColorMode::Color;
  Color startColor{1.f};
  Color startColor2{1.f};          // the other end for RandomBetweenTwoColors
  float gravityModifier = 0.f;     // times 9.81 units/s^2 downward
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
  bool useUnscaledTime = false;
  int maxParticles = 1000;
  bool additive = false;           // drawn adding light (sparks, glows) rather than covering
  // Emission.
  float rateOverTime = 10.f;
  std::vector<ParticleBurst> bursts;
  // Shape.
  ParticleShape shape = ParticleShape::Cone;
  float radius = 1.f;
  float angle = 25.f;  // cone half-angle, degrees
  glm::vec3 boxSize{1.f};
  bool emitFromShell = false;
  // Over lifetime (times the start values), by age / lifetime.
  bool sizeOverLifetimeEnabled = false;
  AnimationCurve sizeOverLifetime;
  bool colorOverLifetimeEnabled = false;
  ColorGradient colorOverLifetime;

 protected:
  float duration_ = 5.f;
};

class ParticleSystem : public Component, public ParticleSystemSettings {
  GAME_COMPONENT(ParticleSystem)

 public:
  ParticleSystem() = default;
  // Takes the settings and sizes the buffer for maxParticles; the particles and play state stay behind.
  ParticleSystem(const ParticleSystem& o);

  void Reflect(FieldVisitor& v) override {
    Visit(v, "duration", duration_, Range(0.05, 100000));
    Visit(v, "looping", looping);
    Visit(v, "playOnAwake", playOnAwake);
    Visit(v, "startDelay", startDelay);
    Visit(v, "startLifetime", startLifetime);
    Visit(v, "startSpeed", startSpeed);
    Visit(v, "startSize", startSize);
    Visit(v, "startRotation", startRotation);
    Visit(v, "angularVelocity", angularVelocity);
    Visit(v, "startColorMode", startColorMode);
    Visit(v, "startColor", startColor);
    Visit(v, "startColor2", startColor2);
    Visit(v, "gravityModifier", gravityModifier);
    Visit(v, "simulationSpace", simulationSpace);
    Visit(v, "useUnscaledTime", useUnscaledTime);
    Visit(v, "maxParticles", maxParticles, Range(1, 100000));
    Visit(v, "additive", additive);
    Visit(v, "rateOverTime", rateOverTime, Range(0, 100000));
    Visit(v, "bursts", bursts);
    Visit(v, "shape", shape);
    Visit(v, "radius", radius, Range(0, 10000));
    Visit(v, "angle", angle, Range(0, 90));
    Visit(v, "boxSize", boxSize);
    Visit(v, "emitFromShell", emitFromShell);
    Visit(v, "sizeOverLifetimeEnabled", sizeOverLifetimeEnabled);
    Visit(v, "sizeOverLifetime", sizeOverLifetime);
    Visit(v, "colorOverLifetimeEnabled", colorOverLifetimeEnabled);
    Visit(v, "colorOverLifetime", colorOverLifetime);
  }

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Stop(ParticleSystemStopBehavior behavior) { Stop(true, behavior); }
  void Clear(bool withChildren = true);
  // Emits count particles now, whatever the emission settings (within capacity).
  void Emit(int count);
  bool isPlaying() const { return rt_.playing && (rt_.emitting || rt_.alive > 0); }
  bool isEmitting() const { return rt_.playing && rt_.emitting; }
  // The main duration: seconds of one loop of emission.
  float duration() const { return duration_; }
  void SetDuration(float seconds) { duration_ = seconds > 0.05f ? seconds : 0.05f; }
  // Seconds into the current loop.
  float time() const { return rt_.time; }

  size_t aliveCount() const { return rt_.alive; }
  const Particle* particles() const { return rt_.buffer.data(); }
  size_t capacity() const { return rt_.buffer.size(); }

  // Advances by dt seconds: ages and moves particles, then emits. ParticleSimulator calls it every frame.
  void Simulate(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  ~ParticleSystem() override;

  // Enabled systems on active objects, in the order they were enabled.
  static const std::vector<ParticleSystem*>& Active();
  // Particles every system made so far (active or not) can hold, and how many systems hold a buffer: what
  // the renderer sizes its lists by, so enabling an effect in play never grows them.
  static size_t TotalCapacity();
  static size_t SystemsWithBuffer();

  // Set by a canvas graphic that draws this system in the interface pass: the 3D pass then skips it.
  // Not saved; the graphic sets it while it is enabled.
  bool drawnByCanvas() const { return rt_.drawnByCanvas; }
  void SetDrawnByCanvas(bool byCanvas) { rt_.drawnByCanvas = byCanvas; }

 private:
  // Per-particle values the renderer does not need; same index as buffer_.
  struct Extra {
    glm::vec3 localPosition, localVelocity;  // simulation space Local only
    float startSize;
    Color startColor;
    float angularVelocity;
  };
  void EnsureCapacity();
  void PlaySelf();
  void StopSelf(ParticleSystemStopBehavior behavior);
  void ClearSelf() { rt_.alive = 0; }
  // Calls f on the systems of every active descendant object, depth first in hierarchy order.
  template <class F>
  void ForChildren(F&& f);
  void EmitAt(float age);
  void Kill(size_t i);
  float Rand01();
  float RandRange(const glm::vec2& r) { return r.x + (r.y - r.x) * Rand01(); }
  void ShapeSample(glm::vec3& position, glm::vec3& direction);

  // The particle buffers and play state; a copy (Instantiate) starts with none of it, then sizes its buffer.
  struct Runtime {
    std::vector<Particle> buffer;  // capacity maxParticles, the first `alive` are live
    std::vector<Extra> extra;
    size_t alive = 0;
    bool playing = false;
    bool emitting = false;
    float time = 0.f;       // seconds into the current loop
    float delayLeft = 0.f;  // start delay still to wait
    uint32_t rng = 0;
    int activeIndex = -1;
    bool drawnByCanvas = false;
    Runtime() = default;
    Runtime(const Runtime&) {}
    Runtime& operator=(const Runtime&) { return *this; }
  };
  Runtime rt_;
};
