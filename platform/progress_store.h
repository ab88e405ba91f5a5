#pragma once
// The game's progress store: the SQLite file with a copy of every entry in
// memory, so that a save that fails never ends the game or loses a result.
//
// A write that fails (another program holding the lock, a full disk, an I/O
// error, a file gone read-only) is kept in memory, where every read sees it,
// and is tried again at the next save and at exit. The player is told once
// per spell of failures, and again when saving works again. At every save the
// path is checked: when the file was deleted or replaced by another one, a
// store is opened afresh at the path and everything in memory is written
// into it (star records only ever raised, so nothing is lowered).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/preferences.h"

namespace wm {

class ProgressStore final : public Preferences {
 public:
  /// Receives a sentence for the player (the engine's notices).
  using Tell = std::function<void(const std::string&)>;

  /// How long a save in play waits for another copy's lock, in ms: short, so
  /// that a held lock costs the player a moment, not a frozen screen.
  static constexpr int kPlayBusyMs = 400;
  /// How long the last save at exit waits, in ms.
  static constexpr int kExitBusyMs = 5000;

  /// Takes the opened store; `tell` may be empty.
  ProgressStore(std::unique_ptr<SqliteStore> disk, Tell tell);
  /// Saves what is still kept in memory only; what cannot be saved even now
  /// is named on stderr.
  ~ProgressStore() override;
  ProgressStore(const ProgressStore&) = delete;
  ProgressStore& operator=(const ProgressStore&) = delete;

  int32_t GetInt(const std::string& key, int32_t defaultValue) const override;
  void SetInt(const std::string& key, int32_t value) override;
  bool RaiseInt(const std::string& key, int32_t value, int32_t absentValue = 0) override;
  bool HasKey(const std::string& key) const override;
  bool Flush() override;

 private:
  enum class Kind { set, raise };
  struct Write {
    std::string key;
    Kind kind;
    int32_t value;
    int32_t absentValue;
  };

  std::optional<int32_t> Find(const std::string& key) const;
  static std::optional<int32_t> Apply(const Write& w, std::optional<int32_t> current);
  void Save(Write w);
  /// Notices a file deleted or replaced under the open store and queues
  /// everything in memory for a fresh store at the path.
  void CheckFile();
  void Failed(StoreFault fault, const std::string& reason);
  void Say(const std::string& text) const;

  std::string path_;
  std::unique_ptr<SqliteStore> disk_;  // none while the path cannot be opened
  Tell tell_;
  // Every entry known: read from the file or written in this run.
  mutable std::map<std::string, int32_t> known_;
  // How each key was written in this run (a setting is set, a record raised).
  std::map<std::string, Kind> written_;
  std::vector<Write> pending_;  // in the order they were made
  bool failing_ = false;        // the player has been told saves fail
  // After a failed read, reads come from memory until a save succeeds, so a
  // held lock does not cost every read its wait.
  mutable bool readFromMemory_ = false;
};

/// Opens the SQLite store at `path` (see OpenSqliteStore, which this throws
/// like) behind a ProgressStore that tells the player through `tell`.
std::unique_ptr<ProgressStore> OpenProgressStore(const std::string& path, ProgressStore::Tell tell);

}  // namespace wm
