// Camera-facing soft round sprites not owned by a particle system (particle systems are read in place):
// an owner fills a batch each frame and the renderer draws each listed batch in one instanced draw after
// the opaque scene, like a particle system.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/FieldVisitor.h"

struct Billboard {
  glm::vec3 position{0.f};  // world space
  float size = 1.f;         // diameter in world units
  Color color{1.f};         // sRGB-encoded; alpha fades it
  float rotation = 0.f;     // degrees about the view axis
};

class BillboardBatch {
 public:
  BillboardBatch();   // lists itself
  ~BillboardBatch();  // unlists itself
  BillboardBatch(const BillboardBatch&) = delete;
  BillboardBatch& operator=(const BillboardBatch&) = delete;

  bool additive = false;  // adds light (sparks, glows) instead of covering what is behind
  bool visible = true;
  // Refilled by the owner each frame; clear() keeps the capacity, so steady frames do not allocate.
  std::vector<Billboard> billboards;

  static const std::vector<BillboardBatch*>& All();
};
