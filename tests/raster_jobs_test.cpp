// Rasters made on worker threads: every picture of the game comes out
// byte for byte as it does when rasterised in order on one thread, and as
// it does when read back from the disk cache; a missing picture is an error
// that names it, and the rest still come.
#include "platform/sdl/raster_jobs.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_files.h"

namespace wm {
namespace {

namespace fs = std::filesystem;

struct Made {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  std::string error;
  bool fromCache = false;
};

/// Every SVG of the game's art, each at two widths (one odd), through jobs
/// with `threads` workers; by sprite name and width.
std::map<std::string, Made> MakeAll(int threads, const std::string& cacheDir) {
  std::vector<RasterJobs::Request> requests;
  std::vector<std::string> keys;
  for (const auto& e : fs::directory_iterator(std::string(WM_SOURCE_ASSETS) + "/art")) {
    if (e.path().extension() != ".svg") continue;
    for (int width : {37, 96}) {
      keys.push_back(e.path().stem().string() + "@" + std::to_string(width));
      requests.push_back({nullptr, e.path().stem().string(), e.path().string(), width});
    }
  }
  requests.push_back({nullptr, "missing", std::string(WM_SOURCE_ASSETS) + "/art/missing.svg", 10});
  keys.push_back("missing");
  std::map<std::string, Made> out;
  RasterJobs jobs(threads, cacheDir, 0);
  EXPECT_EQ(jobs.threads(), threads);
  for (size_t i = 0; i < requests.size(); ++i) {
    requests[i].key = &keys[i];
    jobs.Start(requests[i]);
  }
  RasterJobs::Done d;
  while (jobs.Next(d)) {
    Made& m = out[*static_cast<const std::string*>(d.key)];
    m.error = d.error;
    m.fromCache = d.fromCache;
    if (!d.surface) continue;
    EXPECT_EQ(d.surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    m.w = d.surface->w;
    m.h = d.surface->h;
    EXPECT_EQ(m.w, d.width);
    for (int y = 0; y < m.h; ++y) {
      const auto* row = static_cast<const uint8_t*>(d.surface->pixels) + static_cast<size_t>(y) * d.surface->pitch;
      m.rgba.insert(m.rgba.end(), row, row + static_cast<size_t>(m.w) * 4);
    }
  }
  EXPECT_EQ(jobs.pending(), 0u);
  EXPECT_EQ(out.size(), requests.size()) << "every raster handed back once";
  return out;
}

TEST(RasterJobs, WorkersMakeTheSamePixelsAsRasterisingInOrderAndAsTheDiskCache) {
  test::TempDir dir;
  const auto inOrder = MakeAll(0, "");
  const auto workers = MakeAll(4, dir.File("cache"));
  const auto cached = MakeAll(4, dir.File("cache"));
  ASSERT_GT(inOrder.size(), 100u);
  for (const auto& [key, a] : inOrder) {
    if (key == "missing") continue;
    ASSERT_TRUE(a.error.empty()) << key << ": " << a.error;
    for (const auto* other : {&workers.at(key), &cached.at(key)}) {
      EXPECT_EQ(other->w, a.w) << key;
      EXPECT_EQ(other->h, a.h) << key;
      EXPECT_TRUE(other->rgba == a.rgba) << key << ": the pixels differ";
    }
    EXPECT_FALSE(workers.at(key).fromCache) << key;
    EXPECT_TRUE(cached.at(key).fromCache) << key << ": kept by the first run with a cache";
  }
  for (const auto* run : {&inOrder, &workers, &cached}) {
    const Made& m = run->at("missing");
    EXPECT_TRUE(m.rgba.empty());
    EXPECT_NE(m.error.find("sprite \"missing\" has no art at"), std::string::npos) << m.error;
  }
}

}  // namespace
}  // namespace wm
