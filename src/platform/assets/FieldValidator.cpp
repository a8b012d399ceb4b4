// The validation pass over reflected fields.
#include "platform/assets/FieldValidator.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace {
// Checks reflected fields that already hold values and changes none of them: each typed callback
// tests its value and hands a failure to the sink with the dotted path kept in path_. The record
// and list callbacks keep that path in step with the walk, pushing on entry and popping on exit,
// so every Begin needs its matching End or later errors name the wrong field.
std::string Num(double d) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.9g", d);
  return buf;
}
}  // namespace

void FieldValidator::Fail(const char* name, const std::string& message) {
  ++errors_;
  sink_(path_.With(name), message);
}

void FieldValidator::Int(const char* name, int& v, const FieldRange& r) {
  if (v < r.min) Fail(name, "value " + std::to_string(v) + " below minimum " + Num(r.min));
  else if (v > r.max) Fail(name, "value " + std::to_string(v) + " above maximum " + Num(r.max));
}

// The finite test comes first because NaN compares false with both bounds and would otherwise pass
// as in range.
void FieldValidator::Float(const char* name, float& v, const FieldRange& r) {
  if (!std::isfinite(v)) Fail(name, "value is not a finite number");
  else if (v < r.min) Fail(name, "value " + Num(v) + " below minimum " + Num(r.min));
  else if (v > r.max) Fail(name, "value " + Num(v) + " above maximum " + Num(r.max));
}

void FieldValidator::Vec2(const char* name, glm::vec2& v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) Fail(name, "vector is not finite");
}
void FieldValidator::Vec3(const char* name, glm::vec3& v) {
  if (!Math::IsFinite(v)) Fail(name, "vector is not finite");
}
void FieldValidator::Vec4(const char* name, glm::vec4& v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.w))
    Fail(name, "vector is not finite");
}
// The length may be off by 0.001 to allow for float rounding: 0.9995 passes, 1.01 fails.
void FieldValidator::Quat(const char* name, glm::quat& v) {
  if (!Math::IsFinite(v) || std::fabs(glm::length(v) - 1.f) > 1e-3f) Fail(name, "rotation is not a unit quaternion");
}

// Without an info there are no names to check against, so any integer passes.
void FieldValidator::Enum(const char* name, int& v, const EnumInfo* info) {
  if (info && !info->Has(v)) Fail(name, "value " + std::to_string(v) + " is not a " + info->typeName);
}

// An empty reference is valid. A set ptr whose GetObject() gives null is reported as destroyed,
// and the tree test runs only on a live object and only when insideTree is set.
void FieldValidator::ObjectRef(const char* name, RefBase& v, const RefInfo&) {
  if (!v.ptr) return;
  const Object* o = v.GetObject();
  if (!o) Fail(name, "refers to a destroyed object");
  else if (insideTree && !insideTree(o)) Fail(name, "refers to an object outside this file");
}

// An empty path with no asset is a valid empty reference. An asset set without a path still has
// its type checked.
void FieldValidator::AssetField(const char* name, AssetRefBase& v, const AssetTypeInfo& info) {
  const Asset* a = v.GetAsset();
  if (!v.path.empty() && !a) Fail(name, "asset " + v.path + " is not loaded");
  else if (a && !info.accepts(a)) Fail(name, std::string("asset ") + v.path + " is a " + a->AssetTypeName() + ", not a " + info.typeName);
}

void FieldValidator::Prefab(const char* name, PrefabRef& v) {
  if (!v.path.empty() && !v.root) Fail(name, "prefab " + v.path + " is not loaded");
}

bool FieldValidator::BeginRecord(const char* name) {
  path_.Push(name);
  return true;
}
void FieldValidator::EndRecord() { path_.Pop(); }
// Leaves the size as the caller passed it, since the list is already in memory and there is no
// other length to impose.
bool FieldValidator::BeginList(const char* name, size_t&) {
  path_.Push(name);
  return true;
}
void FieldValidator::BeginElement(size_t i) { path_.PushIndex(i); }
void FieldValidator::EndElement() { path_.Pop(); }
void FieldValidator::EndList() { path_.Pop(); }
