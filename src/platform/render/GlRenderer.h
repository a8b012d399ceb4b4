// The OpenGL ES 3.0 backend: instanced mesh batches, one soft shadow map, fog, billboards, drawn into its
// own framebuffer, so the last frame stays readable (screenshots) and headless frames need no window.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/Renderer.h"

class GlRenderer final : public Renderer {
 public:
  // Needs a current GL ES 3 context. msaaSamples 0 or 1 means none.
  GlRenderer(int widthPx, int heightPx, int msaaSamples = 0);
  ~GlRenderer() override;

  // False when the context lacked what the backend needs (the reason was logged); it then draws nothing.
  bool ok() const { return ok_; }
  const char* BackendName() const override { return "gles3"; }
  void SetTargetSize(int widthPx, int heightPx) override;
  // In a window each frame is copied to the window's framebuffer before the swap; headless it is not, and
  // each frame is finished instead, so no frame waits in the driver.
  void SetBlitToWindow(bool blit) { blitToWindow_ = blit; }
  bool ReadPixels(std::vector<uint8_t>& rgba, int& widthPx, int& heightPx) override;
  // Waits for the GPU to finish the frame (benchmarks time whole frames with it).
  void Finish();

 protected:
  void Draw(const FramePlan& plan) override;
  bool BeginOverlay() override;
  bool BeginWorldPass() override;
  void EndOverlay() override;
  void EndFrame() override;

 private:
  struct GpuMesh {
    uint32_t vao = 0, vbo = 0, ibo = 0;
    uint32_t version = 0;
    int indexCount = 0;
    uint32_t indexType = 0;
  };
  struct MeshProgram {
    uint32_t id = 0;
    int viewProjection, lightViewProjection, shadowNormalOffset, toLight, lightColor, ambientSky, ambientGround,
        shadowStrength, shadows, shadowMap, shadowTexel, cameraPosition, cameraForward, fog, fogColor;
  };
  struct BillboardProgram {
    uint32_t id = 0;
    int viewProjection, cameraRight, cameraUp, cameraPosition, cameraForward, fog, fogColor, additive;
  };

  bool CreateTargets();
  void DestroyTargets();
  GpuMesh* Upload(const class Mesh& mesh);
  void UploadInstances(const FramePlan& plan);
  void BindInstanceAttributes(uint32_t firstInstance);
  void DrawShadowPass(const FramePlan& plan);
  void DrawMainPass(const FramePlan& plan);
  void DrawBillboards(const FramePlan& plan);
  void Resolve();

  bool ok_ = false;
  bool blitToWindow_ = false;
  int msaa_ = 0;
  int targetW_ = 0, targetH_ = 0;  // size the framebuffers were made for
  uint32_t sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  uint32_t resolveFbo_ = 0, resolveColor_ = 0;  // with MSAA: the single-sample copy that is read and shown
  bool resolved_ = false;
  uint32_t shadowFbo_ = 0, shadowMap_ = 0;
  uint32_t instanceVbo_ = 0;
  size_t instanceCapacity_ = 0;
  uint32_t billboardVao_ = 0, billboardQuad_ = 0, billboardVbo_ = 0;
  size_t billboardCapacity_ = 0;
  MeshProgram mesh_;
  BillboardProgram billboard_;
  uint32_t shadowProgram_ = 0;
  int shadowViewProjection_ = -1;
  std::vector<GpuMesh> meshes_;  // by Mesh::id()
  bool checkedErrors_ = false;
};
