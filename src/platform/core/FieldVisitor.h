// Serialized fields, declared once per component or data asset in Reflect(); loaders, validators,
// copiers and tests all walk that one declaration through a FieldVisitor.
#pragma once
#include <cstddef>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Object.h"

// Turns one Reflect() declaration into typed calls on a FieldVisitor. The Visit() overloads choose
// the call from the field's C++ type: scalars go straight through, enums travel as int, references
// go through their untyped base, and records and lists recurse between Begin and End calls. Fields
// are passed by reference, so the same walk serves visitors that read and visitors that write.
// Ranges, enum names and reference types go along as descriptions; Visit() itself enforces none of
// them.
class GameObject;
class Component;
class Asset;
using Color = glm::vec4;  // red, green, blue, alpha in 0..1

// Both ends are inclusive, and the default range is unbounded. NaN fails both comparisons, so
// Contains(NaN) is false even for the default range.
struct FieldRange {
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  bool Contains(double v) const { return v >= min && v <= max; }
};
inline FieldRange Range(double min, double max) { return FieldRange{min, max}; }
inline FieldRange AtLeast(double min) { return FieldRange{min, std::numeric_limits<double>::infinity()}; }

// Names of an enumeration's values, so data may say "Victory" as well as 0.
struct EnumInfo {
  const char* typeName;
  // names and values are parallel arrays of count entries. They are not owned here, so they must
  // outlive this record; GAME_ENUM_NAMES keeps them in function-local statics.
  const char* const* names;
  const int* values;
  size_t count;
  // Linear search: the first match wins if two entries share a value, and a value with no entry
  // gives null, which Has() relies on.
  const char* NameOf(int v) const {
    for (size_t i = 0; i < count; ++i)
      if (values[i] == v) return names[i];
    return nullptr;
  }
  bool Has(int v) const { return NameOf(v) != nullptr; }
};
// Fallback for enums without registered names: Visit() then passes a null EnumInfo. A
// GAME_ENUM_NAMES specialization must be declared before the first Visit() of that enum is
// instantiated, and at global scope, where this template lives.
template <class E>
struct EnumNames {
  static const EnumInfo* Get() { return nullptr; }
};
// GAME_ENUM_NAMES(LevelResult, Victory, Defeat, Skip) for enums whose values are 0, 1, 2, ... in order.
#define GAME_ENUM_NAMES(E, ...)                                                          \
  template <>                                                                            \
  struct EnumNames<E> {                                                                  \
    static const EnumInfo* Get() {                                                       \
      static const char* const names[] = {GAME_ENUM_STRINGS(__VA_ARGS__)};               \
      static int values[sizeof(names) / sizeof(names[0])];                               \
      static const EnumInfo info = [] {                                                  \
        for (size_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i) values[i] = int(i); \
        return EnumInfo{#E, names, values, sizeof(names) / sizeof(names[0])};            \
      }();                                                                               \
      return &info;                                                                      \
    }                                                                                    \
  }
#define GAME_ENUM_STR1(x) #x
#define GAME_ENUM_STRINGS(...) GAME_ENUM_FOR_EACH(GAME_ENUM_STR1, __VA_ARGS__)
// Forces another macro scan, so that preprocessors which pass __VA_ARGS__ on as a single argument
// still split it at the commas.
#define GAME_ENUM_EXPAND(x) x
// A macro cannot expand itself recursively, so there is one step per list length: each applies m
// to the first item and hands the rest to the step below. FE_3 on A, B, C yields m(A), m(B), m(C),
// with the commas an array initializer needs.
#define GAME_ENUM_FE_1(m, x) m(x)
#define GAME_ENUM_FE_2(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_1(m, __VA_ARGS__))
#define GAME_ENUM_FE_3(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_2(m, __VA_ARGS__))
#define GAME_ENUM_FE_4(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_3(m, __VA_ARGS__))
#define GAME_ENUM_FE_5(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_4(m, __VA_ARGS__))
#define GAME_ENUM_FE_6(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_5(m, __VA_ARGS__))
#define GAME_ENUM_FE_7(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_6(m, __VA_ARGS__))
#define GAME_ENUM_FE_8(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_7(m, __VA_ARGS__))
#define GAME_ENUM_FE_9(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_8(m, __VA_ARGS__))
#define GAME_ENUM_FE_10(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_9(m, __VA_ARGS__))
#define GAME_ENUM_FE_11(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_10(m, __VA_ARGS__))
#define GAME_ENUM_FE_12(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_11(m, __VA_ARGS__))
#define GAME_ENUM_FE_13(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_12(m, __VA_ARGS__))
#define GAME_ENUM_FE_14(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_13(m, __VA_ARGS__))
#define GAME_ENUM_FE_15(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_14(m, __VA_ARGS__))
#define GAME_ENUM_FE_16(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_15(m, __VA_ARGS__))
#define GAME_ENUM_FE_17(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_16(m, __VA_ARGS__))
#define GAME_ENUM_FE_18(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_17(m, __VA_ARGS__))
#define GAME_ENUM_FE_19(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_18(m, __VA_ARGS__))
#define GAME_ENUM_FE_20(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_19(m, __VA_ARGS__))
#define GAME_ENUM_FE_21(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_20(m, __VA_ARGS__))
#define GAME_ENUM_FE_22(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_21(m, __VA_ARGS__))
#define GAME_ENUM_FE_23(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_22(m, __VA_ARGS__))
#define GAME_ENUM_FE_24(m, x, ...) m(x), GAME_ENUM_EXPAND(GAME_ENUM_FE_23(m, __VA_ARGS__))
// Yields its 25th argument. The enum names come first and push the FE macros to the right, so the
// one that lands in NAME matches the number of names.
#define GAME_ENUM_GET(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, \
                      _20, _21, _22, _23, _24, NAME, ...)                                                  \
  NAME
