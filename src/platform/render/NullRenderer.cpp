// Draw counts without GL: one draw per batch, as the GL backend issues them.
#include "platform/render/NullRenderer.h"

void NullRenderer::Draw(const FramePlan& plan) {
  if (!plan.hasCamera) return;
  stats_.drawCalls = static_cast<int>(plan.batches.size() + plan.billboardDraws.size());
  stats_.shadowDrawCalls = plan.shadows ? static_cast<int>(plan.shadowBatches.size()) : 0;
}
