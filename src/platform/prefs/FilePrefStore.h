// The preference store kept in one file in the per-user data folder, written through on every change so
// that a crash at any instant leaves the old or the new file, never a torn one.
//
// A write goes to a fresh prefs.json.tmp.<pid>.<n> (created exclusively, never through a link), is
// flushed to the disk, and is renamed over prefs.json; the file it replaces stays as prefs.json.bak (a
// hard link made before the rename, so prefs.json exists at every instant), and the folder is flushed
// too. Reading takes prefs.json, else the backup, else starts empty, with one log line. A file that is
// refused (empty, truncated, damaged, oversized, unreadable, not a regular file) is never written over:
// it is renamed to <name>.refused-<UTC time> (the newest few kept), and the string members still whole
// in it are read.
#pragma once
#include <string>

#include "platform/prefs/MemoryPrefStore.h"

class FilePrefStore final : public MemoryPrefStore {
 public:
  static constexpr size_t kMaxFileBytes = size_t(1) << 20;
  // Refused files kept aside per store file.
  static constexpr size_t kKeptRefused = 5;

  // The folder is created when missing. Empty means the per-user data folder of the platform; without
  // one the store keeps values in memory only and says so once.
  explicit FilePrefStore(std::string folder = {});

  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  bool Save() override;

  // Salvaged: some values came from the members still whole in a refused file (laid over a good
  // backup's where there is one).
  enum class Source { File, Backup, Empty, Salvaged };
  Source loadedFrom() const { return loadedFrom_; }
  const std::string& folder() const { return folder_; }
  const std::string& filePath() const { return file_; }
  const std::string& backupPath() const { return backup_; }
  // Whether the last write failed (it was logged; the old file is untouched).
  bool writeFailing() const { return writeFailing_; }

 private:
  bool Write();
  bool Fail(const std::string& what, int err);
  // Renames a refused store file out of the way; returns what the log says about it.
  std::string MoveAside(const std::string& path);
  void RemoveStaleTemporaries();
  void SyncFolder() const;

  std::string folder_, file_, backup_, temp_;
  // A refused file that could not be moved aside: writing would replace it, so writes are refused.
  std::string refusedStuck_;
  int refusedErr_ = 0;
  unsigned tempSerial_ = 0;
  Source loadedFrom_ = Source::Empty;
  // prefs.json holds a file that read back whole, so it may become the backup. After a fall-back it
  // does not, and the good backup is kept instead.
  bool fileIsGood_ = false;
  bool writeFailing_ = false;
  bool utf8Warned_ = false;
};
