// Draws every canvas with GL ES 3 in the renderer's overlay pass: one vertex stream, one shader, a draw
// call per texture change. Build() is the same frame without GL, for headless runs and measurements.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "platform/ui/Canvas.h"
#include "platform/ui/UiMesh.h"

class Renderer;
struct UiTexture;

class UiRenderer {
 public:
  UiRenderer();
  // Frees its GL objects; the GL context it drew with must still be current.
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Makes the renderer call Draw after the 3D scene of each frame; the null renderer never does.
  void Attach(Renderer& renderer);
  void Detach();

  // Lays out every enabled canvas for the target, builds the frame's vertices and draws them.
  // Needs a current GL ES 3 context with blending set up (the overlay pass provides both).
  void Draw(int widthPx, int heightPx);
  // Layout and vertices only: everything Draw does before it touches GL.
  const UiMesh& Build(int widthPx, int heightPx);

  SafeInsets safeInsets;  // applied to the canvases with the target size on every frame
  const UiMesh& mesh() const { return mesh_; }
  int lastDrawCalls() const { return drawCalls_; }
  bool glFailed() const { return failed_; }

 private:
  bool InitGl();
  uint32_t TextureName(UiTexture* t, bool font);

  UiMesh mesh_;
  Renderer* attached_ = nullptr;
  bool glReady_ = false, failed_ = false;
  uint32_t program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0, blank_ = 0;
  int uScreen_ = -1;
  size_t vboBytes_ = 0, iboBytes_ = 0;
  struct GlTexture {
    uint32_t name = 0;
    uint32_t version = 0;
  };
  std::unordered_map<const UiTexture*, GlTexture> textures_;
  int drawCalls_ = 0;
};