// With three names, these fill _1 to _3, FE_24 down to FE_4 fill _4 to _24, and NAME becomes FE_3.
// The limit is 24 names; raising it means extending the FE chain, the GAME_ENUM_GET parameters and
// this list together, keeping the descending order.
#define GAME_ENUM_FOR_EACH(m, ...)                                                                           \
  GAME_ENUM_EXPAND(GAME_ENUM_GET(__VA_ARGS__, GAME_ENUM_FE_24, GAME_ENUM_FE_23, GAME_ENUM_FE_22,           \
                                 GAME_ENUM_FE_21, GAME_ENUM_FE_20, GAME_ENUM_FE_19, GAME_ENUM_FE_18,       \
                                 GAME_ENUM_FE_17, GAME_ENUM_FE_16, GAME_ENUM_FE_15, GAME_ENUM_FE_14,       \
                                 GAME_ENUM_FE_13, GAME_ENUM_FE_12, GAME_ENUM_FE_11, GAME_ENUM_FE_10,       \
                                 GAME_ENUM_FE_9, GAME_ENUM_FE_8, GAME_ENUM_FE_7, GAME_ENUM_FE_6,           \
                                 GAME_ENUM_FE_5, GAME_ENUM_FE_4, GAME_ENUM_FE_3, GAME_ENUM_FE_2,           \
                                 GAME_ENUM_FE_1)(m, __VA_ARGS__))

// What an object reference field may point at.
struct RefInfo {
  enum class Kind { GameObject, Transform, Component } kind;
  const char* componentType;                 // for Kind::Component
  // Null for the GameObject and Transform kinds, so check kind before calling it.
  Component* (*findOn)(GameObject&);         // the component of that type on an object, or null
};

