// The frame order shared by every backend.
#include "platform/render/Renderer.h"

namespace {
Renderer* gCurrent = nullptr;
}

Renderer::Renderer() : previous_(gCurrent) { gCurrent = this; }

Renderer::~Renderer() {
  if (gCurrent == this) gCurrent = previous_;
}

Renderer* Renderer::Current() { return gCurrent; }

void Renderer::SetTargetSize(int widthPx, int heightPx) {
  // Neither side can drop below one pixel: 0 x 600 becomes 1 x 600.
  width_ = widthPx > 0 ? widthPx : 1;
  height_ = heightPx > 0 ? heightPx : 1;
}

void Renderer::RenderFrame() {
  planner_.Build(plan_, width_, height_);
  // The frame count survives the reset below; the other counters start again from zero, so Draw
  // must come after it to keep its draw counts.
  const int64_t frames = stats_.frames + 1;
  stats_ = RenderStats{};
  stats_.frames = frames;
  stats_.instances = plan_.visibleRenderers;
  stats_.shadowCasters = plan_.shadowCasters;
  stats_.culled = plan_.culledRenderers;
  stats_.billboards = static_cast<int>(plan_.billboards.size());
  Draw(plan_);
  // BeginWorldPass is tested last, so GL state changes only when a callback and a camera exist;
  // EndOverlay closes this pass too.
  if (world_ && plan_.hasCamera && BeginWorldPass()) {
    world_(plan_);
    ++stats_.worldPassCalls;
    EndOverlay();
  }
  if (overlay_ && BeginOverlay()) {
    overlay_(width_, height_);
    ++stats_.overlayCalls;
    EndOverlay();
  }
  EndFrame();
  if (present_) present_();
}
