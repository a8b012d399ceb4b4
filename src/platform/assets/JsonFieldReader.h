// Fills reflected fields (components, data assets, plain records) from JSON. Every problem becomes one
// error naming the field; a field whose value is bad keeps the value it had.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/FieldPath.h"
#include "platform/core/FieldVisitor.h"

// Turns reference text into objects. Each call returns "" on success, else why it failed.
class JsonRefResolver {
 public:
  virtual ~JsonRefResolver() = default;
  virtual std::string ResolveObject(const std::string& path, const RefInfo& info, RefBase& out) = 0;
  virtual std::string ResolveAsset(const std::string& path, const AssetTypeInfo& info, AssetRefBase& out) = 0;
  virtual std::string ResolvePrefab(const std::string& path, PrefabRef& out) = 0;
};

struct JsonReadOptions {
  // A misspelt member is an error rather than a silently kept default. Readers of text from older
  // versions of the game (the saved profile) turn this off.
  bool unknownFieldsAreErrors = true;
};

class JsonFieldReader final : public FieldVisitor {
 public:
  using ErrorSink = std::function<void(const std::string& field, const std::string& message)>;
  // `object` must outlive the reader; `label` starts every field name ("EnemyController").
  // Without a resolver every reference in the data is an error.
  JsonFieldReader(const nlohmann::json& object, std::string label, ErrorSink sink, JsonRefResolver* resolver = nullptr,
                  JsonReadOptions options = {});
  // After Reflect(): reports the top object's members that no field claimed, except the reserved ones.
  void Finish(std::initializer_list<std::string_view> reserved = {});
  int errorCount() const { return errors_; }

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
  void BeginElement(size_t index) override;
  void EndElement() override;
  void EndList() override;

 private:
  struct Frame {
    const nlohmann::json* value;
    size_t index = 0;
    std::vector<std::string_view> claimed;  // field names seen, for unknown-member checks
  };
  const nlohmann::json* Take(const char* name);
  void Fail(const char* name, const std::string& message);
  void ReportUnclaimed(const Frame& f, std::initializer_list<std::string_view> reserved);
  bool Vector(const char* name, float* out, int n);
  bool RefText(const char* name, const nlohmann::json& j, const char* key, std::string& out, const char* shape);

  std::vector<Frame> frames_;
  FieldPath path_;
  ErrorSink sink_;
  JsonRefResolver* resolver_;
  JsonReadOptions options_;
  int errors_ = 0;
};

// A short description of a JSON value for error lines: "string \"abc\"", "an array", "null".
std::string DescribeJson(const nlohmann::json& j);