// A reference to a shared asset (data asset, material, clip, sprite, mesh) found by path.
struct AssetRefBase {
  RefBase ref;       // the Asset, weak
  std::string path;  // as written in the data
  Asset* GetAsset() const;
};
// Lets a visitor that only has an Asset* test it against the field's type before storing it in the
// untyped AssetRefBase.
struct AssetTypeInfo {
  const char* typeName;
  bool (*accepts)(const Asset*);
};
template <class T>
class AssetRef {
 public:
  // The cast is unchecked: whoever fills the base must already have made sure that the asset is a
  // T, for which AssetTypeInfo::accepts exists.
  T* Get() const { return static_cast<T*>(base_.GetAsset()); }
  void Set(T* a, std::string path = {});
  explicit operator bool() const { return Get() != nullptr; }
  // For places where the reference has to be set; where it may be empty, test it or call Get()
  // first.
  T* operator->() const {
    T* p = Get();
    GAME_ASSERT(p != nullptr, "used an empty asset reference");
    return p;
  }
  // Exposes the untyped part so Visit() can pass every AssetRef<T> to the one virtual
  // AssetField(). Writing through it bypasses T.
  AssetRefBase& Base() { return base_; }
  const AssetRefBase& Base() const { return base_; }

 private:
  AssetRefBase base_;
};

// A reference to an object template (prefab) by path. Templates live for the whole run.
struct PrefabRef {
  GameObject* root = nullptr;
  std::string path;
  // Only root counts: a reference with a path but no root is still empty.
  explicit operator bool() const { return root != nullptr; }
  GameObject* Get() const { return root; }
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  // A null name means "the current list element".
  virtual void Bool(const char* name, bool& v) = 0;
  // The range is only handed over; a visitor that wants limits must call Contains() itself.
  virtual void Int(const char* name, int& v, const FieldRange& range) = 0;
  virtual void Float(const char* name, float& v, const FieldRange& range) = 0;
  virtual void String(const char* name, std::string& v) = 0;
  virtual void Vec2(const char* name, glm::vec2& v) = 0;
  virtual void Vec3(const char* name, glm::vec3& v) = 0;
  virtual void Vec4(const char* name, glm::vec4& v) = 0;  // colours too
  virtual void Quat(const char* name, glm::quat& v) = 0;  // data writes Euler degrees [x, y, z] or [x, y, z, w]
  // info is null when the enum has no registered names, so an implementation must handle plain
  // numbers too.
  virtual void Enum(const char* name, int& v, const EnumInfo* info) = 0;
  virtual void ObjectRef(const char* name, RefBase& v, const RefInfo& info) = 0;
  virtual void AssetField(const char* name, AssetRefBase& v, const AssetTypeInfo& info) = 0;
  virtual void Prefab(const char* name, PrefabRef& v) = 0;
  // Plain records nested in a field; return false to skip the record's fields.
  virtual bool BeginRecord(const char* name) = 0;
  // Called only after BeginRecord returned true.
  virtual void EndRecord() = 0;
  // Lists: a reader may change size; the caller resizes, then visits each element with a null name.
  virtual bool BeginList(const char* name, size_t& size) = 0;
  virtual void BeginElement(size_t index) = 0;
  virtual void EndElement() = 0;
  // Called only after BeginList returned true, and then for an empty list as well.
  virtual void EndList() = 0;
};

// A visitor that ignores everything; derive and override only what a pass needs.
class NullFieldVisitor : public FieldVisitor {
 public:
  void Bool(const char*, bool&) override {}
  void Int(const char*, int&, const FieldRange&) override {}
  void Float(const char*, float&, const FieldRange&) override {}
  void String(const char*, std::string&) override {}
  void Vec2(const char*, glm::vec2&) override {}
  void Vec3(const char*, glm::vec3&) override {}
  void Vec4(const char*, glm::vec4&) override {}
  void Quat(const char*, glm::quat&) override {}
  void Enum(const char*, int&, const EnumInfo*) override {}
  void ObjectRef(const char*, RefBase&, const RefInfo&) override {}
  void AssetField(const char*, AssetRefBase&, const AssetTypeInfo&) override {}
  void Prefab(const char*, PrefabRef&) override {}
  // True keeps the walk going into nested records, so a derived visitor that overrides only Float
  // still gets the floats inside them.
  bool BeginRecord(const char*) override { return true; }
  void EndRecord() override {}
  // Leaves size as it came in, so the caller's resize changes nothing and the existing elements
  // are walked.
  bool BeginList(const char*, size_t&) override { return true; }
  void BeginElement(size_t) override {}
  void EndElement() override {}
  void EndList() override {}
};

