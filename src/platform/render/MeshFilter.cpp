// Mesh lookup by path for filters filled from data.
#include "platform/render/MeshFilter.h"

#include "platform/core/ComponentRegistry.h"

GAME_REGISTER_COMPONENT(MeshFilter)

Mesh* MeshFilter::sharedMesh() {
  if (Mesh* m = mesh.Get()) return m;
  if (lookedUp_) return nullptr;
  lookedUp_ = true;
  // The first draw of an object shown in play comes here: the name is put together without the heap,
  // and the reference keeps the path the data gave (none for a primitive).
  const std::string& path = mesh.Base().path;
  Mesh* m = nullptr;
  if (!path.empty()) {
    m = Mesh::Get(path);
  } else if (!primitive.empty()) {
    constexpr std::string_view kBuiltin = "builtin:";
    char buf[64];
    if (kBuiltin.size() + primitive.size() <= sizeof buf) {
      kBuiltin.copy(buf, kBuiltin.size());
      primitive.copy(buf + kBuiltin.size(), primitive.size());
      m = Mesh::Get(std::string_view(buf, kBuiltin.size() + primitive.size()));
    } else {
      m = Mesh::Get(std::string(kBuiltin) + primitive);
    }
  }
  if (m) mesh.Base().ref.SetObject(m);
  return m;
}
