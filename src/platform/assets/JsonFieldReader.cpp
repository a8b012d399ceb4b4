// JSON to reflected fields.
#include "platform/assets/JsonFieldReader.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/assets/Suggest.h"
#include "platform/core/Math.h"

using nlohmann::json;

namespace {
// Fills reflected fields from a parsed JSON tree. The typed callbacks fetch their member through
// Take, check its kind and limits, and send a problem to the sink; numbers, strings and vectors
// are assigned only after passing, so a bad value leaves the field as it was. frames_ holds the
// JSON value open at each nesting level and path_ the matching name for messages, and the two are
// pushed and popped together. Members that no field asked for are reported when their record ends,
// or by Finish for the outermost object, so Finish must come after the fields are visited.
std::string Num(double d) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.9g", d);
  return buf;
}

// An empty result means the value is in range, and both bounds are inclusive. With a range of 0 to
// 10, 12 gives "value 12 above maximum 10".
std::string RangeProblem(double v, const FieldRange& r) {
  if (v < r.min) return "value " + Num(v) + " below minimum " + Num(r.min);
  if (v > r.max) return "value " + Num(v) + " above maximum " + Num(r.max);
  return {};
}

std::string EnumList(const EnumInfo& info) {
  std::string s;
  for (size_t i = 0; i < info.count; ++i) {
    if (i) s += ", ";
    s += info.names[i];
    s += '=' + std::to_string(info.values[i]);
  }
  return s;
}

// Returns -1 for anything but a hex digit, which the colour parser tests for as a negative value.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string DescribeJson(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return j.get<bool>() ? "true" : "false";
    case json::value_t::object: return "an object";
    case json::value_t::array: return "an array";
    case json::value_t::string: {
      std::string s = j.get<std::string>();
      // Keeps 37 bytes plus three dots, 40 in all. The cut counts bytes, so it can split a
      // multi-byte UTF-8 character.
      if (s.size() > 40) s = s.substr(0, 37) + "...";
      // Dumping adds the quotes and escapes. The replace handler is needed because the default one
      // throws on invalid UTF-8, which the cut above can leave behind.
      return "string " + json(s).dump(-1, ' ', false, json::error_handler_t::replace);
    }
    default: return "number " + j.dump();
  }
}

JsonFieldReader::JsonFieldReader(const json& object, std::string label, ErrorSink sink, JsonRefResolver* resolver,
                                 JsonReadOptions options)
    : path_(std::move(label)), sink_(std::move(sink)), resolver_(resolver), options_(options) {
  // The frame keeps a pointer and not a copy, so the JSON object must outlive the reader.
  frames_.push_back(Frame{&object, 0, {}});
}

// When the root is not an object, Take finds nothing for any named field and reports nothing, so
// the mistake is reported once here. The reserved names are members that the caller handles itself
// and that no field claims.
void JsonFieldReader::Finish(std::initializer_list<std::string_view> reserved) {
  if (!frames_.front().value->is_object()) {
    Fail(nullptr, "expected an object of fields, found " + DescribeJson(*frames_.front().value));
    return;
  }
  ReportUnclaimed(frames_.front(), reserved);
}

void JsonFieldReader::ReportUnclaimed(const Frame& f, std::initializer_list<std::string_view> reserved) {
  if (!options_.unknownFieldsAreErrors || !f.value->is_object()) return;
  for (auto it = f.value->begin(); it != f.value->end(); ++it) {
    const std::string& key = it.key();
    bool known = false;
    for (std::string_view c : f.claimed) known = known || c == key;
    for (std::string_view r : reserved) known = known || r == key;
    if (known) continue;
    // Suggestions cost a distance per known name; a file of thousands of bad members gets none.
    ++errors_;
    // The counter has already gone up for this error, so the 100th error still gets a suggestion
    // and the 101st does not.
    sink_(path_.With(key.c_str()), "unknown field" + (errors_ <= 100 ? Suggest::DidYouMean(key, f.claimed) : std::string()));
  }
}

// Returns null when the value is absent, and callers then return without an error, which is how an
// omitted member keeps its default. A null name means the current element of the open list.
const json* JsonFieldReader::Take(const char* name) {
  Frame& f = frames_.back();
  if (!name) {
    if (!f.value->is_array() || f.index >= f.value->size()) return nullptr;
    return &(*f.value)[f.index];
  }
  // Claimed before the lookup, so the name counts as known even when the member is missing, and it
  // can be offered as a suggestion for a misspelt key.
  f.claimed.push_back(name);
  if (!f.value->is_object()) return nullptr;
  auto it = f.value->find(name);
  return it == f.value->end() ? nullptr : &*it;
}

