// The raster cache's file format: what it writes reads back exactly, and
// smaller than the pixels; a file that is not exactly what it writes (old,
// cut, padded, damaged, forged to a size its stream cannot hold, oversized,
// foreign, not a file at all) is refused.
#include "platform/sdl/raster_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_files.h"

namespace wm {
namespace {

namespace fs = std::filesystem;

/// A small picture with every byte different from its neighbours, rows
/// padded to `pitch` with bytes that must never reach the file.
struct Picture {
  int w = 5, h = 3;
  size_t pitch = 5 * 4 + 12;
  std::vector<uint8_t> bytes;
  Picture() {
    bytes.assign(pitch * static_cast<size_t>(h), 0xEE);
    for (int y = 0; y < h; ++y)
      for (int i = 0; i < w * 4; ++i) bytes[static_cast<size_t>(y) * pitch + static_cast<size_t>(i)] = static_cast<uint8_t>(y * 40 + i);
  }
};

void PutU32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

TEST(RasterFile, WhatIsWrittenReadsBackPixelForPixelWithoutTheRowPadding) {
  test::TempDir dir;
  const Picture pic;
  const std::string path = dir.File("sub/folder/a.raster");  // folders are made as needed
  ASSERT_TRUE(WriteRasterFile(path, pic.w, pic.h, pic.bytes.data(), pic.pitch));
  RasterPixels got;
  std::string why;
  ASSERT_TRUE(ReadRasterFile(path, got, &why)) << why;
  EXPECT_EQ(got.width, pic.w);
  EXPECT_EQ(got.height, pic.h);
  ASSERT_EQ(got.rgba.size(), static_cast<size_t>(pic.w * pic.h * 4));
  for (int y = 0; y < pic.h; ++y)
    for (int i = 0; i < pic.w * 4; ++i)
      EXPECT_EQ(got.rgba[static_cast<size_t>(y * pic.w * 4 + i)], pic.bytes[static_cast<size_t>(y) * pic.pitch + static_cast<size_t>(i)]);
  // Nothing but the file itself is left in its folder.
  size_t entries = 0;
  for (const auto& e : fs::directory_iterator(dir.File("sub/folder"))) entries += e.is_regular_file() ? 1 : 100;
  EXPECT_EQ(entries, 1u);
}

TEST(RasterFile, APictureOfFlatColourAndClearSpaceIsStoredInAFractionOfItsPixels) {
  test::TempDir dir;
  // A 720 x 1280 background's worth: clear space with a band of one colour.
  const int w = 720, h = 1280;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
  for (int y = 400; y < 800; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = 30, p[1] = 120, p[2] = 200, p[3] = 255;
    }
  const std::string path = dir.File("bg.raster");
  ASSERT_TRUE(WriteRasterFile(path, w, h, px.data(), static_cast<size_t>(w) * 4));
  EXPECT_LT(fs::file_size(path), px.size() / 50) << "stored compressed";
  RasterPixels got;
  ASSERT_TRUE(ReadRasterFile(path, got));
  EXPECT_EQ(got.rgba, px);
  EXPECT_TRUE(RasterFileLooksCurrent(path));
}

TEST(RasterFile, APictureThatWouldNotFitTheCacheIsNotWritten) {
  test::TempDir dir;
  // Noise does not compress: 2048 x 2048 of it is 16 MB, twice what the whole cache may hold.
  const int w = 2048, h = 2048;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  uint32_t x = 12345;
  for (uint8_t& b : px) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(x >> 24);
  }
  EXPECT_FALSE(WriteRasterFile(dir.File("noise.raster"), w, h, px.data(), static_cast<size_t>(w) * 4));
  EXPECT_TRUE(fs::is_empty(dir.path())) << "no file and no temporary file left";
}

TEST(RasterFile, EveryFileThatIsNotExactlyAsWrittenIsRefused) {
  test::TempDir dir;
  const Picture pic;
  const std::string good = dir.File("good.raster");
  ASSERT_TRUE(WriteRasterFile(good, pic.w, pic.h, pic.bytes.data(), pic.pitch));
  const std::string original = test::ReadBytes(good);

  // The first format: "WMR1", width, height, an SDL pixel format, then rows of
  // four bytes a pixel whatever the format said. Its one-byte-a-pixel form
  // made the old loader write past the surface it had made.
  std::string firstFormat("WMR1", 4);
  firstFormat.resize(16 + static_cast<size_t>(pic.w * pic.h * 4), '\x7f');
  PutU32(firstFormat, 4, static_cast<uint32_t>(pic.w));
  PutU32(firstFormat, 8, static_cast<uint32_t>(pic.h));
  PutU32(firstFormat, 12, 0x13000801u);  // SDL_PIXELFORMAT_INDEX8

  // A header made by hand, with a correct check, over any stream: the
  // checks past the header must hold on their own.
  auto forged = [](uint32_t w, uint32_t h, const std::string& stream) {
    std::string s(kRasterFileHeaderBytes, '\0');
    std::memcpy(&s[0], "WMRC", 4);
    PutU32(s, 4, kRasterFileVersion);
    std::memcpy(&s[8], "RGBA", 4);
    PutU32(s, 12, w);
    PutU32(s, 16, h);
    PutU32(s, 20, static_cast<uint32_t>(stream.size()));
    PutU32(s, 24, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.data()), 24)));
    return s + stream;
  };
  const std::string stream = original.substr(kRasterFileHeaderBytes);
  // A stream of a picture one row taller than the header says, and one of
  // the same bytes as the picture but another shape (rows and columns swapped).
  std::string tallerStream;
  {
    Picture taller;
    taller.h = pic.h + 1;
    taller.bytes.assign(taller.pitch * static_cast<size_t>(taller.h), 0x11);
    ASSERT_TRUE(WriteRasterFile(dir.File("taller.raster"), taller.w, taller.h, taller.bytes.data(), taller.pitch));
    tallerStream = test::ReadBytes(dir.File("taller.raster")).substr(kRasterFileHeaderBytes);
  }
  // The version before this one: raw pixels after a 28-byte header.
  std::string secondFormat = original.substr(0, 28);
  PutU32(secondFormat, 4, 2);
  secondFormat += std::string(static_cast<size_t>(pic.w * pic.h * 4), '\x40');

  struct Case {
    const char* what;
    std::function<std::string()> bytes;
    const char* reason;  // part of the reason given
  };
  const std::vector<Case> cases = {
      {"empty", [] { return std::string(); }, "shorter than the header"},
      {"header cut", [&] { return original.substr(0, 10); }, "shorter than the header"},
      {"first format, one byte a pixel", [&] { return firstFormat; }, "not a raster file"},
      {"second format, raw pixels", [&] { return secondFormat; }, "version 2"},
      {"a foreign file", [] { return std::string("\x89PNG\r\n\x1a\n") + std::string(100, 'x'); }, "not a raster file"},
      {"wrong magic", [&] { std::string s = original; s[0] = 'X'; return s; }, "not a raster file"},
      {"newer version", [&] { std::string s = original; PutU32(s, 4, kRasterFileVersion + 1); return s; }, "version"},
      {"other pixel layout", [&] { std::string s = original; std::memcpy(&s[8], "ARGB", 4); return s; }, "not RGBA"},
      {"width changed", [&] { std::string s = original; PutU32(s, 12, static_cast<uint32_t>(pic.w + 1)); return s; }, "header check"},
      {"header check changed", [&] { std::string s = original; s[25] ^= 0x10; return s; }, "header check"},
      {"zero width", [&] { return forged(0, 3, stream); }, "out of range"},
      {"too wide", [&] { return forged(kRasterFileMaxWidth + 1, 3, stream); }, "out of range"},
      {"too tall", [&] { return forged(5, kRasterFileMaxHeight + 1, stream); }, "out of range"},
      {"more pixels than allowed", [&] { return forged(4096, 4097, stream); }, "out of range"},
      {"size that overflows 32 bits", [&] { return forged(0xffffffffu, 0xffffffffu, stream); }, "out of range"},
      {"stream cut", [&] { return original.substr(0, original.size() - 1); }, "bytes where the header names"},
      {"a byte too many", [&] { return original + '\0'; }, "bytes where the header names"},
      {"stream cut, header to match", [&] { return forged(5, 3, stream.substr(0, stream.size() - 6)); }, "stream"},
      {"a byte of the stream changed", [&] { std::string s = original; s[kRasterFileHeaderBytes + stream.size() / 2] ^= 0x01; return s; }, "stream"},
      {"stream of a taller picture", [&] { return forged(5, 3, tallerStream); }, "does not inflate to 5x3"},
      {"stream of a shorter picture", [&] { return forged(5, 4, stream); }, "does not inflate to 5x4"},
      {"width and height swapped", [&] { std::string s = original; PutU32(s, 12, 3); PutU32(s, 16, 5); return s; }, "header check"},
      {"garbage after the header", [&] { return forged(5, 3, std::string(40, '\x55')); }, "damaged stream"},
      {"a short stream that claims a huge picture", [&] { return forged(4096, 4096, stream); }, "too short"},
      {"oversized", [&] { return original + std::string(kRasterFileMaxBytes, '\0'); }, "more than a raster file may have"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File("hostile.raster");
    test::WriteBytes(path, c.bytes());
    RasterPixels got;
    got.width = -7;
    std::string why;
    EXPECT_FALSE(ReadRasterFile(path, got, &why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    EXPECT_EQ(got.width, -7) << c.what << ": a refused file leaves the output alone";
  }
  // The header alone tells an earlier version or a foreign file, without reading the pixels.
  EXPECT_TRUE(RasterFileLooksCurrent(good));
  for (const std::string& bytes : {secondFormat, firstFormat, std::string("<svg/>")}) {
    const std::string path = dir.File("peek.raster");
    test::WriteBytes(path, bytes);
    EXPECT_FALSE(RasterFileLooksCurrent(path));
  }
}

TEST(RasterFile, WhatIsNotARegularFileIsRefusedWithoutBlocking) {
  test::TempDir dir;
  RasterPixels got;
  std::string why;
  EXPECT_FALSE(ReadRasterFile(dir.File("missing.raster"), got, &why));
  fs::create_directory(dir.File("folder.raster"));
  EXPECT_FALSE(ReadRasterFile(dir.File("folder.raster"), got, &why));
  EXPECT_EQ(why, "not a regular file");
  ASSERT_EQ(mkfifo(dir.File("fifo.raster").c_str(), 0600), 0);
  EXPECT_FALSE(ReadRasterFile(dir.File("fifo.raster"), got, &why));  // would block forever if opened for reading plainly
  EXPECT_EQ(why, "not a regular file");
  EXPECT_FALSE(ReadRasterFile("/dev/zero", got, &why));
  EXPECT_EQ(why, "not a regular file");
}

TEST(RasterFile, AWriteThatCannotBeDoneReportsFailureAndLeavesNothing) {
  test::TempDir dir;
  const Picture pic;
  // Sizes outside the limits are not written.
  EXPECT_FALSE(WriteRasterFile(dir.File("wide.raster"), kRasterFileMaxWidth + 1, 1, pic.bytes.data(), 1u << 20));
  EXPECT_FALSE(WriteRasterFile(dir.File("none.raster"), 0, 1, pic.bytes.data(), pic.pitch));
  EXPECT_FALSE(WriteRasterFile(dir.File("pitch.raster"), pic.w, pic.h, pic.bytes.data(), 4));
  // A folder sitting where the file should go: the rename fails and the temporary file goes.
  fs::create_directory(dir.File("taken.raster"));
  fs::create_directory(dir.File("taken.raster/x"));
  EXPECT_FALSE(WriteRasterFile(dir.File("taken.raster"), pic.w, pic.h, pic.bytes.data(), pic.pitch));
  size_t left = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++left;
  EXPECT_EQ(left, 1u) << "taken.raster and nothing else";
  // A parent that is a file, so no folder can be made.
  test::WriteBytes(dir.File("plain"), "x");
  EXPECT_FALSE(WriteRasterFile(dir.File("plain/a.raster"), pic.w, pic.h, pic.bytes.data(), pic.pitch));
  // A folder that cannot be written to (root writes anywhere, so this part needs another user).
  fs::create_directory(dir.File("locked"));
  fs::permissions(dir.File("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  if (access(dir.File("locked").c_str(), W_OK) != 0) {
    EXPECT_FALSE(WriteRasterFile(dir.File("locked/a.raster"), pic.w, pic.h, pic.bytes.data(), pic.pitch));
    EXPECT_TRUE(fs::is_empty(dir.File("locked")));
  }
}

TEST(RasterFile, CacheNamesAreHashesThatNeverCarryTheSpriteName) {
  std::set<std::string> names;
  const char* sprites[] = {"bg_ward", "../../../../tmp/evil", "a/b", "", "bg_ward\n"};
  for (const char* sprite : sprites)
    for (int width : {1, 480, 481})
      for (const char* art : {"<svg/>", "<svg />"}) {
        const std::string n = RasterFileName(sprite, width, art);
        EXPECT_EQ(n.size(), 16u + 7u) << n;
        EXPECT_EQ(n.find_first_not_of("0123456789abcdef"), 16u) << n;
        EXPECT_EQ(n.substr(16), ".raster");
        names.insert(n);
      }
  EXPECT_EQ(names.size(), 5u * 3u * 2u) << "every name, width and art gets a file of its own";
  EXPECT_EQ(RasterFileName("bg_ward", 480, "<svg/>"), RasterFileName("bg_ward", 480, "<svg/>"));
}

TEST(RasterFile, CacheNamesStayWhatEarlierRunsWroteSoTheirFilesAreFound) {
  // Worked out by hand from the format: FNV-1a with this cache's seed over
  // "raster v3 w64", the sprite name and the art, each followed by its length.
  // (Version 2 named the same raster 5ba98c02e57154e9.raster.)
  EXPECT_EQ(RasterFileName("tile_red", 64, "<svg width=\"4\" height=\"4\"/>"), "5552aab29c9e55a8.raster");
}

}  // namespace
}  // namespace wm
