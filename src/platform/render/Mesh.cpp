// Mesh assets: the shared table by name, builtins made on first use, data checked before it is kept.
#include "platform/render/Mesh.h"

#include <algorithm>
#include <memory>

#include "platform/assets/AssetDatabase.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/render/Primitives.h"

// Turns builtin shapes, data passed in by code and loaded files into checked geometry that is
// found by asset name. Each route ends in SetData, which either keeps the data and fills in what
// is absent or leaves the mesh empty. For files, Reflect fills the fields first and OnLoaded must
// follow to convert them. Meshes list themselves while they exist, whoever owns them.
GAME_REGISTER_DATA_ASSET(Mesh)

namespace {
std::vector<Mesh*>& Live() {
  static std::vector<Mesh*> live;
  return live;
}
// Meshes this module made itself (builtins and Create); loaded meshes are owned by their loader.
std::vector<std::unique_ptr<Mesh>>& Owned() {
  // Create calls Find, and so Live(), before it first comes here; the live list is therefore built
  // earlier and destroyed later, and ~Mesh can still use it at exit.
  static std::vector<std::unique_ptr<Mesh>> owned;
  return owned;
}
// Counts up without reusing ids, because the renderer keeps its GPU copies by id and a new mesh
// must not land on a dead one's slot.
uint32_t gNextId = 1;

// Coarse versions of the curved builtins for the shadow pass; false when the shape needs none.
bool MakeShadowProxy(std::string_view kind, MeshData& out) {
  if (kind == "sphere") out = Primitives::Sphere(12, 8);
  else if (kind == "cylinder") out = Primitives::Cylinder(12);
  else if (kind == "capsule") out = Primitives::Capsule(12, 6);
  else if (kind == "cone") out = Primitives::Cone(12);
  else if (kind == "torus") out = Primitives::Torus(0.15f, 16, 6);
  else return false;
  return true;
}

bool MakeBuiltin(std::string_view kind, MeshData& out) {
  if (kind == "box" || kind == "cube") out = Primitives::Box();
  else if (kind == "sphere") out = Primitives::Sphere();
  else if (kind == "cylinder") out = Primitives::Cylinder();
  else if (kind == "capsule") out = Primitives::Capsule();
  else if (kind == "cone") out = Primitives::Cone();
  else if (kind == "plane") out = Primitives::Plane();
  else if (kind == "quad") out = Primitives::Quad();
  else if (kind == "torus") out = Primitives::Torus();
  else return false;
  return true;
}

// Normals for data that gave none: the area-weighted average of the faces around each vertex.
void ComputeNormals(MeshData& d) {
  d.normals.assign(d.positions.size(), glm::vec3(0.f));
  for (size_t i = 0; i + 2 < d.indices.size(); i += 3) {
    const uint32_t a = d.indices[i], b = d.indices[i + 1], c = d.indices[i + 2];
    // Left unnormalised: the cross product's length is twice the triangle's area, which gives the
    // weighting. Edges (0, 0, 1) and (1, 0, 0) give (0, 1, 0).
    const glm::vec3 n = glm::cross(d.positions[b] - d.positions[a], d.positions[c] - d.positions[a]);
    d.normals[a] += n;
    d.normals[b] += n;
    d.normals[c] += n;
  }
  // A vertex with no faces, or whose faces cancel out, has a zero sum that would normalise to NaN,
  // so it points up instead.
  for (auto& n : d.normals) n = glm::dot(n, n) > 0.f ? glm::normalize(n) : glm::vec3(0, 1, 0);
}
}  // namespace

Mesh::Mesh() : id_(gNextId++) { Live().push_back(this); }

