// Draws the particle system on its own object inside a canvas, in the canvas's order: over the panels
// drawn before it and under the siblings after it (an upgrade celebration in front of its panel). The 3D
// pass leaves that system alone while this is enabled.
//
// Under a screen canvas the system's units are canvas units (the 1080 x 1920 reference, scaled with the
// canvas): sizes, shape and speeds in the hundreds, and a gravityModifier near 100 for a visible fall.
// Simulate it in Local space, so it follows the panel. Particles are soft round dots tinted by their own
// colour times this graphic's colour; an additive system is drawn blended like the rest of the interface.
#pragma once
#include "platform/ui/Graphic.h"
#include "platform/ui/UiComponent.h"

class ParticleSystem;
class Sprite;

class CanvasParticles : public Graphic {
  GAME_COMPONENT(CanvasParticles)

 public:
  CanvasParticles();

  void Populate(UiMesh& mesh, float alpha) override;
  bool Raycast(glm::vec2) const override { return false; }

  void OnEnable() override;
  void OnDisable() override;

  ParticleSystem* system() const;
  // The soft dot every canvas particle is drawn with (white, alpha falling off like the 3D particles').
  static Sprite* Dot();

 private:
  mutable FoundRef<Ref<ParticleSystem>> system_;
};
