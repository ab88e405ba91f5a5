// The raster cache's folder: held to its bound by dropping the least
// recently used files, healed of whatever is not a sound file of this
// version (earlier versions, damage, foreign files, folders, temporary files
// of writers long gone), and a damaged file is removed when it is read.
#include "platform/sdl/raster_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_files.h"

namespace wm {
namespace {

namespace fs = std::filesystem;

/// A picture of `w` x `h` noisy pixels: it does not compress, so its file
/// is about w * h * 4 bytes.
std::vector<uint8_t> Noise(int w, int h, uint32_t seed) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (uint8_t& b : px) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return px;
}

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

/// Sets a file's last use `minutesAgo` minutes back.
void UsedAgo(const std::string& path, int minutesAgo) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
}

uint64_t FolderBytes(const std::string& dir) {
  uint64_t n = 0;
  for (const auto& e : fs::directory_iterator(dir)) n += e.is_regular_file() ? e.file_size() : 0;
  return n;
}

TEST(RasterFolder, OverItsBoundTheLeastRecentlyUsedFilesGoFirst) {
  test::TempDir dir;
  // Each file is about 40 kB; the bound holds three of them.
  RasterFolder folder(dir.path(), 130 * 1024);
  const std::vector<uint8_t> px = Noise(100, 100, 1);
  for (const char* name : {"a.raster", "b.raster", "c.raster"})
    ASSERT_TRUE(folder.Write(name, 100, 100, px.data(), 400));
  UsedAgo(dir.File("a.raster"), 30);
  UsedAgo(dir.File("b.raster"), 20);
  UsedAgo(dir.File("c.raster"), 10);
  // Reading "a" makes it the most recently used, so "b" is the oldest now.
  RasterPixels got;
  ASSERT_TRUE(folder.Read("a.raster", got));
  EXPECT_EQ(got.rgba, px);
  ASSERT_TRUE(folder.Write("d.raster", 100, 100, px.data(), 400));
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"a.raster", "c.raster", "d.raster"}));
  EXPECT_LE(FolderBytes(dir.path()), 130u * 1024);
  // A file bigger than the rest together pushes them all out, but stays.
  const std::vector<uint8_t> big = Noise(160, 160, 2);  // about 100 kB
  ASSERT_TRUE(folder.Write("e.raster", 160, 160, big.data(), 640));
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"e.raster"}));
}

TEST(RasterFolder, TidyingRemovesWhatIsNotASoundFileOfThisVersionAndKeepsTheRest) {
  test::TempDir dir;
  RasterFolder folder(dir.path());
  const std::vector<uint8_t> px = Noise(8, 8, 3);
  ASSERT_TRUE(folder.Write("good.raster", 8, 8, px.data(), 32));
  const std::string good = test::ReadBytes(dir.File("good.raster"));
  std::string older = good;
  older[4] = 2;  // the version before
  struct Entry {
    const char* name;
    std::string bytes;
  };
  const Entry hostile[] = {
      {"older.raster", older},
      {"cut.raster", good.substr(0, good.size() - 3)},
      {"empty.raster", ""},
      {"foreign.png", "\x89PNG\r\n\x1a\n"},
      {"notes.txt", "kept by nobody"},
      {"0123456789abcdef.raster", std::string(64 * 64 * 4 + 28, '\x7f')},  // a first-format file of the same name shape
  };
  for (const Entry& e : hostile) test::WriteBytes(dir.File(e.name), e.bytes);
  fs::create_directories(dir.File("folder.raster/inside"));
  ASSERT_EQ(mkfifo(dir.File("fifo.raster").c_str(), 0600), 0);
  // A writer's temporary file: fresh, another copy of the game may be filling it; old, its writer is gone.
  test::WriteBytes(dir.File("a.raster.tmp-99-0"), "half");
  test::WriteBytes(dir.File("b.raster.tmp-98-0"), "half");
  UsedAgo(dir.File("b.raster.tmp-98-0"), 60);
  folder.Tidy();
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"good.raster", "a.raster.tmp-99-0"}));
  RasterPixels got;
  EXPECT_TRUE(folder.Read("good.raster", got));
}

TEST(RasterFolder, TidyingAFolderOverItsBoundPrunesItAndAMissingFolderIsNoFault) {
  test::TempDir dir;
  {
    // An earlier run with a larger bound left more than this one allows.
    RasterFolder roomy(dir.path(), 1u << 20);
    const std::vector<uint8_t> px = Noise(100, 100, 4);
    for (int i = 0; i < 6; ++i) {
      const std::string name = "f" + std::to_string(i) + ".raster";
      ASSERT_TRUE(roomy.Write(name, 100, 100, px.data(), 400));
      UsedAgo(dir.File(name), 60 - i);  // f5 is the most recently used
    }
  }
  RasterFolder folder(dir.path(), 90 * 1024);
  folder.Tidy();
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"f4.raster", "f5.raster"}));
  RasterFolder missing(dir.File("not/there"));
  missing.Tidy();
  RasterPixels got;
  EXPECT_FALSE(missing.Read("x.raster", got));
  EXPECT_FALSE(fs::exists(dir.File("not")));
}

TEST(RasterFolder, AFileThatIsNotSoundIsRemovedWhenReadAndAMissingOneIsNoFault) {
  test::TempDir dir;
  RasterFolder folder(dir.path());
  const std::vector<uint8_t> px = Noise(8, 8, 5);
  ASSERT_TRUE(folder.Write("a.raster", 8, 8, px.data(), 32));
  std::string bytes = test::ReadBytes(dir.File("a.raster"));
  bytes[bytes.size() - 2] ^= 0x20;
  test::WriteBytes(dir.File("a.raster"), bytes);
  RasterPixels got;
  got.width = -3;
  bool bad = false;
  EXPECT_FALSE(folder.Read("a.raster", got, &bad));
  EXPECT_TRUE(bad);
  EXPECT_EQ(got.width, -3);
  EXPECT_FALSE(fs::exists(dir.File("a.raster")));
  EXPECT_FALSE(folder.Read("a.raster", got, &bad));
  EXPECT_FALSE(bad) << "missing is not damaged";
  // A folder where a file should be is removed as well, so the raster can be kept again.
  fs::create_directories(dir.File("b.raster/inside"));
  EXPECT_FALSE(folder.Read("b.raster", got, &bad));
  EXPECT_TRUE(bad);
  EXPECT_TRUE(folder.Write("b.raster", 8, 8, px.data(), 32));
  EXPECT_TRUE(folder.Read("b.raster", got));
}

}  // namespace
}  // namespace wm
