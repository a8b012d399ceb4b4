// A renderer without GL: plans every frame exactly as the GL backend does and counts the draws it would
// issue, for tests and headless simulation.
#pragma once
#include "platform/render/Renderer.h"

class NullRenderer final : public Renderer {
 public:
  explicit NullRenderer(int widthPx = 1080, int heightPx = 1920) { SetTargetSize(widthPx, heightPx); }
  const char* BackendName() const override { return "null"; }

 protected:
  void Draw(const FramePlan& plan) override;
};
