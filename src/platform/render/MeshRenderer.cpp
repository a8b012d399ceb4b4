// The list of enabled renderers, material and mesh lookup, cached world bounds.
#include "platform/render/MeshRenderer.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

GAME_REGISTER_COMPONENT(MeshRenderer)

namespace {
std::vector<MeshRenderer*>& List() {
  static std::vector<MeshRenderer*> list;
  return list;
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::Enabled() { return List(); }

void MeshRenderer::OnEnable() {
  auto& list = List();
  cache_.slot = static_cast<int>(list.size());
  list.push_back(this);
}

void MeshRenderer::OnDisable() {
  auto& list = List();
  if (cache_.slot < 0) return;
  // Swap-remove keeps enable and disable O(1); order is restored by the renderer's sort.
  MeshRenderer* last = list.back();
  list[static_cast<size_t>(cache_.slot)] = last;
  last->cache_.slot = cache_.slot;
  list.pop_back();
  cache_.slot = -1;
}

Material* MeshRenderer::sharedMaterial() {
  if (Material* m = material.Get()) return m;
  if (!cache_.materialLookedUp && !material.Base().path.empty()) {
    cache_.materialLookedUp = true;
    Material* m = Material::Get(material.Base().path);
    // The path stays as it is: passing it to Set would copy it.
    material.Base().ref.SetObject(m);
    return m;
  }
  if (!cache_.warnedNoMaterial) {
    cache_.warnedNoMaterial = true;
    Log::Write("RENDER: mesh renderer on '%s' has no material; drawing it grey; set its material",
               gameObject().name.c_str());
  }
  return Material::Fallback();
}

Mesh* MeshRenderer::sharedMesh() {
  MeshFilter* f = cache_.filter.Get();
  if (!f) {
    f = gameObject().GetComponent<MeshFilter>();
    if (!f) return nullptr;
    cache_.filter.Set(f);
  }
  return f->sharedMesh();
}

bool MeshRenderer::Resolve(Mesh*& mesh, Material*& mat, glm::vec3& centre, float& radius) {
  mesh = sharedMesh();
  if (!mesh || mesh->indexCount() == 0) return false;
  mat = sharedMaterial();
  const Transform& t = transform();
  const uint32_t tv = t.worldVersion();
  if (tv != cache_.transformVersion || mesh->id() != cache_.meshId || mesh->version() != cache_.meshVersion) {
    cache_.transformVersion = tv;
    cache_.meshId = mesh->id();
    cache_.meshVersion = mesh->version();
    const glm::mat4& m = t.localToWorldMatrix();
    const glm::vec3 c = 0.5f * (mesh->boundsMin() + mesh->boundsMax());
    const glm::vec3 e = 0.5f * (mesh->boundsMax() - mesh->boundsMin());
    cache_.centre = glm::vec3(m * glm::vec4(c, 1.f));
    // The box's half-diagonal through the matrix bounds every point of the mesh, for any rotation or scale.
    const glm::vec3 ex = glm::vec3(m[0]) * e.x, ey = glm::vec3(m[1]) * e.y, ez = glm::vec3(m[2]) * e.z;
    const glm::vec3 worldExtent = glm::abs(ex) + glm::abs(ey) + glm::abs(ez);
    cache_.radius = glm::length(worldExtent);
    cache_.mirrored = glm::determinant(glm::mat3(m)) < 0.f;
  }
  centre = cache_.centre;
  radius = cache_.radius;
  return true;
}