Mesh::~Mesh() {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

const std::vector<Mesh*>& Mesh::All() { return Live(); }

Mesh* Mesh::Find(std::string_view name) {
  for (Mesh* m : Live())
    if (m->assetPath == name) return m;
  return nullptr;
}

Mesh* Mesh::Get(std::string_view name) {
  if (Mesh* m = Find(name)) return m;
  constexpr std::string_view kBuiltin = "builtin:";
  MeshData data;
  // An unknown kind after the prefix falls through to the log message and null.
  if (name.substr(0, kBuiltin.size()) == kBuiltin && MakeBuiltin(name.substr(kBuiltin.size()), data)) {
    Mesh* m = Create(name, std::move(data));
    MeshData proxy;
    if (MakeShadowProxy(name.substr(kBuiltin.size()), proxy))
      m->SetShadowProxy(Create(std::string(name) + "#shadow", std::move(proxy)));
    return m;
  }
  if (AssetDatabase* db = AssetDatabase::Current(); db && name.ends_with(".json"))
    if (Mesh* m = db->Load<Mesh>(name)) return m;
  Log::Write("RENDER: no mesh named '%.*s'; create or load it first, or use builtin:box, sphere, cylinder, "
             "capsule, cone, plane, quad or torus",
             int(name.size()), name.data());
  return nullptr;
}

Mesh* Mesh::Create(std::string_view name, MeshData data) {
  // An existing mesh gets its data replaced in place, so pointers to it stay valid.
  Mesh* m = Find(name);
  if (!m) {
    Owned().push_back(std::make_unique<Mesh>());
    m = Owned().back().get();
    m->assetPath = std::string(name);
  }
  m->SetData(std::move(data));
  return m;
}

void Mesh::SetData(MeshData data) {
  // Raised even when the data is then rejected, so that copies of the earlier geometry can be
  // recognised as stale.
  ++version_;
  const size_t n = data.positions.size();
  const char* fault = nullptr;
  if (data.indices.size() % 3 != 0) fault = "its index count is not a multiple of 3";
  else if (std::any_of(data.indices.begin(), data.indices.end(), [&](uint32_t i) { return i >= n; }))
    fault = "an index is out of range";
  else if (!data.normals.empty() && data.normals.size() != n) fault = "it has not one normal per position";
  else if (!data.uvs.empty() && data.uvs.size() != n) fault = "it has not one uv per position";
  if (fault) {
    Log::Write("RENDER: mesh '%s' not used: %s; fix its data", assetPath.c_str(), fault);
    data_ = MeshData{};
    dataIndices_.clear();
    boundsMin_ = boundsMax_ = glm::vec3(0.f);
    return;
  }
  data_ = std::move(data);
  // Signed mirror of the indices, the form Reflect visits.
  dataIndices_.assign(data_.indices.begin(), data_.indices.end());
  if (data_.normals.empty()) ComputeNormals(data_);
  if (data_.uvs.empty()) data_.uvs.assign(n, glm::vec2(0.f));
  // Starts at the first vertex, not at zero: x values 2 and 5 must give 2..5, not 0..5. A mesh
  // without vertices gets zero bounds.
  boundsMin_ = boundsMax_ = n ? data_.positions[0] : glm::vec3(0.f);
  for (const auto& p : data_.positions) {
    boundsMin_ = glm::min(boundsMin_, p);
    boundsMax_ = glm::max(boundsMax_, p);
  }
}

void Mesh::Reflect(FieldVisitor& v) {
  Visit(v, "primitive", primitive_);
  Visit(v, "positions", data_.positions);
  Visit(v, "normals", data_.normals);
  Visit(v, "uvs", data_.uvs);
  Visit(v, "indices", dataIndices_);
}

void Mesh::OnLoaded() {
  MeshData d;
  if (!primitive_.empty()) {
    // A named primitive takes precedence over listed positions. An unknown one leaves d empty, so
    // the mesh ends up empty too.
    if (!MakeBuiltin(primitive_, d))
      Log::Write("RENDER: mesh '%s' asks for primitive '%s', which does not exist; use box, sphere, cylinder, "
                 "capsule, cone, plane, quad or torus",
                 assetPath.c_str(), primitive_.c_str());
    SetData(std::move(d));
    MeshData proxy;
    if (MakeShadowProxy(primitive_, proxy)) SetShadowProxy(Create(assetPath + "#shadow", std::move(proxy)));
    return;
  }
  // Moved out because SetData replaces data_ as a whole; data_ is not usable again until that
  // call.
  d.positions = std::move(data_.positions);
  d.normals = std::move(data_.normals);
  d.uvs = std::move(data_.uvs);
  d.indices.reserve(dataIndices_.size());
  bool negative = false;
  for (int i : dataIndices_) {
    negative |= i < 0;
    // A negative index becomes the largest value, which SetData's range check refuses; the whole
    // mesh is then emptied, not just that triangle.
    d.indices.push_back(i < 0 ? UINT32_MAX : uint32_t(i));
  }
  if (negative) Log::Write("RENDER: mesh '%s' has a negative index; fix its data", assetPath.c_str());
  SetData(std::move(d));
}
