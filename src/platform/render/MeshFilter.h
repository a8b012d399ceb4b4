// Which mesh an object shows; the MeshRenderer on the same object draws it.
#pragma once
#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

class MeshFilter : public Component {
  GAME_COMPONENT(MeshFilter)

 public:
  AssetRef<Mesh> mesh;  // data names it by path, e.g. "builtin:box"

  // The mesh, resolved by name on first use when the data gave only a path; null when there is none.
  Mesh* sharedMesh();
  void SetMesh(Mesh* m) { mesh.Set(m); }
  void SetMesh(std::string_view name) { mesh.Set(Mesh::Get(name), std::string(name)); }

  void Reflect(FieldVisitor& v) override { Visit(v, "mesh", mesh); }

 private:
  bool lookedUp_ = false;  // a bad path is looked up (and logged) once, not every frame
};
