// The settings in force.
#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <vector>

#include "platform/core/ComponentRegistry.h"

// Enabled components form one list: enabling appends, disabling removes from wherever the entry
// sits, and the last entry supplies the settings, so disabling that one puts the entry before it
// in force.
GAME_REGISTER_COMPONENT(RenderSettings)

namespace {
std::vector<RenderSettings*>& List() {
  static std::vector<RenderSettings*> list;
  return list;
}
}  // namespace

void RenderSettings::OnEnable() { List().push_back(this); }

void RenderSettings::OnDisable() {
  auto& l = List();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

const RenderSettings& RenderSettings::Active() {
  static const RenderSettings defaults;
  return List().empty() ? defaults : *List().back();
}
