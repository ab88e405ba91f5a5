#pragma once
// A rasterised picture kept on disk, so that the next start need not
// rasterise the same SVG again. The cache is ours to throw away: the reader
// accepts only a file exactly as the writer makes it (this version, this
// pixel layout, a header whose check matches, a length that matches the
// header, a stream that inflates to exactly the pixels the header names)
// and refuses anything else, so a stale, cut or hostile file is never read
// as valid and can never make it write past its buffer.
//
// Layout, all integers little-endian:
//   0  "WMRC"                      magic
//   4  u32 version                 kRasterFileVersion
//   8  u32 layout                  "RGBA": bytes R, G, B, A per pixel
//  12  u32 width, u32 height       pixels, 1..kRasterFileMaxWidth / ..MaxHeight, at most kRasterFileMaxPixels
//  20  u32 stream bytes            what follows the header: the file is exactly that long
//  24  u32 CRC-32 of bytes 0..23
//  28  zlib stream                 rows top to bottom, no padding, width * height * 4 bytes inflated
//                                  (zlib's own Adler-32 checks the pixels)
// Pictures are mostly flat colour and clear space: a 720 x 1280 background
// takes a few hundred kilobytes instead of 3.7 MB.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wm {

inline constexpr uint32_t kRasterFileVersion = 3;
inline constexpr int kRasterFileMaxWidth = 4096;       // the widest raster the backend makes
inline constexpr int kRasterFileMaxHeight = 4 * 4096;  // tall strips of art stay allowed
inline constexpr uint64_t kRasterFileMaxPixels = 4096ull * 4096ull;
/// No file may be longer: the whole cache folder is held to this much.
inline constexpr uint64_t kRasterFileMaxBytes = 8ull << 20;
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
/// failure, on a size outside the limits or when the file would come out
/// longer than kRasterFileMaxBytes.
bool WriteRasterFile(const std::string& path, int width, int height, const uint8_t* rows, size_t pitch);

/// Reads a file written by WriteRasterFile. Returns false, with `why` telling
/// the reason, for anything else: not a regular file, longer than
/// kRasterFileMaxBytes, a wrong magic, version or layout, a header whose
/// check does not match, a size outside the limits, a length that does not
/// match the header, a read error or a stream that does not inflate to
/// exactly the pixels named. `out` is left alone then.
bool ReadRasterFile(const std::string& path, RasterPixels& out, std::string* why = nullptr);

/// Whether the file at `path` has the header of this version of the format
/// and the length that header names (the pixels are not read); `why` tells
/// the reason when not.
bool RasterFileLooksCurrent(const std::string& path, std::string* why = nullptr);

/// The cache's file name for the raster of sprite `spriteName` at `width`
/// pixels rasterised from the SVG bytes `art`: a hash in hexadecimal plus
/// ".raster". Nothing of the name itself reaches the file system.
std::string RasterFileName(std::string_view spriteName, int width, std::string_view art);

}  // namespace wm
