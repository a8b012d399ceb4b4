// What one frame draws, decided once for every backend: visible renderers culled against the camera,
// sorted and merged into instanced batches, shadow casters, particles and other billboards, camera,
// light and fog.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/FieldVisitor.h"

class Mesh;
class MeshRenderer;

// Per-instance data exactly as the GPU reads it (80 bytes).
struct InstanceData {
  glm::vec4 row0, row1, row2;  // rows of the affine model matrix
  glm::vec4 color;             // the material's colour, sRGB-encoded
  glm::vec4 emission;          // rgb sRGB-encoded; a holds the flags below
};
enum InstanceFlags : int { kReceiveShadows = 1, kUnlit = 2 };

struct DrawBatch {
  Mesh* mesh;
  uint32_t first;  // index into FramePlan::instances
  uint32_t count;
  bool transparent;
  bool mirrored;  // drawn with the other winding as front
};

struct BillboardInstance {
  glm::vec4 positionSize;  // xyz world position, w diameter
  glm::vec4 color;         // sRGB-encoded
  glm::vec4 spin;          // x cos, y sin of the rotation
};
struct BillboardDraw {
  uint32_t first, count;
  bool additive;
};

struct FramePlan {
  int widthPx = 0, heightPx = 0;
  bool hasCamera = false;
  glm::mat4 view{1.f}, projection{1.f}, viewProjection{1.f};
  glm::vec3 cameraPosition{0.f}, cameraForward{0, 0, 1};
  Color background{0.f, 0.f, 0.f, 1.f};

  bool hasLight = false;
  glm::vec3 lightDirection{0, -1, 0};  // the way the light travels
  Color lightColor{1.f};
  float lightIntensity = 0.f;
  bool shadows = false;
  float shadowStrength = 0.f;
  glm::mat4 lightViewProjection{1.f};
  float shadowWorldTexel = 0.f;  // world size of one shadow-map texel, for the receiver's offset

  Color ambientSky{0.f}, ambientGround{0.f};
  float ambientIntensity = 1.f;
  bool fog = false;
  Color fogColor{0.f};
  float fogStart = 0.f, fogEnd = 1.f;

  std::vector<InstanceData> instances;     // main pass (opaque, then transparent), then shadow casters
  std::vector<DrawBatch> batches;          // main pass, in drawing order
  std::vector<DrawBatch> shadowBatches;    // casters, by mesh
  std::vector<BillboardInstance> billboards;
  std::vector<BillboardDraw> billboardDraws;

  int visibleRenderers = 0, culledRenderers = 0, shadowCasters = 0;
};

// Scratch kept between frames so a steady frame allocates nothing.
class FramePlanner {
 public:
  // 1024: the light's box is fitted to the shadowed slice of the view, and a 1080 x 1920 battle showed
  // the same soft shadow edges at 1024 as at 2048, for a quarter of the depth memory (2 MB, not 8).
  static constexpr int kShadowMapSize = 1024;
  void Build(FramePlan& plan, int widthPx, int heightPx);

 private:
  // Each enabled renderer, resolved once per frame (its references are weak, so each lookup costs).
  struct Record {
    MeshRenderer* renderer;
    Mesh* mesh;
    const class Material* material;
    glm::vec3 centre;
    float radius;
    bool mirrored;
  };
  struct Item {
    uint32_t record;
    uint32_t meshId;
    float depth;  // along the view, for back-to-front order of transparent ones
    int sortingOrder;
    bool transparent;
    bool mirrored;
  };
  void FitShadow(FramePlan& plan, float near, float far, float fovY, float aspect);
  void Emit(FramePlan& plan, const Record& r);
  std::vector<Record> records_;
  std::vector<Item> items_;
};
