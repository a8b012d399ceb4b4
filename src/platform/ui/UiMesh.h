// The vertices of one canvas frame, cut into as few draw batches as the textures allow.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

struct UiTexture;

// How the fragment stage colours a vertex.
enum class UiShade : uint8_t {
  Solid = 0,   // vertex colour only
  Sprite = 1,  // colour times the sprite texel
  Text = 2,    // signed-distance glyph from the font atlas, with an optional outline
};

struct UiVertex {
  glm::vec2 pos;     // screen pixels, origin bottom-left, y up (a world canvas: its own plane, canvas units)
  glm::vec2 uv;
  uint32_t color;    // RGBA8, straight alpha
  uint32_t outline;  // RGBA8 outline colour (text only)
  float shade;       // UiShade
  float outlineWidth;  // text: outline thickness in distance-field units (0..0.5); 0 draws none
};
static_assert(sizeof(UiVertex) == 32);

// One draw call: an image texture and a font texture are bound together, so a sprite and a label
// share a batch as long as neither texture changes.
struct UiBatch {
  UiTexture* image = nullptr;
  UiTexture* font = nullptr;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

uint32_t PackColor(const glm::vec4& c);

class UiMesh {
 public:
  // Sized once; a canvas that outgrows it grows the buffers once and keeps them.
  UiMesh(size_t vertexCapacity = 16384, size_t indexCapacity = 24576);
  void Clear();

  // Chooses the textures for the next primitives; opens a new batch only when one is in use and differs.
  void Use(UiTexture* image, UiTexture* font);
  // A quad from four corners in order bottom-left, top-left, top-right, bottom-right.
  void Quad(const glm::vec2 (&p)[4], const glm::vec2 (&uv)[4], uint32_t color, UiShade shade,
            uint32_t outline = 0, float outlineWidth = 0.f);
  // A convex fan around its first point.
  void Fan(const glm::vec2* p, const glm::vec2* uv, int count, uint32_t color, UiShade shade);
  // Ends the current batch, so what follows can be drawn with another transform (the next world canvas);
  // returns the index of the empty batch that what follows starts.
  uint32_t Break();

  // Where graphics put their vertices: null (screen space) takes a graphic's world matrix as it is; a world
  // canvas sets the inverse of its own, so its graphics land in its plane. The matrix must outlive the use.
  void SetSpace(const glm::mat4* worldToMesh) { space_ = worldToMesh; }
  // A graphic's local-to-world matrix, made local-to-mesh.
  glm::mat4 Placement(const glm::mat4& localToWorld) const { return space_ ? *space_ * localToWorld : localToWorld; }

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<UiBatch>& batches() const { return batches_; }

 private:
  UiBatch& Current();
  const glm::mat4* space_ = nullptr;
  std::vector<UiVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<UiBatch> batches_;
};
