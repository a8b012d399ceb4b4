// Mesh lookup by path for filters filled from data.
#include "platform/render/MeshFilter.h"

#include "platform/core/ComponentRegistry.h"

GAME_REGISTER_COMPONENT(MeshFilter)

Mesh* MeshFilter::sharedMesh() {
  if (Mesh* m = mesh.Get()) return m;
  if (!lookedUp_ && !mesh.Base().path.empty()) {
    lookedUp_ = true;
    Mesh* m = Mesh::Get(mesh.Base().path);
    if (m) mesh.Set(m, mesh.Base().path);
    return m;
  }
  return nullptr;
}