void JsonFieldReader::Fail(const char* name, const std::string& message) {
  ++errors_;
  sink_(path_.With(name), message);
}

void JsonFieldReader::Bool(const char* name, bool& v) {
  const json* j = Take(name);
  if (!j) return;
  if (!j->is_boolean()) return Fail(name, "expected true or false, found " + DescribeJson(*j));
  v = j->get<bool>();
}

void JsonFieldReader::Int(const char* name, int& v, const FieldRange& range) {
  const json* j = Take(name);
  if (!j) return;
  if (!j->is_number()) return Fail(name, "expected an integer, found " + DescribeJson(*j));
  double d;
  // Unsigned is tested first because is_number_integer() is also true for unsigned values. Read as
  // int64_t, 18446744073709551615 would turn into -1 and could pass the range check.
  if (j->is_number_unsigned()) d = static_cast<double>(j->get<uint64_t>());
  else if (j->is_number_integer()) d = static_cast<double>(j->get<int64_t>());
  else {
    d = j->get<double>();
    // A whole number written as a float is accepted: 3.0 reads as 3, while 3.5 is refused.
    if (!std::isfinite(d) || d != std::floor(d)) return Fail(name, "expected an integer, found " + DescribeJson(*j));
  }
  // Must come before the cast at the end, since converting a double outside int's range is
  // undefined behaviour.
  if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
    return Fail(name, "value " + Num(d) + " does not fit a 32-bit integer");
  if (std::string p = RangeProblem(d, range); !p.empty()) return Fail(name, p);
  v = static_cast<int>(d);
}

void JsonFieldReader::Float(const char* name, float& v, const FieldRange& range) {
  const json* j = Take(name);
  if (!j) return;
  if (!j->is_number()) return Fail(name, "expected a number, found " + DescribeJson(*j));
  const double d = j->get<double>();
  const float f = static_cast<float>(d);
  // Tested after narrowing: 1e39 is a finite double but overflows a float.
  if (!std::isfinite(f)) return Fail(name, "value " + Num(d) + " is out of a float's range");
  if (std::string p = RangeProblem(f, range); !p.empty()) return Fail(name, p);
  v = f;
}

void JsonFieldReader::String(const char* name, std::string& v) {
  const json* j = Take(name);
  if (!j) return;
  if (!j->is_string()) return Fail(name, "expected a string, found " + DescribeJson(*j));
  v = j->get<std::string>();
}

// Reads exactly n numbers, at most 4 because of the temporary array, into consecutive floats
// starting at out. Returns false without touching out if the member is absent or any element is
// bad.
bool JsonFieldReader::Vector(const char* name, float* out, int n) {
  const json* j = Take(name);
  if (!j) return false;
  if (!j->is_array() || j->size() != static_cast<size_t>(n)) {
    Fail(name, "expected an array of " + std::to_string(n) + " numbers, found " + DescribeJson(*j) +
                   (j->is_array() ? " of " + std::to_string(j->size()) : std::string()));
    return false;
  }
  float tmp[4];
  for (int i = 0; i < n; ++i) {
    const json& e = (*j)[static_cast<size_t>(i)];
    // A non-number becomes NAN so that one finite test catches both wrong kinds and overflowing
    // values.
    const float f = e.is_number() ? static_cast<float>(e.get<double>()) : NAN;
    if (!std::isfinite(f)) {
      Fail(name, "element " + std::to_string(i) + " is " + DescribeJson(e) + ", expected a finite number");
      return false;
    }
    tmp[i] = f;
  }
  for (int i = 0; i < n; ++i) out[i] = tmp[i];
  return true;
}

void JsonFieldReader::Vec2(const char* name, glm::vec2& v) { Vector(name, &v.x, 2); }
void JsonFieldReader::Vec3(const char* name, glm::vec3& v) { Vector(name, &v.x, 3); }