// Only declared here because it needs complete object types; code that visits a Ref<T> must
// include the defining header.
template <class T>
RefInfo RefInfoFor();  // defined in GameObject.h

// Any type with a Reflect(FieldVisitor&) member qualifies as a nested record, with no base class
// or registration; Keyframe is one.
template <class T>
concept Reflectable = requires(T& t, FieldVisitor& v) { t.Reflect(v); };

// Visit(): one overload per field type; components write Visit(v, "enemySpeed", enemySpeed, Range(0, 50)).
inline void Visit(FieldVisitor& v, const char* n, bool& x) { v.Bool(n, x); }
inline void Visit(FieldVisitor& v, const char* n, int& x, const FieldRange& r = {}) { v.Int(n, x, r); }
inline void Visit(FieldVisitor& v, const char* n, float& x, const FieldRange& r = {}) { v.Float(n, x, r); }
inline void Visit(FieldVisitor& v, const char* n, std::string& x) { v.String(n, x); }
inline void Visit(FieldVisitor& v, const char* n, glm::vec2& x) { v.Vec2(n, x); }
inline void Visit(FieldVisitor& v, const char* n, glm::vec3& x) { v.Vec3(n, x); }
// Color is an alias of glm::vec4, so colours arrive here and the visitor cannot tell them apart by
// type.
inline void Visit(FieldVisitor& v, const char* n, glm::vec4& x) { v.Vec4(n, x); }
inline void Visit(FieldVisitor& v, const char* n, glm::quat& x) { v.Quat(n, x); }
inline void Visit(FieldVisitor& v, const char* n, PrefabRef& x) { v.Prefab(n, x); }
template <class E>
  requires std::is_enum_v<E>
void Visit(FieldVisitor& v, const char* n, E& x) {
  // Enum() takes an int&, which an enum cannot bind to, so the value goes through a copy. It is
  // written back without a check: a visitor that leaves i alone keeps the value, and one that
  // stores an unnamed number gets that number into the field.
  int i = static_cast<int>(x);
  v.Enum(n, i, EnumNames<E>::Get());
  x = static_cast<E>(i);
}
template <class T>
void Visit(FieldVisitor& v, const char* n, Ref<T>& r) {
  v.ObjectRef(n, r.Base(), RefInfoFor<T>());
}
template <class T>
void Visit(FieldVisitor& v, const char* n, AssetRef<T>& r) {
  // One static description per T, so the reference given to the visitor stays valid after the
  // call. dynamic_cast of null is null, so accepts(nullptr) is false.
  static const AssetTypeInfo info{T::kAssetTypeName, [](const Asset* a) { return dynamic_cast<const T*>(a) != nullptr; }};
  v.AssetField(n, r.Base(), info);
}
template <Reflectable T>
void Visit(FieldVisitor& v, const char* n, T& record) {
  // EndRecord is paired with a true result only; on false the record keeps its present values.
  if (v.BeginRecord(n)) {
    record.Reflect(v);
    v.EndRecord();
  }
}
template <class T>
void Visit(FieldVisitor& v, const char* n, std::vector<T>& list) {
  // std::vector<bool> hands out proxy objects instead of bool&, so its elements could not be bound
  // to a Visit() overload.
  static_assert(!std::is_same_v<T, bool>, "use std::vector<int> for flags");
  // Goes in as the current count and may come back as the count the visitor wants.
  size_t size = list.size();
  if (!v.BeginList(n, size)) return;
  // Existing elements are kept and new ones are value-initialized, so fields the visitor does not
  // write hold their old or default values. Growing from 2 to 3 keeps the first two and appends
  // one default element; shrinking drops the tail.
  list.resize(size);
  for (size_t i = 0; i < list.size(); ++i) {
    v.BeginElement(i);
    // The overload is chosen again for each element. For AnimationCurve::keys, each Keyframe
    // becomes a record with a null name, whose Reflect() then visits four named floats.
    Visit(v, nullptr, list[i]);
    v.EndElement();
  }
  v.EndList();
}
