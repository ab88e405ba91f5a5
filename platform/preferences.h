#pragma once
// The preferences store: integers by string key, read with a default.
//
// Kept in SQLite (WAL journal, synchronous FULL): every write is durable when
// it returns, a crash at any instant leaves the old or the new value, and two
// copies of the game writing the same file cannot lose each other's records.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wm {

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

/// Opens (or creates) the SQLite store at `path`. A file that is not a
/// readable store is moved aside to a kept copy, a one-line message naming
/// both paths goes to stderr, and a fresh store with defaults is opened.
/// Throws std::runtime_error only when no store can be opened at all
/// (for instance, an unwritable folder).
std::unique_ptr<Preferences> OpenSqlitePreferences(const std::string& path);

}  // namespace wm
