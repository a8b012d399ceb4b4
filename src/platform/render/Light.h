// A directional light shining along its transform's +z, with the scene's one shadow map.
#pragma once
#include <vector>

#include "platform/core/Component.h"

class Light : public Component {
  GAME_COMPONENT(Light)

 public:
  Color color{1.f, 0.96f, 0.88f, 1.f};
  float intensity = 1.f;
  bool shadows = true;
  // How much of the direct light a shadow takes away: 1 leaves only ambient light, lower keeps
  // shadows coloured and readable.
  float shadowStrength = 0.75f;
  // Shadows are drawn within this distance of the camera, along its view, in one map.
  float shadowDistance = 45.f;

  // The light the scene is lit by: the first enabled one; null when none (ambient only).
  static Light* main();

  void Reflect(FieldVisitor& v) override {
    Visit(v, "color", color);
    Visit(v, "intensity", intensity, Range(0, 8));
    Visit(v, "shadows", shadows);
    Visit(v, "shadowStrength", shadowStrength, Range(0, 1));
    Visit(v, "shadowDistance", shadowDistance, Range(1, 1000));
  }
  void OnEnable() override;
  void OnDisable() override;
};
