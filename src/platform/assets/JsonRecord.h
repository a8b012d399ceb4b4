// Plain records (structs that declare their fields in Reflect(), without references) to and from JSON
// text, members in declaration order. The saved profile is one: compact text, enumerations as integers.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/JsonFieldReader.h"
#include "platform/assets/JsonFieldWriter.h"
#include "platform/assets/JsonInput.h"

namespace JsonRecord {
using ReflectFn = std::function<void(FieldVisitor&)>;

// Compact text when indent < 0.
std::string WriteWith(const ReflectFn& reflect, const JsonWriteOptions& options = {}, int indent = -1);
// Every member of the text sets the field of the same name; fields the text lacks keep their values, and
// so do fields whose value is bad. Returns true when the text parsed and every member was good; errors
// (when given) receive one "field: problem" line each. Text that does not parse changes nothing.
bool ReadWith(std::string_view text, const ReflectFn& reflect, std::vector<std::string>* errors = nullptr,
              const JsonReadOptions& options = {}, const JsonLimits& limits = {});

template <Reflectable T>
std::string Write(T& record, const JsonWriteOptions& options = {}, int indent = -1) {
  return WriteWith([&](FieldVisitor& v) { record.Reflect(v); }, options, indent);
}
template <Reflectable T>
bool Read(std::string_view text, T& record, std::vector<std::string>* errors = nullptr, const JsonReadOptions& options = {},
          const JsonLimits& limits = {}) {
  return ReadWith(text, [&](FieldVisitor& v) { record.Reflect(v); }, errors, options, limits);
}
}  // namespace JsonRecord
