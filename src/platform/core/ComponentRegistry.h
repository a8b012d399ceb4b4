// Component and data-asset types by name, so data files can create them; registered at start-up.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

// Lets code create a component or data asset from its name alone. Each registration macro defines
// a constant whose initialiser adds the type's name and a function that makes a
// default-constructed one; a lookup by name then returns that entry, or null when the name is
// unknown.
class Component;
class DataAsset;

struct ComponentType {
  // Kept as a bare pointer, so the text must outlive the registry; the macros pass the class's
  // static name.
  const char* name;
  // A plain function pointer, which only a lambda without captures converts to.
  std::unique_ptr<Component> (*create)();
};
struct DataAssetType {
  const char* name;
  std::unique_ptr<DataAsset> (*create)();
};

namespace ComponentRegistry {
void Add(const ComponentType& t);
const ComponentType* Find(std::string_view name);
const std::vector<ComponentType>& All();
void AddDataAsset(const DataAssetType& t);
const DataAssetType* FindDataAsset(std::string_view name);
}  // namespace ComponentRegistry

// In one .cpp per type: GAME_REGISTER_COMPONENT(PlayerController);
#define GAME_REGISTER_COMPONENT(T)                                                       \
  namespace {                                                                            \
  const bool registered_##T = [] {                                                       \
    ComponentRegistry::Add({T::kTypeName, []() -> std::unique_ptr<Component> {           \
                              return std::make_unique<T>();                              \
                            }});                                                         \
    return true;                                                                         \
  }();                                                                                   \
  }
// T is pasted into a variable name, so it must be a plain identifier without a namespace prefix.
// Using it for one type in two .cpp files trips the duplicate assert at start-up.
#define GAME_REGISTER_DATA_ASSET(T)                                                      \
  namespace {                                                                            \
  const bool registeredAsset_##T = [] {                                                  \
    ComponentRegistry::AddDataAsset({T::kAssetTypeName, []() -> std::unique_ptr<DataAsset> { \
                                       return std::make_unique<T>();                     \
                                     }});                                                \
    return true;                                                                         \
  }();                                                                                   \
  }
