// Writes reflected fields as JSON with members in declaration order, for saved text, debugging and tests.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/FieldVisitor.h"

// Names objects for reference fields: "." for the file's root object, "Model/Hand" below it, "" for
// objects it cannot name (written as null).
class JsonRefNamer {
 public:
  virtual ~JsonRefNamer() = default;
  virtual std::string PathOf(const Object* o) = 0;
};

struct JsonWriteOptions {
  bool enumsAsNames = true;  // false writes enumerations as their integers (the saved profile does)
};

class JsonFieldWriter final : public FieldVisitor {
 public:
  // `out` becomes an object holding one member per visited field (or stays what it is when already one).
  explicit JsonFieldWriter(nlohmann::ordered_json& out, JsonWriteOptions options = {}, JsonRefNamer* namer = nullptr);

  void Bool(const char* name, bool& v) override;
  void Int(const char* name, int& v, const FieldRange& range) override;
  void Float(const char* name, float& v, const FieldRange& range) override;
  void String(const char* name, std::string& v) override;
  void Vec2(const char* name, glm::vec2& v) override;
  void Vec3(const char* name, glm::vec3& v) override;
  void Vec4(const char* name, glm::vec4& v) override;
  void Quat(const char* name, glm::quat& v) override;
  void Enum(const char* name, int& v, const EnumInfo* info) override;
  void ObjectRef(const char* name, RefBase& v, const RefInfo& info) override;
  void AssetField(const char* name, AssetRefBase& v, const AssetTypeInfo& info) override;
  void Prefab(const char* name, PrefabRef& v) override;
  bool BeginRecord(const char* name) override;
  void EndRecord() override;
  bool BeginList(const char* name, size_t& size) override;
  void BeginElement(size_t index) override {}
  void EndElement() override {}
  void EndList() override;

 private:
  nlohmann::ordered_json& Slot(const char* name);
  std::vector<nlohmann::ordered_json*> stack_;
  JsonWriteOptions options_;
  JsonRefNamer* namer_;
};

// The shortest decimal that reads back as the same float, as a double for the JSON writer
// (0.3f is written 0.3, not 0.30000001192092896).
double ShortestFloat(float f);
// A rotation as the data writes it: Euler degrees when they read back as the same rotation, else a
// quaternion object.
nlohmann::ordered_json RotationToJson(const glm::quat& q);
