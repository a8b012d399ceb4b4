// Evaluates every enabled Animator once per frame, after LateUpdate (OnLateFrame) and before rendering.
#pragma once
#include "platform/core/FrameLoop.h"

class AnimatorSystem : public FrameService {
 public:
  // Animators advance by the frame's scaled time, so a time scale of 0 freezes them with the game.
  void OnLateFrame() override;
};
