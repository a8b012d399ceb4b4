// Reflected fields to JSON.
#include "platform/assets/JsonFieldWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Math.h"

using nlohmann::ordered_json;

// Turns each visited field into a JSON value inside the innermost open container. The constructor
// puts the output object on a stack, BeginRecord and BeginList push the container they create, and
// the matching End calls pop it, so Begin and End calls have to pair up. Slot picks the place for
// the next value from the top of that stack. Floats go through ShortestFloat, and rotations
// through RotationToJson, which keeps Euler angles when they reproduce the quaternion.
double ShortestFloat(float f) {
  if (!std::isfinite(f) || f == 0.f) return 0.0;  // and -0 reads better as 0
  char buf[32];
  // Nine significant digits are enough to identify any float, so the last pass is sure to match;
  // 0.3f already matches at six, where %g drops trailing zeros and prints 0.3.
  for (int digits = 6; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
    if (std::strtof(buf, nullptr) == f) break;
  }
  return std::strtod(buf, nullptr);
}

ordered_json RotationToJson(const glm::quat& q) {
  const glm::vec3 e = Math::EulerAngles(q);
  const glm::vec3 r(ShortestFloat(e.x), ShortestFloat(e.y), ShortestFloat(e.z));
  const glm::quat back = Math::Euler(r);
  // The angles are tested after rounding, as a reader will see them. A quaternion and its negative
  // are the same rotation, with dot products near 1 and -1, hence the absolute value.
  if (std::fabs(glm::dot(back, q)) > 1.f - 1e-6f) return ordered_json::array({r.x, r.y, r.z});
  ordered_json o = ordered_json::object();
  o["x"] = ShortestFloat(q.x);
  o["y"] = ShortestFloat(q.y);
  o["z"] = ShortestFloat(q.z);
  o["w"] = ShortestFloat(q.w);
  return o;
}

JsonFieldWriter::JsonFieldWriter(ordered_json& out, JsonWriteOptions options, JsonRefNamer* namer)
    : options_(options), namer_(namer) {
  if (!out.is_object()) out = ordered_json::object();
  stack_.push_back(&out);
}

ordered_json& JsonFieldWriter::Slot(const char* name) {
  ordered_json& top = *stack_.back();
  // A null name means a list element, which is appended to the open array; a name finds or creates
  // a member, so visiting the same name twice overwrites the first value.
  if (name) return top[name];
  top.push_back(nullptr);
  return top.back();
}

void JsonFieldWriter::Bool(const char* name, bool& v) { Slot(name) = v; }
void JsonFieldWriter::Int(const char* name, int& v, const FieldRange&) { Slot(name) = v; }
void JsonFieldWriter::Float(const char* name, float& v, const FieldRange&) { Slot(name) = ShortestFloat(v); }
void JsonFieldWriter::String(const char* name, std::string& v) { Slot(name) = v; }
void JsonFieldWriter::Vec2(const char* name, glm::vec2& v) {
  Slot(name) = ordered_json::array({ShortestFloat(v.x), ShortestFloat(v.y)});
}
void JsonFieldWriter::Vec3(const char* name, glm::vec3& v) {
  Slot(name) = ordered_json::array({ShortestFloat(v.x), ShortestFloat(v.y), ShortestFloat(v.z)});
}
void JsonFieldWriter::Vec4(const char* name, glm::vec4& v) {
  Slot(name) = ordered_json::array({ShortestFloat(v.x), ShortestFloat(v.y), ShortestFloat(v.z), ShortestFloat(v.w)});
}
void JsonFieldWriter::Quat(const char* name, glm::quat& v) { Slot(name) = RotationToJson(v); }

void JsonFieldWriter::Enum(const char* name, int& v, const EnumInfo* info) {
  const char* n = options_.enumsAsNames && info ? info->NameOf(v) : nullptr;
  if (n) Slot(name) = n;
  else Slot(name) = v;
}

void JsonFieldWriter::ObjectRef(const char* name, RefBase& v, const RefInfo&) {
  const Object* o = v.GetObject();
  std::string path = o && namer_ ? namer_->PathOf(o) : std::string();
  ordered_json& s = Slot(name);
  if (path.empty()) s = nullptr;
  else s = ordered_json{{"object", path}};
}

void JsonFieldWriter::AssetField(const char* name, AssetRefBase& v, const AssetTypeInfo&) {
  ordered_json& s = Slot(name);
  if (v.path.empty()) s = nullptr;
  else s = v.path;
}

void JsonFieldWriter::Prefab(const char* name, PrefabRef& v) {
  ordered_json& s = Slot(name);
  if (v.path.empty()) s = nullptr;
  else s = v.path;
}

bool JsonFieldWriter::BeginRecord(const char* name) {
  ordered_json& s = Slot(name);
  s = ordered_json::object();
  // Pointers lower in the stack stay valid because only the innermost container grows while it is
  // open.
  stack_.push_back(&s);
  return true;
}
void JsonFieldWriter::EndRecord() { stack_.pop_back(); }

bool JsonFieldWriter::BeginList(const char* name, size_t&) {
  ordered_json& s = Slot(name);
  s = ordered_json::array();
  stack_.push_back(&s);
  return true;
}
void JsonFieldWriter::EndList() { stack_.pop_back(); }
