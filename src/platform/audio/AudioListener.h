// The ears of the scene, on the camera: positional sources are heard relative to its transform.
#pragma once
#include <vector>

#include "platform/core/Component.h"

class AudioListener : public Component {
  GAME_COMPONENT(AudioListener)

 public:
  ~AudioListener() override;
  void OnEnable() override;
  void OnDisable() override;

  // The most recently enabled listener, or null (then sources are heard from the world origin).
  static AudioListener* Current();
};
