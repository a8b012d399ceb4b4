// Advances every active particle system once per frame in OnLateFrame (after LateUpdate, so emitters see
// their final pose of the frame, and after AnimatorSystem when that was added first), before rendering.
#pragma once
#include "platform/core/FrameLoop.h"

class ParticleSimulator : public FrameService {
 public:
  void OnLateFrame() override;
};
