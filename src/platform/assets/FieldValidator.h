// Checks values already in memory against their declarations: ranges, enumeration names, finite numbers,
// references to destroyed objects or to objects outside the tree. Loading runs it after filling; tests
// run it on anything built in code.
#pragma once
#include <functional>
#include <string>

#include "platform/assets/FieldPath.h"
#include "platform/core/FieldVisitor.h"

class FieldValidator final : public NullFieldVisitor {
 public:
  using ErrorSink = std::function<void(const std::string& field, const std::string& message)>;
  FieldValidator(std::string label, ErrorSink sink) : path_(std::move(label)), sink_(std::move(sink)) {}
  // When set, every object reference must point at an object it accepts (the template being checked).
  std::function<bool(const Object*)> insideTree;
  int errorCount() const { return errors_; }

  void Int(const char* name, int& v, const FieldRange& range) override;
  void Float(const char* name, float& v, const FieldRange& range) override;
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
  void Fail(const char* name, const std::string& message);
  FieldPath path_;
  ErrorSink sink_;
  int errors_ = 0;
};
