// Scene-wide look: hemispheric ambient light and linear distance fog, so far rooms fade into the background.
#pragma once
#include "platform/core/Component.h"

class RenderSettings : public Component {
  GAME_COMPONENT(RenderSettings)

 public:
  Color ambientSkyColor{0.62f, 0.68f, 0.80f, 1.f};     // light from above
  Color ambientGroundColor{0.36f, 0.33f, 0.32f, 1.f};  // light bounced from below
  float ambientIntensity = 1.f;
  bool fog = true;
  // When set, fog fades toward the main camera's background colour, so the two always agree however
  // the background is recoloured; otherwise toward fogColor.
  bool fogUsesBackground = true;
  Color fogColor{0.19f, 0.30f, 0.47f, 1.f};
  float fogStartDistance = 30.f;
  float fogEndDistance = 90.f;

  // The settings in force: the enabled component added last, or the defaults above when none is.
  static const RenderSettings& Active();

  void Reflect(FieldVisitor& v) override {
    Visit(v, "ambientSkyColor", ambientSkyColor);
    Visit(v, "ambientGroundColor", ambientGroundColor);
    Visit(v, "ambientIntensity", ambientIntensity, Range(0, 8));
    Visit(v, "fog", fog);
    Visit(v, "fogUsesBackground", fogUsesBackground);
    Visit(v, "fogColor", fogColor);
    Visit(v, "fogStartDistance", fogStartDistance, AtLeast(0));
    Visit(v, "fogEndDistance", fogEndDistance, AtLeast(0));
  }
  void OnEnable() override;
  void OnDisable() override;
};
