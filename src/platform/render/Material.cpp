// The shared material table by name.
#include "platform/render/Material.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/assets/AssetDatabase.h"
#include "platform/core/ComponentRegistry.h"

GAME_REGISTER_DATA_ASSET(Material)

namespace {
std::vector<Material*>& Live() {
  static std::vector<Material*> live;
  return live;
}
// Materials made here by name; loaded ones are owned by their loader and only listed.
std::vector<std::unique_ptr<Material>>& Owned() {
  static std::vector<std::unique_ptr<Material>> owned;
  return owned;
}
}  // namespace

Material::Material() { Live().push_back(this); }

Material::~Material() {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

const std::vector<Material*>& Material::All() { return Live(); }

Material* Material::Find(std::string_view name) {
  for (Material* m : Live())
    if (m->assetPath == name) return m;
  return nullptr;
}

Material* Material::Get(std::string_view name) {
  if (Material* m = Find(name)) return m;
  // A data file of that name wins over a blank material, so a path names the same instance however
  // it is reached.
  if (AssetDatabase* db = AssetDatabase::Current(); db && name.ends_with(".json"))
    if (Material* m = db->Load<Material>(name)) return m;
  Owned().push_back(std::make_unique<Material>());
  Material* m = Owned().back().get();
  m->assetPath = std::string(name);
  return m;
}

Material* Material::Fallback() {
  static Material* fallback = [] {
    Material* m = Get("builtin:Fallback");
    m->color = Color(0.6f, 0.6f, 0.62f, 1.f);
    return m;
  }();
  return fallback;
}