void JsonFieldReader::Vec4(const char* name, glm::vec4& v) {
  // Colours may also be written "#RRGGBB" or "#RRGGBBAA".
  Frame& f = frames_.back();
  // Looks at the value without claiming it, because Vector calls Take itself. The string branch
  // below has to call Take, or the member would later be reported as unknown.
  const json* peek = nullptr;
  if (name && f.value->is_object()) {
    auto it = f.value->find(name);
    if (it != f.value->end()) peek = &*it;
  } else if (!name && f.value->is_array() && f.index < f.value->size()) {
    peek = &(*f.value)[f.index];
  }
  if (peek && peek->is_string()) {
    Take(name);
    const std::string s = peek->get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // Alpha starts at 1, so the seven-character form gives an opaque colour.
      float c[4] = {0, 0, 0, 1};
      bool ok = true;
      // Each step reads the two digits after position i into channel i / 2. "#FF8000" gives
      // 255/255 = 1 at i = 0, 128/255 = about 0.502 at i = 2 and 0 at i = 4, then stops at i = 6
      // because 7 is not below the size.
      for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) ok = false;
        else c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
      }
      if (ok) {
        v = glm::vec4(c[0], c[1], c[2], c[3]);
        return;
      }
    }
    return Fail(name, "expected an array of 4 numbers or \"#RRGGBB[AA]\", found " + DescribeJson(*peek));
  }
  Vector(name, &v.x, 4);
}

