// Plain records to and from JSON text.
#include "platform/assets/JsonRecord.h"

namespace JsonRecord {

// Runs a caller's reflect function against a JSON writer or reader, so one field declaration
// serves both directions. ReadWith first needs text that parses to an object; after that it goes
// through the fields and counts problems even when no error list was given.
std::string WriteWith(const ReflectFn& reflect, const JsonWriteOptions& options, int indent) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  JsonFieldWriter w(out, options);
  reflect(w);
  // Invalid UTF-8 in a string is replaced, where the default handler would throw.
  return out.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool ReadWith(std::string_view text, const ReflectFn& reflect, std::vector<std::string>* errors,
              const JsonReadOptions& options, const JsonLimits& limits) {
  nlohmann::json doc;
  std::string why;
  if (!JsonInput::Parse(text, limits, doc, why)) {
    if (errors) errors->push_back("text " + why);
    return false;
  }
  if (!doc.is_object()) {
    if (errors) errors->push_back("text is " + DescribeJson(doc) + ", expected an object");
    return false;
  }
  int bad = 0;
  JsonFieldReader r(doc, "", [&](const std::string& field, const std::string& message) {
    ++bad;
    if (errors) errors->push_back(field + ": " + message);
  }, nullptr, options);
  reflect(r);
  r.Finish();
  return bad == 0;
}

}  // namespace JsonRecord
