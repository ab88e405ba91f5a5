#include "platform/clock.h"
#include "platform/sdl/raster_jobs.h"

#include <SDL_image.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/quote.h"
#include "platform/sdl/read_file.h"
#include "platform/sdl/texture.h"

namespace wm {
namespace {

/// A surface over pixels read from the cache, which it owns from now on.
std::shared_ptr<SDL_Surface> SurfaceOver(RasterPixels&& pixels) {
  auto owned = std::make_shared<RasterPixels>(std::move(pixels));
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(owned->rgba.data(), owned->width, owned->height, 32,
                                                      owned->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  return std::shared_ptr<SDL_Surface>(s, [owned](SDL_Surface* surface) { SDL_FreeSurface(surface); });
}

std::shared_ptr<SDL_Surface> Owned(SDL_Surface* s) {
  if (!s) return nullptr;
  return std::shared_ptr<SDL_Surface>(s, SurfaceFree{});
}

/// The first `width` columns of `s`, over its pixels. SDL_image rounds the
/// scaled width up, and float rounding can make a raster asked for at 96
/// pixels 97 wide, its last column all but empty; a picture wider than the
/// width it is drawn at would be scaled on every draw.
std::shared_ptr<SDL_Surface> Cropped(std::shared_ptr<SDL_Surface> s, int width) {
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(s->pixels, width, s->h, s->format->BitsPerPixel, s->pitch,
                                                         s->format->format);
  if (!view) return s;
  return std::shared_ptr<SDL_Surface>(view, [s](SDL_Surface* v) { SDL_FreeSurface(v); });
}

}  // namespace

RasterJobs::RasterJobs(int threads, std::string cacheDir, uint64_t keepAfterNs)
    : keepAfterNs_(keepAfterNs), pool_(threads) {
#if defined(__GLIBC__)
  // Each worker would get an arena of its own that keeps what a raster freed
  // (some megabytes a worker, for good), and glibc's sliding mmap threshold
  // would soon put whole pictures on the heap, which does not shrink: two
  // arenas, and pictures always in maps of their own that go back to the
  // system when freed.
  static const bool tuned = [] {
    mallopt(M_ARENA_MAX, 2);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    return true;
  }();
  (void)tuned;
#endif
  if (cacheDir.empty()) return;
  folder_ = std::make_unique<RasterFolder>(std::move(cacheDir));
  // Out with what earlier versions and accidents left, before anything is
  // read or written: it reads a header a file, a matter of a millisecond.
  folder_->Tidy();
}

RasterJobs::~RasterJobs() { pool_.WaitIdle(); }

void RasterJobs::Start(Request request) {
  ++pending_;
  pool_.Submit([r = std::move(request), folder = folder_.get(), keep = keepAfterNs_, shared = shared_] {
    Make(r, folder, keep, *shared);
  });
}

void RasterJobs::Make(const Request& r, RasterFolder* folder, uint64_t keepAfterNs, Shared& shared) {
  Done d;
  d.key = r.key;
  d.width = r.width;
  std::vector<char> svg;
  const bool read = ReadAssetFile(r.svgPath, svg) && !svg.empty();
  std::string cacheName;
  bool cacheWasBad = false;
  if (read && folder) {
    cacheName = RasterFileName(r.spriteName, r.width, std::string_view(svg.data(), svg.size()));
    RasterPixels pixels;
    if (folder->Read(cacheName, pixels, &cacheWasBad)) {
      d.surface = SurfaceOver(std::move(pixels));
      d.fromCache = d.surface != nullptr;
    }
  }
  const uint64_t started = MonotonicNs();
  if (!read) {
    d.error = "sprite " + Quoted(r.spriteName) + " has no art at " + Quoted(r.svgPath);
  } else if (!d.surface) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    d.surface = Owned(rw ? IMG_LoadSizedSVG_RW(rw, r.width, 0) : nullptr);
    if (rw) SDL_RWclose(rw);
    if (!d.surface) d.error = "cannot rasterise " + Quoted(r.svgPath) + " (" + IMG_GetError() + ")";
    else if (d.surface->w > r.width) d.surface = Cropped(std::move(d.surface), r.width);
  }
  svg = {};
  // Only art that is slow to rasterise is worth the disk; a damaged file is
  // replaced whatever the time, it was once worth keeping.
  const bool keep = d.surface && !d.fromCache && folder &&
                    (cacheWasBad || MonotonicNs() - started >= keepAfterNs);
  std::shared_ptr<SDL_Surface> surface = keep ? d.surface : nullptr;
  {
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.done.push_back(std::move(d));
  }
  shared.ready.notify_all();
  if (!surface) return;
  // The texture is made from the same pixels meanwhile; both only read them.
  SurfacePtr converted;
  SDL_Surface* rgba = surface.get();
  if (rgba->format->format != SDL_PIXELFORMAT_RGBA32) {
    converted.reset(SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_RGBA32, 0));
    rgba = converted.get();
  }
  if (rgba)
    folder->Write(cacheName, rgba->w, rgba->h, static_cast<const uint8_t*>(rgba->pixels), static_cast<size_t>(rgba->pitch));
}

bool RasterJobs::Next(Done& out) {
  if (pending_ == 0) return false;
  std::unique_lock<std::mutex> lock(shared_->mutex);
  shared_->ready.wait(lock, [this] { return !shared_->done.empty(); });
  out = std::move(shared_->done.front());
  shared_->done.pop_front();
  --pending_;
  return true;
}

void RasterJobs::Drain() {
  pool_.WaitIdle();
  std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->done.clear();
  pending_ = 0;
}

}  // namespace wm
