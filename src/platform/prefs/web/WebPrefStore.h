// The preference store in the browser: the desktop's file store (atomic write with a backup) in the data
// folder, which is an IndexedDB-backed folder (IDBFS); each write is then flushed to IndexedDB. A write is
// only saved once its flush has completed: flushedGeneration() reaching writtenGeneration() says so.
//
// Flushes are asynchronous and never overlap: a write during a flush asks for one more after it. When the
// browser refuses storage (private mode, quota), the game plays on with the values in memory and the log
// says so once.
#pragma once
#include <cstdint>
#include <string>

#include "platform/prefs/FilePrefStore.h"

namespace web_prefs_detail {
// Holds the file store ahead of the PrefStore base, so the outer store is the one PrefStore::Current() names.
struct Holder {
  explicit Holder(std::string folder) : file(std::move(folder)) {}
  FilePrefStore file;
};
}  // namespace web_prefs_detail

class WebPrefStore final : private web_prefs_detail::Holder, public PrefStore {
 public:
  explicit WebPrefStore(std::string folder);
  ~WebPrefStore() override;

  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  // Writes the file and starts a flush; true when the file was written (the flush completes later).
  bool Save() override;

  uint64_t writtenGeneration() const { return written_; }
  uint64_t flushedGeneration() const { return flushed_; }
  bool storageRefused() const { return refused_; }
  const FilePrefStore& fileStore() const { return file; }

  // The browser's answer to a flush (called from JavaScript through the store's id).
  void OnFlushed(bool ok, const char* error);

 private:
  void Flush();

  uint64_t written_ = 0, flushed_ = 0, inFlight_ = 0;
  bool flushing_ = false, again_ = false, refused_ = false;
};
