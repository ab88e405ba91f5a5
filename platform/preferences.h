#pragma once
// The preferences store: integers by string key, read with a default.
//
// Kept in SQLite (WAL journal, synchronous FULL): every write is durable when
// it returns, a crash at any instant leaves the old or the new value, and two
// copies of the game writing the same file cannot lose each other's records.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace wm {

/// Why a read or write of a store failed, in the terms the player is told.
enum class StoreFault {
  busy,      // another program holds the file's lock
  full,      // the disk (or a size limit) is full
  readOnly,  // the file or its folder can no longer be written
  io,        // the disk reported an error
  other,
};

/// What the SQLite store throws when a read or write fails.
class PreferencesError : public std::runtime_error {
 public:
  PreferencesError(const std::string& message, StoreFault fault) : std::runtime_error(message), fault_(fault) {}
  StoreFault fault() const { return fault_; }

 private:
  StoreFault fault_;
};

/// Reads and writes throw std::runtime_error (naming the path and the
/// reason) when the store cannot be used, e.g. a full disk. Not thread-safe:
/// the game uses it from the main thread only.
class Preferences {
 public:
  virtual ~Preferences() = default;
  /// The integer under `key`, or `defaultValue` when the key is absent.
  virtual int32_t GetInt(const std::string& key, int32_t defaultValue) const = 0;
  virtual void SetInt(const std::string& key, int32_t value) = 0;
  /// Stores `value` only when it is greater than what is stored (absent reads
  /// as `absentValue`), read and written in one transaction. Returns whether it wrote.
  virtual bool RaiseInt(const std::string& key, int32_t value, int32_t absentValue = 0) = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  /// Saves what a store has kept in memory only (after failed writes);
  /// returns false when some of it still could not be saved.
  virtual bool Flush() { return true; }
};

/// A store held in memory only, for tests and for runs without a preferences file.
class MemoryPreferences final : public Preferences {
 public:
  int32_t GetInt(const std::string& key, int32_t defaultValue) const override;
  void SetInt(const std::string& key, int32_t value) override;
  bool RaiseInt(const std::string& key, int32_t value, int32_t absentValue = 0) override;
  bool HasKey(const std::string& key) const override;

 private:
  std::vector<std::pair<std::string, int32_t>> entries_;
};

/// The SQLite store with what the game needs beyond the plain interface.
class SqliteStore : public Preferences {
 public:
  /// The integer under `key`, or nothing when the key is absent.
  virtual std::optional<int32_t> Find(const std::string& key) const = 0;
  /// Every entry, in key order.
  virtual std::vector<std::pair<std::string, int32_t>> Entries() const = 0;
  enum class FileState { same, gone, replaced };
  /// Whether the path still names the file that was opened (same device and
  /// inode), is gone, or names another file now.
  virtual FileState CheckFile() const = 0;
  /// The path names another file now: closing must leave the path's -wal
  /// and -shm alone (they belong to that file).
  virtual void LetGo() = 0;
  /// How long a read or write waits for another copy's lock before failing.
  virtual void SetBusyTimeout(int milliseconds) = 0;
  virtual const std::string& path() const = 0;
};

/// Opens (or creates) the SQLite store at `path`, a plain file path (never
/// read as an SQLite URI). A file that is not a readable store is moved aside
/// to a kept copy, a one-line message naming both paths goes to stderr, and a
/// fresh store with defaults is opened. Throws std::runtime_error only when
/// no store can be opened at all (for instance, an unwritable folder, or a
/// path that names a device or anything else that is not a regular file).
std::unique_ptr<SqliteStore> OpenSqliteStore(const std::string& path);
std::unique_ptr<Preferences> OpenSqlitePreferences(const std::string& path);

}  // namespace wm
