// Mesh lookup by path for filters filled from data.
#include "platform/render/MeshFilter.h"

#include "platform/core/ComponentRegistry.h"

GAME_REGISTER_COMPONENT(MeshFilter)

Mesh* MeshFilter::sharedMesh() {
  if (Mesh* m = mesh.Get()) return m;
  if (lookedUp_) return nullptr;
  lookedUp_ = true;
  const std::string name = !mesh.Base().path.empty() ? mesh.Base().path
                           : !primitive.empty()     ? "builtin:" + primitive
                                                    : std::string();
  if (name.empty()) return nullptr;
  Mesh* m = Mesh::Get(name);
  if (m) mesh.Set(m, name);
  return m;
}
