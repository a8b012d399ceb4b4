// The rendering service: each frame (OnRender) it plans what the scene shows and hands the plan to a
// backend (GL ES 3, or the null one that only counts). Game code reaches it through Renderer::Current().
//
// The module: Mesh and Material are shared assets by name (Mesh::Get("builtin:box"),
// Material::Get("materials/Floor.json")); MeshFilter + MeshRenderer put one on an object; Camera::main(),
// Light::main() and RenderSettings::Active() give the view, the sun and ambient + fog; particle systems
// and BillboardBatch give sprites. FramePlan decides the draws, GlRenderer / NullRenderer carry them out.
// Not done here: textures on meshes, point lights, skinning, more than one shadow map.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/render/FramePlan.h"

struct RenderStats {
  int drawCalls = 0;        // main pass, billboards included; the overlay's own draws are not counted
  int shadowDrawCalls = 0;
  int instances = 0;        // mesh instances drawn in the main pass
  int shadowCasters = 0;
  int culled = 0;           // renderers outside the view
  int billboards = 0;
  int overlayCalls = 0;     // times the overlay pass ran (0 or 1 a frame)
  int worldPassCalls = 0;   // times the world pass ran (0 or 1 a frame)
  int64_t frames = 0;
};

class Renderer : public FrameService {
 public:
  Renderer();
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The renderer constructed last and still alive, or null.
  static Renderer* Current();

  void OnRender() override { RenderFrame(); }
  // Plans and draws one frame into the target, then the overlay pass, then presents.
  void RenderFrame();

  // Size in pixels of what is drawn into (the window's drawable, or the offscreen frame).
  virtual void SetTargetSize(int widthPx, int heightPx);
  int targetWidth() const { return width_; }
  int targetHeight() const { return height_; }

  // Runs after the 3D scene with the GL state reset for 2D drawing (no depth test, alpha blending,
  // no culling, viewport over the whole target, the frame's framebuffer bound: draw into it, do not
  // bind 0). The null renderer has no GL and never calls it.
  void SetOverlayPass(std::function<void(int widthPx, int heightPx)> pass) { overlay_ = std::move(pass); }
  // Runs after the 3D scene and before the overlay, with the scene's depth buffer still bound and the
  // frame's camera in the plan: for things placed in the world but drawn by someone else (world-space
  // canvases). State: alpha blending, no culling, depth test off and depth writes off (a pass that wants
  // the test turns it on, with GL_LEQUAL). The null renderer never calls it.
  void SetWorldPass(std::function<void(const FramePlan& plan)> pass) { world_ = std::move(pass); }
  // Called last in each frame: the window swaps buffers here.
  void SetPresent(std::function<void()> present) { present_ = std::move(present); }

  // The last frame drawn, RGBA8, rows top to bottom. False when the backend keeps no pixels.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& widthPx, int& heightPx) { return false; }
  virtual const char* BackendName() const = 0;

  const RenderStats& stats() const { return stats_; }
  const FramePlan& lastPlan() const { return plan_; }

 protected:
  // Draws the plan; sets drawCalls and shadowDrawCalls in stats_.
  virtual void Draw(const FramePlan& plan) = 0;
  // Sets the GL state the overlay expects; the null backend does not run the overlay at all.
  virtual bool BeginOverlay() { return false; }
  virtual void EndOverlay() {}
  virtual bool BeginWorldPass() { return false; }
  // After the overlay and before presenting: the GL backend copies the frame to the window here.
  virtual void EndFrame() {}

  RenderStats stats_;
  int width_ = 540, height_ = 960;

 private:
  FramePlanner planner_;
  FramePlan plan_;
  std::function<void(int, int)> overlay_;
  std::function<void(const FramePlan&)> world_;
  std::function<void()> present_;
  Renderer* previous_ = nullptr;
};
