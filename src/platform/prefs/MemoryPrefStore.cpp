// The in-memory preference store.
#include "platform/prefs/MemoryPrefStore.h"

// Serves preferences from an ordered map whose transparent comparison lets lookups take a
// string_view without building a string. Absent keys yield the caller's default, setting
// overwrites in place, and deleting an absent key does nothing.
std::string MemoryPrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string(defaultValue) : it->second;
}

void MemoryPrefStore::SetString(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it == values_.end()) values_.emplace(std::string(key), std::string(value));
  else it->second.assign(value);
}

bool MemoryPrefStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void MemoryPrefStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}
