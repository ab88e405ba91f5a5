/*
 * Keeps a directory of raster files within a byte bound, using modification times as the record of
 * last use. Tidy clears out unusable entries and then prunes, Read refreshes a file's time on a
 * hit, and Write prunes after each successful store. Tidy and Write hold pruning_ while they call
 * Prune; Read takes no lock.
 */
#include "platform/sdl/raster_folder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

namespace wm {
namespace {

namespace fs = std::filesystem;

/// A temporary file a writer may still be filling: its own, or one of
/// another copy of the game. Older than this, its writer is gone.
constexpr auto kTemporaryLifetime = std::chrono::minutes(10);

bool IsTemporary(const std::string& name) { return name.find(".raster.tmp-") != std::string::npos; }

void RemoveEntry(const fs::path& p) {
  std::error_code ec;
  // symlink_status does not follow links, so a link to a folder is itself removed and the folder
  // it points to keeps its contents.
  if (fs::is_directory(fs::symlink_status(p, ec))) fs::remove_all(p, ec);
  else fs::remove(p, ec);
}

}  // namespace

void RasterFolder::Tidy() {
  std::lock_guard<std::mutex> lock(pruning_);
  std::error_code ec;
  // Paths are gathered first and removed after the loop, so the directory does not change under
  // its iterator.
  std::vector<fs::path> doomed;
  const auto now = fs::file_time_type::clock::now();
  for (auto it = fs::directory_iterator(dir_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path& p = it->path();
    const std::string name = p.filename().string();
    if (IsTemporary(name)) {
      std::error_code tec;
      const auto when = fs::last_write_time(p, tec);
      if (tec || now - when > kTemporaryLifetime) doomed.push_back(p);
      continue;
    }
    if (!RasterFileLooksCurrent(p.string())) doomed.push_back(p);
  }
  for (const fs::path& p : doomed) RemoveEntry(p);
  Prune({});
}

bool RasterFolder::Read(const std::string& fileName, RasterPixels& out, bool* wasBad) {
  if (wasBad) *wasBad = false;
  const std::string path = PathOf(fileName);
  std::error_code ec;
  // A missing file is a plain miss and leaves wasBad false; a dangling link counts as present, so
  // it is refused below and removed.
  if (!fs::exists(fs::symlink_status(path, ec))) return false;
  if (!ReadRasterFile(path, out)) {
    if (wasBad) *wasBad = true;
    RemoveEntry(path);
    return false;
  }
  // Used now: the last to be pruned.
  ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
  return true;
}

bool RasterFolder::Write(const std::string& fileName, int width, int height, const uint8_t* rows, size_t pitch) {
  if (!WriteRasterFile(PathOf(fileName), width, height, rows, pitch)) return false;
  std::lock_guard<std::mutex> lock(pruning_);
  Prune(fileName);
  return true;
}

// The caller must hold pruning_, which is not recursive. An empty `keep` matches no file.
void RasterFolder::Prune(const std::string& keep) {
  struct File {
    fs::path path;
    fs::file_time_type used;
    uint64_t bytes;
    bool keep;
  };
  std::vector<File> files;
  uint64_t total = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code fec;
    if (!it->is_regular_file(fec) || IsTemporary(it->path().filename().string())) continue;
    const uint64_t bytes = it->file_size(fec);
    if (fec) continue;
    const auto used = it->last_write_time(fec);
    if (fec) continue;
    files.push_back({it->path(), used, bytes, it->path().filename() == keep});
    total += bytes;
  }
  if (total <= maxBytes_) return;
  // Oldest use first; the file just written last of all.
  std::sort(files.begin(), files.end(), [](const File& a, const File& b) {
    if (a.keep != b.keep) return b.keep;
    return a.used < b.used;
  });
  // With a bound of 8 MB and three files of 3 MB, the total of 9 drops to 6 after the oldest goes,
  // and the loop stops.
  for (const File& f : files) {
    if (total <= maxBytes_) break;
    std::error_code rec;
    // A file that could not be removed still counts, so the next one is tried.
    if (fs::remove(f.path, rec)) total -= f.bytes;
  }
}

}  // namespace wm
