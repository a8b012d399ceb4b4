// The list of enabled lights.
#include "platform/render/Light.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"

// Keeps enabled lights in the order they were enabled, so the scene's light passes to the next in
// line when the first is disabled.
GAME_REGISTER_COMPONENT(Light)

namespace {
std::vector<Light*>& List() {
  static std::vector<Light*> list;
  return list;
}
}  // namespace

void Light::OnEnable() { List().push_back(this); }

void Light::OnDisable() {
  auto& l = List();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

Light* Light::main() { return List().empty() ? nullptr : List().front(); }
