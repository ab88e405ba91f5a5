#pragma once
// The folder the raster cache keeps its files in, held to a size: reading a
// file marks it used (its modification time becomes now), and when the
// files add up to more than the bound, the least recently used go first.
// Anything in the folder that is not a sound raster file of this version
// (earlier versions, cut or damaged files, foreign files, temporary files
// left by a writer that died) is removed, so the cache heals itself and
// never grows without end. Safe to use from several threads at once.
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/sdl/raster_file.h"

namespace wm {

class RasterFolder {
 public:
  /// The bound of the whole folder.
  static constexpr uint64_t kDefaultMaxBytes = 8ull << 20;

  explicit RasterFolder(std::string dir, uint64_t maxBytes = kDefaultMaxBytes)
      : dir_(std::move(dir)), maxBytes_(maxBytes) {}

  const std::string& dir() const { return dir_; }
  std::string PathOf(const std::string& fileName) const { return dir_ + "/" + fileName; }

  /// Removes every entry that is not a current raster file (a folder or a
  /// fifo in the cache is removed too) and prunes to the bound.
  void Tidy();

  /// The raster kept as `fileName`. A file that is there but not exactly as
  /// the writer makes it is removed (and `*wasBad` set), so it is made
  /// afresh; a sound one is marked used.
  bool Read(const std::string& fileName, RasterPixels& out, bool* wasBad = nullptr);

  /// Keeps a raster as `fileName`, then prunes the folder to its bound.
  bool Write(const std::string& fileName, int width, int height, const uint8_t* rows, size_t pitch);

 private:
  /// Drops the least recently used files until the rest fit the bound; `keep`
  /// (just written) goes last of all.
  void Prune(const std::string& keep);

  std::string dir_;
  uint64_t maxBytes_;
  std::mutex pruning_;
};

}  // namespace wm
