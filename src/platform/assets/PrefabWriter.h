// Writes an object tree (a template or a live one) in the prefab file format, for debugging and for tools
// that save what they built. Nested prefabs come out flattened; references inside the tree keep their paths.
#pragma once
#include <nlohmann/json.hpp>

class GameObject;

namespace PrefabWriter {
// {"type": "Prefab", "name": ..., "transform": ..., "components": [...], "children": [...]}; members that
// hold their defaults (tag "Untagged", active, identity pose, enabled) are left out.
nlohmann::ordered_json ToJson(const GameObject& root);
}  // namespace PrefabWriter
