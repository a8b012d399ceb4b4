// Draws the mesh of the MeshFilter on its object with a shared material; enabled renderers are kept in a
// list, so the renderer never scans the scene.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"

class MeshRenderer : public Component {
  GAME_COMPONENT(MeshRenderer)

 public:
  AssetRef<Material> material;  // shared: changing it changes every renderer that uses it
  bool castShadows = true;
  bool receiveShadows = true;
  // Drawing order: lower first. Opaque geometry is depth-tested, so the order shows mostly among
  // transparent renderers, where it wins over the distance to the camera.
  int sortingOrder = 0;

  Material* sharedMaterial();  // resolved by name on first use when the data gave only a path
  void SetSharedMaterial(Material* m) { material.Set(m); }
  void SetSharedMaterial(std::string_view name) { material.Set(Material::Get(name), std::string(name)); }
  Mesh* sharedMesh();          // from the MeshFilter on the same object, or null

  // World-space bounding sphere of the mesh, refreshed when the transform or the mesh changed.
  // False when there is nothing to draw.
  bool WorldBounds(glm::vec3& centre, float& radius) {
    Mesh* mesh;
    Material* mat;
    return Resolve(mesh, mat, centre, radius);
  }
  // Mesh, material and world bounds in one look-up, as the renderer needs them each frame.
  bool Resolve(Mesh*& mesh, Material*& material, glm::vec3& centre, float& radius);
  // True when the world matrix mirrors (an odd number of negative scales): its triangles turn the other
  // way on screen. Valid after Resolve.
  bool mirrored() const { return cache_.mirrored; }

  void Reflect(FieldVisitor& v) override {
    Visit(v, "material", material);
    Visit(v, "castShadows", castShadows);
    Visit(v, "receiveShadows", receiveShadows);
    Visit(v, "sortingOrder", sortingOrder);
  }
  void OnEnable() override;
  void OnDisable() override;

  // Renderers that are enabled on active objects, in no particular order.
  static const std::vector<MeshRenderer*>& Enabled();

 private:
  // Engine-side state that a copy (Instantiate) must not inherit: it would point at the original.
  struct Cache {
    Ref<MeshFilter> filter;
    bool materialLookedUp = false;
    bool warnedNoMaterial = false;
    int slot = -1;  // index in Enabled() while listed
    uint32_t transformVersion = 0, meshId = 0, meshVersion = 0;
    glm::vec3 centre{0.f};
    float radius = 0.f;
    bool mirrored = false;
    Cache() = default;
    Cache(const Cache&) {}
    Cache& operator=(const Cache&) { return *this; }
  };
  Cache cache_;
};
