// The key-value preference store the game keeps its profile in: get a string with a default, set a string.
#pragma once
#include <string>
#include <string_view>

class PrefStore {
 public:
  PrefStore();
  virtual ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // The most recently constructed live store.
  static PrefStore* Current();

  virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
  // The value is held at once; a store backed by a file has written it through before returning
  // (or logged why it could not).
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  // Writes everything held to permanent storage now; true when it is there.
  virtual bool Save() = 0;

 private:
  PrefStore* previous_;
};
