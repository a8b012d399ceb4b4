// The per-frame animator pass.
#include "platform/anim/AnimatorSystem.h"

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"

// Walks Animator's own list by index, rereading its size before each step of the loop.
void AnimatorSystem::OnLateFrame() {
  const std::vector<Animator*>& all = Animator::Enabled();
  for (size_t i = 0; i < all.size(); ++i) all[i]->Evaluate(Time::deltaTime);
}
