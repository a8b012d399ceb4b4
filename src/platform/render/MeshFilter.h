// Which mesh an object shows; the MeshRenderer on the same object draws it.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

class MeshFilter : public Component {
  GAME_COMPONENT(MeshFilter)

 public:
  AssetRef<Mesh> mesh;     // a mesh file, e.g. "meshes/Sword.json"
  std::string primitive;   // or a builtin shape by name ("box", "sphere", ...) when mesh is empty

  // The mesh, resolved by name on first use when the data gave only a path; null when there is none.
  Mesh* sharedMesh();
  void SetMesh(Mesh* m) { mesh.Set(m); }
  // By name as Mesh::Get takes it: "builtin:box", or a mesh file's path.
  void SetMesh(std::string_view name) { mesh.Set(Mesh::Get(name), std::string(name)); }

  void Reflect(FieldVisitor& v) override {
    Visit(v, "mesh", mesh);
    Visit(v, "primitive", primitive);
  }

 private:
  bool lookedUp_ = false;  // a bad path is looked up (and logged) once, not every frame
};
