// Canvas particles: one quad per live particle, in the mesh's space.
#include "platform/ui/CanvasParticles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiMesh.h"

GAME_REGISTER_COMPONENT(CanvasParticles)

namespace {
constexpr int kDot = 64;

std::shared_ptr<UiTexture> MakeDot() {
  auto t = std::make_shared<UiTexture>();
  t->name = "builtin-particle-dot";
  t->width = t->height = kDot;
  t->pixels.assign(static_cast<size_t>(kDot) * kDot * 4, 255);
  for (int y = 0; y < kDot; ++y)
    for (int x = 0; x < kDot; ++x) {
      const float u = (x + 0.5f) / kDot * 2.f - 1.f, v = (y + 0.5f) / kDot * 2.f - 1.f;
      const float r2 = std::min(1.f, u * u + v * v);
      const float a = (1.f - r2) * (1.f - r2);  // the 3D particles' falloff, so both read alike
      t->pixels[(static_cast<size_t>(y) * kDot + x) * 4 + 3] = static_cast<uint8_t>(a * 255.f + 0.5f);
    }
  return t;
}
}  // namespace

Sprite* CanvasParticles::Dot() {
  static Sprite* dot = Sprite::FromTexture("builtin:ParticleDot", MakeDot());
  return dot;
}

// The dot is made with the first component (at load), not when an effect first shows.
CanvasParticles::CanvasParticles() {
  raycastTarget = false;
  Dot();
}

ParticleSystem* CanvasParticles::system() const {
  ParticleSystem* s = system_.ref.Get();
  if (!s) {
    s = gameObject().GetComponent<ParticleSystem>();
    system_.ref.Set(s);
  }
  return s;
}

void CanvasParticles::OnEnable() {
  if (ParticleSystem* s = system()) s->SetDrawnByCanvas(true);
}

void CanvasParticles::OnDisable() {
  if (ParticleSystem* s = system()) s->SetDrawnByCanvas(false);
}

void CanvasParticles::Populate(UiMesh& mesh, float alpha) {
  ParticleSystem* s = system();
  if (!s || s->aliveCount() == 0) return;
  const Sprite* dot = Dot();
  mesh.Use(dot->texture.get(), nullptr);
  // Particle positions are world points; sizes are in the system's own units, so its scale (the canvas's,
  // under a screen canvas) makes them world sizes and the mesh's space makes those mesh units.
  const glm::mat4 toMesh = mesh.Placement(glm::mat4(1.f));
  const float unit = std::abs(s->transform().lossyScale().x) * glm::length(glm::vec3(toMesh[0]));
  const Color tint = DrawColor(alpha);
  const glm::vec2 uv[4] = {dot->Uv({0.f, 0.f}), dot->Uv({0.f, 1.f}), dot->Uv({1.f, 1.f}), dot->Uv({1.f, 0.f})};
  const Particle* p = s->particles();
  for (size_t i = 0, n = s->aliveCount(); i < n; ++i) {
    const Color c = p[i].color * tint;
    if (c.a <= 0.f) continue;
    const glm::vec2 centre(toMesh * glm::vec4(p[i].position, 1.f));
    const float h = 0.5f * p[i].size * unit;
    if (h <= 0.f) continue;
    const glm::vec2 q[4] = {centre + glm::vec2(-h, -h), centre + glm::vec2(-h, h), centre + glm::vec2(h, h),
                            centre + glm::vec2(h, -h)};
    mesh.Quad(q, uv, PackColor(c), UiShade::Sprite);
  }
}
