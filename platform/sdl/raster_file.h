#pragma once
// A rasterised picture kept on disk, so that the next start need not
// rasterise the same SVG again. The cache is ours to throw away: the reader
// accepts only a file exactly as the writer makes it (this version, this
// pixel layout, a length that matches the header, a matching checksum) and
// refuses anything else, so a stale, cut or hostile file is never read as
// valid and can never make it write past its buffer.
//
// Layout, all integers little-endian:
//   0  "WMRC"                      magic
//   4  u32 version                 kRasterFileVersion
//   8  u32 layout                  "RGBA": bytes R, G, B, A per pixel
//  12  u32 width, u32 height       pixels, 1..kRasterFileMaxWidth / ..MaxHeight
//  20  u64 checksum                of the version, layout, size and every pixel
//  28  width * height * 4 bytes    rows top to bottom, no padding
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wm {

inline constexpr uint32_t kRasterFileVersion = 2;
inline constexpr int kRasterFileMaxWidth = 4096;       // the widest raster the backend makes
inline constexpr int kRasterFileMaxHeight = 4 * 4096;  // tall strips of art stay allowed
inline constexpr size_t kRasterFileHeaderBytes = 28;

/// Pixels as the file holds them: R, G, B, A bytes, rows packed.
struct RasterPixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

/// Writes `height` rows of `width` RGBA pixels, each row starting `pitch`
/// bytes after the last, to `path` through a temporary file beside it that is
/// renamed into place, so a reader (or a second copy of the game) sees the
/// whole file or none. Returns false (and leaves nothing behind) on any
/// failure or on a size outside the limits.
bool WriteRasterFile(const std::string& path, int width, int height, const uint8_t* rows, size_t pitch);

/// Reads a file written by WriteRasterFile. Returns false, with `why` telling
/// the reason, for anything else: not a regular file, a wrong magic, version
/// or layout, a size outside the limits, a length that does not match the
/// header, a read error or a checksum that does not match.
bool ReadRasterFile(const std::string& path, RasterPixels& out, std::string* why = nullptr);

/// The cache's file name for the raster of sprite `spriteName` at `width`
/// pixels rasterised from the SVG bytes `art`: a hash in hexadecimal plus
/// ".raster". Nothing of the name itself reaches the file system.
std::string RasterFileName(std::string_view spriteName, int width, std::string_view art);

}  // namespace wm
