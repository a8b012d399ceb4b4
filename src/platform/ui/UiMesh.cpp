// Vertex building and batch cutting.
#include "platform/ui/UiMesh.h"

#include <algorithm>

// Collects vertices and indices for UI primitives and groups the indices into batches by texture.
// Each batch covers a contiguous run of indices starting where the list ended when it was opened,
// so only the last batch may grow. Callers pick textures with Use before adding a Quad or Fan.
// Colours are clamped and rounded to bytes with red lowest, so 0.5 becomes 128.
uint32_t PackColor(const glm::vec4& c) {
  auto b = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

UiMesh::UiMesh(size_t vertexCapacity, size_t indexCapacity) {
  vertices_.reserve(vertexCapacity);
  indices_.reserve(indexCapacity);
  batches_.reserve(64);
}

void UiMesh::Clear() {
  space_ = nullptr;
  vertices_.clear();
  indices_.clear();
  batches_.clear();
}

UiBatch& UiMesh::Current() {
  if (batches_.empty()) batches_.push_back(UiBatch{nullptr, nullptr, static_cast<uint32_t>(indices_.size()), 0});
  return batches_.back();
}

uint32_t UiMesh::Break() {
  if (batches_.empty() || batches_.back().indexCount > 0)
    batches_.push_back(UiBatch{nullptr, nullptr, static_cast<uint32_t>(indices_.size()), 0});
  return static_cast<uint32_t>(batches_.size() - 1);
}

void UiMesh::Use(UiTexture* image, UiTexture* font) {
  UiBatch& b = Current();
  const bool imageClash = image && b.image && b.image != image;
  const bool fontClash = font && b.font && b.font != font;
  // A batch with no indices yet is simply retargeted. Otherwise the new one inherits both
  // textures: after {A, F}, Use(B, null) opens {B, F}, and labels in F can still join it.
  if ((imageClash || fontClash) && b.indexCount > 0) {
    batches_.push_back(UiBatch{b.image, b.font, static_cast<uint32_t>(indices_.size()), 0});
  }
  UiBatch& c = batches_.back();
  if (image) c.image = image;
  if (font) c.font = font;
}

void UiMesh::Quad(const glm::vec2 (&p)[4], const glm::vec2 (&uv)[4], uint32_t color, UiShade shade, uint32_t outline,
                  float outlineWidth) {
  UiBatch& b = Current();
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  for (int i = 0; i < 4; ++i)
    vertices_.push_back(UiVertex{p[i], uv[i], color, outline, static_cast<float>(shade), outlineWidth});
  // Corners 0-1-2 and 0-2-3 share the diagonal; base makes them absolute, so a second quad starts
  // at 4.
  const uint32_t idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  indices_.insert(indices_.end(), idx, idx + 6);
  b.indexCount += 6;
}

void UiMesh::Fan(const glm::vec2* p, const glm::vec2* uv, int count, uint32_t color, UiShade shade) {
  if (count < 3) return;
  UiBatch& b = Current();
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  for (int i = 0; i < count; ++i) vertices_.push_back(UiVertex{p[i], uv[i], color, 0u, static_cast<float>(shade), 0.f});
  // Gives count - 2 triangles: five points make (0,1,2), (0,2,3) and (0,3,4), nine indices.
  for (int i = 1; i + 1 < count; ++i) {
    indices_.push_back(base);
    indices_.push_back(base + i);
    indices_.push_back(base + i + 1);
    b.indexCount += 3;
  }
}
