// Triangle meshes shared by name for the whole run: procedural primitives ("builtin:box") and indexed data.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Asset.h"

// Indexed triangles; normals and uvs have one entry per position (or none, and are then made up).
struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<uint32_t> indices;  // three per triangle; cross(b - a, c - a) points out of the surface
};

class Mesh : public DataAsset {
  GAME_DATA_ASSET(Mesh)

 public:
  Mesh();
  ~Mesh() override;

  // The mesh of that name: a builtin ("builtin:box", "builtin:sphere", "builtin:cylinder", "builtin:capsule",
  // "builtin:cone", "builtin:plane", "builtin:quad", "builtin:torus") is made on first use; a .json path
  // is loaded from the asset database; any other name must have been created. Null (and one log line)
  // for an unknown name.
  static Mesh* Get(std::string_view name);
  // Null when no mesh has that name; never creates.
  static Mesh* Find(std::string_view name);
  // A mesh made at run time; replaces the data of an existing mesh of the same name.
  static Mesh* Create(std::string_view name, MeshData data);

  // Replaces the geometry; bad data (an index out of range, a count not a multiple of 3) is logged and
  // leaves the mesh empty, so it draws nothing.
  void SetData(MeshData data);
  const MeshData& data() const { return data_; }
  size_t vertexCount() const { return data_.positions.size(); }
  size_t indexCount() const { return data_.indices.size(); }
  // Local bounds; a mesh with no vertices has a zero box at the origin.
  const glm::vec3& boundsMin() const { return boundsMin_; }
  const glm::vec3& boundsMax() const { return boundsMax_; }
  // What the shadow pass draws for this mesh: a coarser copy for the curved builtins (their shadows are
  // blurred anyway, and the vertex work is half a frame on software GL), otherwise the mesh itself.
  Mesh* shadowMesh() { return shadowProxy_ ? shadowProxy_ : this; }
  void SetShadowProxy(Mesh* proxy) { shadowProxy_ = proxy; }

  // Dense id for the GPU side's tables, and a version bumped on every SetData.
  uint32_t id() const { return id_; }
  uint32_t version() const { return version_; }

  // From data: {"positions": [[x,y,z],...], "normals": [...], "uvs": [...], "indices": [...]}, or
  // {"primitive": "box"} for a builtin shape (box, sphere, cylinder, capsule, cone, plane, quad, torus).
  void Reflect(FieldVisitor& v) override;
  void OnLoaded() override;

  // Every mesh alive, by id order of creation (ids are never reused while the mesh lives).
  static const std::vector<Mesh*>& All();

 private:
  MeshData data_;
  std::string primitive_;
  std::vector<int> dataIndices_;  // the indices as data writes them (ints), kept equal to data_.indices
  glm::vec3 boundsMin_{0.f}, boundsMax_{0.f};
  Mesh* shadowProxy_ = nullptr;
  uint32_t id_ = 0;
  uint32_t version_ = 1;
};
