// A preference store held in memory only: the null backend for tests, and the base of the file store.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "platform/prefs/PrefStore.h"

class MemoryPrefStore : public PrefStore {
 public:
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  bool Save() override { return true; }

  using Values = std::map<std::string, std::string, std::less<>>;
  const Values& values() const { return values_; }

 protected:
  Values values_;
};
