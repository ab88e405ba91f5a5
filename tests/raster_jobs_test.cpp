// Rasters made on worker threads: every picture of the game comes out
// byte for byte as it does when rasterised in order on one thread, and as
// it does when read back from the disk cache; a missing picture is an error
// that names it, and the rest still come. Under load, uploaded and freed as
// they come while the workers still write them to disk, drained or dropped
// with jobs still running, every raster is handed back once or not at all.
// The thread sanitizer stage (scripts/tsan.sh) runs these too.
#include "platform/sdl/raster_jobs.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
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

/// A batch of requests over small pictures of the game's art, at widths
/// that differ by batch so the disk cache keeps getting new files.
struct Batch {
  std::vector<std::string> keys;
  std::vector<RasterJobs::Request> requests;

  Batch(int round, int count) {
    static const char* kArt[] = {"fade", "scroll_thumb", "scroll_track", "mouth_neutral", "progress_now",
                                 "progress_done", "label_chip", "award_badge", "sparkle", "mouth_sad"};
    keys.reserve(count);
    for (int i = 0; i < count; ++i) {
      const std::string name = kArt[i % 10];
      const int width = 12 + (round * 7 + i) % 29;
      keys.push_back(name + "@" + std::to_string(width) + "#" + std::to_string(i));
      requests.push_back({nullptr, name, std::string(WM_SOURCE_ASSETS) + "/art/" + name + ".svg", width});
    }
    for (int i = 0; i < count; ++i) requests[i].key = &keys[i];
  }
};

TEST(RasterJobs, UnderLoadEveryRasterIsHandedBackOnceWhileDrainedOrDroppedMidway) {
  test::TempDir dir;
  // The drawing thread's side as the game does it: each raster uploaded to a
  // texture of SDL's software renderer and freed at once, while the worker
  // that made it may still be writing the same pixels to the disk cache.
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(target, nullptr) << SDL_GetError();
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  for (int threads : {1, 4, WorkPool::kMaxThreads}) {
    SCOPED_TRACE(threads);
    // Every raster kept (after 0 ns), so every job writes after handing back.
    auto jobs = std::make_unique<RasterJobs>(threads, dir.File("cache"), 0);
    for (int round = 0; round < 3; ++round) {
      Batch all(round, 60);
      for (const auto& r : all.requests) jobs->Start(r);
      std::set<const void*> seen;
      RasterJobs::Done d;
      while (jobs->Next(d)) {
        EXPECT_TRUE(seen.insert(d.key).second) << *static_cast<const std::string*>(d.key) << " handed back twice";
        ASSERT_NE(d.surface, nullptr) << d.error;
        SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, d.surface.get());
        EXPECT_NE(tex, nullptr) << SDL_GetError();
        SDL_DestroyTexture(tex);
        d.surface.reset();
      }
      EXPECT_EQ(seen.size(), all.requests.size());

      // Drained after a few: the rest are made and forgotten, and the jobs
      // go on with a new batch as if the old one had never been.
      Batch cut(round + 10, 40);
      for (const auto& r : cut.requests) jobs->Start(r);
      for (int i = 0; i < 3 && jobs->Next(d); ++i) d.surface.reset();
      jobs->Drain();
      EXPECT_EQ(jobs->pending(), 0u);
      EXPECT_FALSE(jobs->Next(d));
      Batch after(round + 20, 10);
      for (const auto& r : after.requests) jobs->Start(r);
      std::set<const void*> afterKeys;
      for (const auto& k : after.keys) afterKeys.insert(&k);
      int handed = 0;
      while (jobs->Next(d)) {
        EXPECT_EQ(afterKeys.count(d.key), 1u) << "a raster of the drained batch came back";
        ++handed;
      }
      EXPECT_EQ(handed, 10);
    }
    // Destroyed with jobs queued and none handed back: it waits for them.
    Batch left(99, 50);
    for (const auto& r : left.requests) jobs->Start(r);
    jobs.reset();
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
  // What the workers wrote is whole: a second run reads every file back.
  RasterJobs reread(2, dir.File("cache"), 0);
  Batch again(0, 10);
  for (const auto& r : again.requests) reread.Start(r);
  RasterJobs::Done d;
  int fromCache = 0;
  while (reread.Next(d)) fromCache += d.fromCache ? 1 : 0;
  EXPECT_EQ(fromCache, 10);
}

}  // namespace
}  // namespace wm
