// Draws every canvas with GL ES 3: world-space canvases with the 3D camera after the scene (the renderer's
// world pass), screen-space canvases in its overlay pass. One vertex stream each, one shader, a draw call
// per texture change (and per world canvas). Build() is the same frame without GL, for headless runs and
// measurements.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Canvas.h"
#include "platform/ui/UiMesh.h"

class Renderer;
struct FramePlan;
struct UiTexture;

class UiRenderer {
 public:
  UiRenderer();
  // Frees its GL objects; the GL context it drew with must still be current.
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Makes the renderer call DrawWorld and Draw after the 3D scene of each frame; the null renderer never does.
  void Attach(Renderer& renderer);
  void Detach();

  // Lays out every enabled canvas for the target, builds the frame's vertices and draws the screen ones
  // (reusing the layout of this frame's DrawWorld when it ran). Needs a current GL ES 3 context with
  // blending set up (the overlay pass provides both).
  void Draw(int widthPx, int heightPx);
  // Lays out every canvas and draws the world-space ones with the plan's camera, farthest first.
  void DrawWorld(const FramePlan& plan);
  // Layout and vertices only: everything Draw does before it touches GL.
  const UiMesh& Build(int widthPx, int heightPx);

  // One world canvas's share of worldMesh(): batches [firstBatch, endBatch), in the canvas's own plane.
  struct WorldCanvasDraw {
    const Canvas* canvas;
    uint32_t firstBatch, endBatch;
    float depth;  // along the view when last drawn; the order they were drawn in is far to near
  };
  SafeInsets safeInsets;  // applied to the canvases with the target size on every frame
  const UiMesh& mesh() const { return mesh_; }
  const UiMesh& worldMesh() const { return worldMesh_; }
  const std::vector<WorldCanvasDraw>& worldDraws() const { return worldDraws_; }
  // Draw calls of the last frame: both passes, and the world pass alone.
  int lastDrawCalls() const { return drawCalls_ + worldDrawCalls_; }
  int lastWorldDrawCalls() const { return worldDrawCalls_; }
  bool glFailed() const { return failed_; }

 private:
  struct GlStream {
    uint32_t vao = 0, vbo = 0, ibo = 0;
    size_t vboBytes = 0, iboBytes = 0;
  };
  bool InitGl();
  void InitStream(GlStream& s);
  void Upload(GlStream& s, const UiMesh& m);
  int DrawBatches(const UiMesh& m, uint32_t first, uint32_t end);
  uint32_t TextureName(UiTexture* t, bool font);

  UiMesh mesh_;
  UiMesh worldMesh_;
  std::vector<WorldCanvasDraw> worldDraws_;
  bool prebuilt_ = false;  // DrawWorld built this frame's layout; the overlay uses it
  Renderer* attached_ = nullptr;
  bool glReady_ = false, failed_ = false;
  uint32_t program_ = 0, white_ = 0, blank_ = 0;
  GlStream screen_, world_;
  int uTransform_ = -1;
  struct GlTexture {
    uint32_t name = 0;
    uint32_t version = 0;
  };
  std::unordered_map<const UiTexture*, GlTexture> textures_;
  int drawCalls_ = 0, worldDrawCalls_ = 0;
};
