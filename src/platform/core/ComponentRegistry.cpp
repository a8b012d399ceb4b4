// Type registry for components and data assets.
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Assert.h"

namespace ComponentRegistry {
namespace {
// Keeps component and data asset types in two lists, each a function-local static built on first
// use, so registrations from static initialisers work in whatever order they run.
std::vector<ComponentType>& Components() {
  static std::vector<ComponentType> v;
  return v;
}
std::vector<DataAssetType>& Assets() {
  static std::vector<DataAssetType> v;
  return v;
}
}  // namespace

void Add(const ComponentType& t) {
  GAME_ASSERT(Find(t.name) == nullptr, "component type registered twice");
  Components().push_back(t);
}
// The pointer aims into the vector, so a later Add may move the entry and leave it dangling.
const ComponentType* Find(std::string_view name) {
  for (auto& t : Components())
    if (name == t.name) return &t;
  return nullptr;
}
const std::vector<ComponentType>& All() { return Components(); }
void AddDataAsset(const DataAssetType& t) {
  GAME_ASSERT(FindDataAsset(t.name) == nullptr, "data asset type registered twice");
  Assets().push_back(t);
}
const DataAssetType* FindDataAsset(std::string_view name) {
  for (auto& t : Assets())
    if (name == t.name) return &t;
  return nullptr;
}
}  // namespace ComponentRegistry
