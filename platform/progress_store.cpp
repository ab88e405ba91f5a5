#include "platform/progress_store.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>
#include <utility>

#include "platform/host.h"
#include "platform/translation.h"

namespace wm {
namespace {

/// The player's sentence for a save that failed: one whole sentence per
/// cause, so a translation can word each as its language wants.
std::string FailureText(StoreFault fault) {
  switch (fault) {
    case StoreFault::busy:
      return Tr("Progress not saved: another program is using the save file. It is kept, and saved as soon as that "
                "works.");
    case StoreFault::full:
      return Tr("Progress not saved: the disk is full. It is kept, and saved as soon as that works.");
    case StoreFault::readOnly:
      return Tr("Progress not saved: the save file cannot be written. It is kept, and saved as soon as that works.");
    case StoreFault::io:
      return Tr("Progress not saved: the disk reported an error. It is kept, and saved as soon as that works.");
    case StoreFault::other:
      break;
  }
  return Tr("Progress not saved: the save file cannot be used. It is kept, and saved as soon as that works.");
}

void Log(const std::string& line) {
  std::fputs(("wardmatch: " + line + "\n").c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

ProgressStore::ProgressStore(std::unique_ptr<SqliteStore> disk, Tell tell)
    : path_(disk->path()), disk_(std::move(disk)), tell_(std::move(tell)) {
  disk_->SetBusyTimeout(kPlayBusyMs);
  // The memory copy starts as the whole file, so that nothing of it is lost
  // should the file go away.
  try {
    for (auto& [key, value] : disk_->Entries()) known_.emplace(std::move(key), value);
  } catch (const std::exception&) {
    // Reads fall back on what later reads and writes put here.
  }
}

ProgressStore::~ProgressStore() {
  if (pending_.empty()) return;
  if (disk_) disk_->SetBusyTimeout(kExitBusyMs);
  tell_ = nullptr;  // nobody is watching the screen any more
  if (Flush()) return;
  Log("preferences file " + path_ + ": " + std::to_string(pending_.size()) +
      " change(s) of this run could not be saved and are lost (first: " + pending_.front().key + ")");
}

std::optional<int32_t> ProgressStore::Apply(const Write& w, std::optional<int32_t> current) {
  if (w.kind == Kind::set) return w.value;
  if (w.value > current.value_or(w.absentValue)) return w.value;
  return current;
}

std::optional<int32_t> ProgressStore::Find(const std::string& key) const {
  std::optional<int32_t> value;
  bool fromDisk = false;
  if (disk_ && !readFromMemory_) {
    try {
      value = disk_->Find(key);
      fromDisk = true;
    } catch (const std::exception&) {
      readFromMemory_ = true;
    }
  }
  if (!fromDisk) {
    auto it = known_.find(key);
    return it == known_.end() ? std::nullopt : std::optional<int32_t>(it->second);
  }
  // What waits in memory counts over the file.
  for (const Write& w : pending_)
    if (w.key == key) value = Apply(w, value);
  if (value) known_[key] = *value;
  return value;
}

int32_t ProgressStore::GetInt(const std::string& key, int32_t defaultValue) const {
  return Find(key).value_or(defaultValue);
}

bool ProgressStore::HasKey(const std::string& key) const { return Find(key).has_value(); }

void ProgressStore::SetInt(const std::string& key, int32_t value) {
  Save(Write{key, Kind::set, value, 0});
}

bool ProgressStore::RaiseInt(const std::string& key, int32_t value, int32_t absentValue) {
  if (value <= Find(key).value_or(absentValue)) return false;
  Save(Write{key, Kind::raise, value, absentValue});
  return true;
}

void ProgressStore::Save(Write w) {
  CheckFile();
  written_[w.key] = w.kind;
  auto it = known_.find(w.key);
  const std::optional<int32_t> before = it == known_.end() ? std::nullopt : std::optional<int32_t>(it->second);
  if (const std::optional<int32_t> after = Apply(w, before)) known_[w.key] = *after;
  pending_.push_back(std::move(w));
  Flush();
}

void ProgressStore::CheckFile() {
  if (!disk_) return;
  const SqliteStore::FileState state = disk_->CheckFile();
  if (state == SqliteStore::FileState::same) return;
  const bool gone = state == SqliteStore::FileState::gone;
  // The -wal and -shm at the path are the old file's when it is gone, and are
  // removed with it; beside another file they are that file's.
  if (!gone) disk_->LetGo();
  disk_.reset();
  Log("preferences file " + path_ + (gone ? " was deleted" : " was replaced by another file") +
      " while the game ran; writing what this run knows into a fresh store there");
  Say(gone ? Tr("The save file was deleted while you played. A new one now holds your progress.")
           : Tr("The save file was replaced while you played. Your progress was added to the new one."));
  // Everything known goes into the new file: a setting as it was set, and a
  // record (or an entry this run only read) raised, so the new file's own
  // records are never lowered.
  std::vector<Write> all;
  for (const auto& [key, value] : known_) {
    auto kind = written_.find(key);
    if (kind != written_.end() && kind->second == Kind::set) all.push_back(Write{key, Kind::set, value, 0});
    else all.push_back(Write{key, Kind::raise, value, std::numeric_limits<int32_t>::min()});
  }
  pending_ = std::move(all);
  readFromMemory_ = true;
}

bool ProgressStore::Flush() {
  if (pending_.empty()) return true;
  // Runs one step against the file; a failure is noted and ends this flush.
  auto attempt = [this](auto&& step) {
    try {
      step();
      return true;
    } catch (const PreferencesError& e) {
      Failed(e.fault(), e.what());
    } catch (const std::exception& e) {
      Failed(StoreFault::other, e.what());
    }
    return false;
  };
  if (!disk_ && !attempt([&] {
        disk_ = OpenSqliteStore(path_);
        disk_->SetBusyTimeout(kPlayBusyMs);
      }))
    return false;
  while (!pending_.empty()) {
    const Write& w = pending_.front();
    if (!attempt([&] {
          if (w.kind == Kind::set) disk_->SetInt(w.key, w.value);
          else disk_->RaiseInt(w.key, w.value, w.absentValue);
        }))
      return false;
    pending_.erase(pending_.begin());
  }
  HostStoreCommitted();
  readFromMemory_ = false;
  if (failing_) {
    failing_ = false;
    Log("preferences file " + path_ + ": saved again");
    Say(Tr("Your progress is saved again."));
  }
  return true;
}

void ProgressStore::Failed(StoreFault fault, const std::string& reason) {
  if (failing_) return;
  failing_ = true;
  Log(reason + "; progress is kept in memory and saved later");
  Say(FailureText(fault));
}

void ProgressStore::Say(const std::string& text) const {
  if (tell_) tell_(text);
}

std::unique_ptr<ProgressStore> OpenProgressStore(const std::string& path, ProgressStore::Tell tell) {
  return std::make_unique<ProgressStore>(OpenSqliteStore(path), std::move(tell));
}

}  // namespace wm