void JsonFieldReader::Quat(const char* name, glm::quat& v) {
  const json* j = Take(name);
  if (!j) return;
  const char* shape = "expected Euler degrees [x, y, z] or a quaternion {\"x\", \"y\", \"z\", \"w\"}, found ";
  // The element count picks the form: three numbers are Euler degrees, four are a quaternion.
  if (j->is_array() && j->size() == 3) {
    glm::vec3 e;
    for (int i = 0; i < 3; ++i) {
      const json& c = (*j)[static_cast<size_t>(i)];
      if (!c.is_number() || !std::isfinite(static_cast<float>(c.get<double>())))
        return Fail(name, shape + DescribeJson(*j));
      e[i] = static_cast<float>(c.get<double>());
    }
    v = Math::Euler(e);
    return;
  }
  glm::quat q;
  bool ok = false;
  if (j->is_array() && j->size() == 4) {
    ok = true;
    for (const json& c : *j) ok = ok && c.is_number();
    // The file order is x, y, z, w, but this glm constructor takes w first, hence index 3 in
    // front.
    if (ok) q = glm::quat((*j)[3].get<float>(), (*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>());
  } else if (j->is_object() && j->size() == 4) {
    ok = true;
    // Together with the size of 4, finding all four keys proves there is no extra member.
    for (const char* k : {"x", "y", "z", "w"}) ok = ok && j->contains(k) && (*j)[k].is_number();
    if (ok) q = glm::quat((*j)["w"].get<float>(), (*j)["x"].get<float>(), (*j)["y"].get<float>(), (*j)["z"].get<float>());
  }
  if (!ok) return Fail(name, shape + DescribeJson(*j));
  const float len = glm::length(q);
  // A near-zero length must be refused before the division below, which would give infinite or NaN
  // components.
  if (!std::isfinite(len) || len < 1e-6f) return Fail(name, "quaternion has no length; write [0, 0, 0] for no rotation");
  // Any usable length is normalised, so [0, 0, 0, 2] is stored as [0, 0, 0, 1].
  v = q / len;
}

void JsonFieldReader::Enum(const char* name, int& v, const EnumInfo* info) {
  const json* j = Take(name);
  if (!j) return;
  if (j->is_string()) {
    const std::string s = j->get<std::string>();
    if (!info) return Fail(name, "this enumeration has no names; write its integer value");
    // Names must match exactly, including case. The failure message lists each name with its
    // value.
    for (size_t i = 0; i < info->count; ++i)
      if (s == info->names[i]) {
        v = info->values[i];
        return;
      }
    return Fail(name, "\"" + s + "\" is not a " + info->typeName + " (" + EnumList(*info) + ")");
  }
  int i = 0;
  const double d = j->is_number() ? j->get<double>() : NAN;
  // The bounds are tested before the cast, and they also stop infinity, which equals its own
  // floor.
  if (!j->is_number() || d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
    return Fail(name, "expected an enumeration name or integer, found " + DescribeJson(*j));
  i = static_cast<int>(d);
  if (info && !info->Has(i))
    return Fail(name, "value " + std::to_string(i) + " is not a " + info->typeName + " (" + EnumList(*info) + ")");
  v = i;
}

// Accepts a bare string or an object whose only member is key, so {"asset": "a.json", "x": 1} is
// refused. Callers handle null first, which is why the message can offer it.
bool JsonFieldReader::RefText(const char* name, const json& j, const char* key, std::string& out, const char* shape) {
  if (j.is_string()) {
    out = j.get<std::string>();
    return true;
  }
  if (j.is_object() && j.size() == 1 && j.contains(key) && j[key].is_string()) {
    out = j[key].get<std::string>();
    return true;
  }
  Fail(name, std::string("expected ") + shape + " or null, found " + DescribeJson(j));
  return false;
}

void JsonFieldReader::ObjectRef(const char* name, RefBase& v, const RefInfo& info) {
  const json* j = Take(name);
  if (!j) return;
  if (j->is_null()) {
    v = RefBase{};
    return;
  }
  // A bare string would be ambiguous with asset paths, so object references always say "object".
  std::string path;
  // Has to come before RefText, which would accept the bare string.
  if (j->is_string()) return Fail(name, "expected {\"object\": \"path/in/this/file\"} or null, found " + DescribeJson(*j));
  if (!RefText(name, *j, "object", path, "{\"object\": \"path/in/this/file\"}")) return;
  if (!resolver_) return Fail(name, "object references cannot be used here");
  // The resolver fills v and returns the reason for a failure, with an empty string meaning
  // success. An empty object path is passed on to it and not treated as an empty reference, unlike
  // asset and prefab paths.
  if (std::string why = resolver_->ResolveObject(path, info, v); !why.empty()) Fail(name, why);
}

// Null and an empty path both clear the reference before the resolver is needed, so they work in a
// reader made without one.
void JsonFieldReader::AssetField(const char* name, AssetRefBase& v, const AssetTypeInfo& info) {
  const json* j = Take(name);
  if (!j) return;
  std::string path;
  if (j->is_null()) {
    v = AssetRefBase{};
    return;
  }
  if (!RefText(name, *j, "asset", path, "an asset path or {\"asset\": \"path\"}")) return;
  if (path.empty()) {
    v = AssetRefBase{};
    return;
  }
  if (!resolver_) return Fail(name, "asset references cannot be used here");
  if (std::string why = resolver_->ResolveAsset(path, info, v); !why.empty()) Fail(name, why);
}

void JsonFieldReader::Prefab(const char* name, PrefabRef& v) {
  const json* j = Take(name);
  if (!j) return;
  std::string path;
  if (j->is_null()) {
    v = PrefabRef{};
    return;
  }
  if (!RefText(name, *j, "prefab", path, "a prefab path or {\"prefab\": \"path\"}")) return;
  if (path.empty()) {
    v = PrefabRef{};
    return;
  }
  if (!resolver_) return Fail(name, "prefab references cannot be used here");
  if (std::string why = resolver_->ResolvePrefab(path, v); !why.empty()) Fail(name, why);
}

// A false return has pushed neither a path nor a frame, so EndRecord must be called only after
// true.
bool JsonFieldReader::BeginRecord(const char* name) {
  const json* j = Take(name);
  if (!j) return false;
  if (!j->is_object()) {
    Fail(name, "expected an object, found " + DescribeJson(*j));
    return false;
  }
  path_.Push(name);
  frames_.push_back(Frame{j, 0, {}});
  return true;
}

void JsonFieldReader::EndRecord() {
  // Reported before the pops, while the path still names this record and its frame still holds the
  // claimed names.
  ReportUnclaimed(frames_.back(), {});
  frames_.pop_back();
  path_.Pop();
}

// The size is written only on success. The new frame holds the array itself, so that fields
// visited with a null name read its elements.
bool JsonFieldReader::BeginList(const char* name, size_t& size) {
  const json* j = Take(name);
  if (!j) return false;
  if (!j->is_array()) {
    Fail(name, "expected an array, found " + DescribeJson(*j));
    return false;
  }
  size = j->size();
  path_.Push(name);
  frames_.push_back(Frame{j, 0, {}});
  return true;
}

void JsonFieldReader::BeginElement(size_t index) {
  // Take(nullptr) reads the element at this index, so it must be set before the element's value is
  // visited.
  frames_.back().index = index;
  path_.PushIndex(index);
}

void JsonFieldReader::EndElement() { path_.Pop(); }

// Unlike EndRecord, it has no unclaimed members to report, since an array has no keys.
void JsonFieldReader::EndList() {
  frames_.pop_back();
  path_.Pop();
}
