#include "platform/sdl/sprite_textures.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "platform/atlas_service.h"
#include "platform/engine.h"
#include "platform/sdl/raster_file.h"
#include "platform/sdl/read_file.h"
#include "platform/sdl/svg_size.h"
#include "platform/sprite.h"

namespace wm {

namespace {

constexpr int kMaxRaster = 4096;  // largest side of a rasterised sprite

uint64_t MonotonicNs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

/// The raster of `s` kept in the cache, as a surface over `pixels`, or null.
/// A file that is there but not exactly as we write it is removed, so it is
/// made afresh. Rasterising the big backgrounds takes longer than anything
/// else before the first frame; reading them back takes a few milliseconds.
SurfacePtr LoadCachedRaster(const std::string& path, RasterPixels& pixels, bool& wasBad) {
  wasBad = false;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return nullptr;
  if (!ReadRasterFile(path, pixels)) {
    wasBad = true;
    std::filesystem::remove(path, ec);
    return nullptr;
  }
  return SurfacePtr{SDL_CreateRGBSurfaceWithFormatFrom(pixels.rgba.data(), pixels.width, pixels.height, 32,
                                                       pixels.width * 4, SDL_PIXELFORMAT_RGBA32)};
}

void SaveCachedRaster(const std::string& path, SDL_Surface* surf) {
  SurfacePtr converted;
  SDL_Surface* rgba = surf;
  if (surf->format->format != SDL_PIXELFORMAT_RGBA32) {
    converted.reset(SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0));
    rgba = converted.get();
  }
  if (!rgba) return;
  if (SDL_LockSurface(rgba) == 0) {
    WriteRasterFile(path, rgba->w, rgba->h, static_cast<const uint8_t*>(rgba->pixels), static_cast<size_t>(rgba->pitch));
    SDL_UnlockSurface(rgba);
  }
}

}  // namespace

void SpriteTextures::Open(SDL_Renderer* renderer, CopyCache* copies, Settings settings, int* rasterisedCount,
                          int* atlasRequests, Engine* const* engine) {
  engine_ = engine;
  renderer_ = renderer;
  copies_ = copies;
  settings_ = std::move(settings);
  rasterised_ = rasterisedCount;
  atlasRequests_ = atlasRequests;
  atlasValid_ = false;
  atlasWidth_ = -1;
}

void SpriteTextures::SetTargetWidth(int pixelWidth) {
  pixelWidth_ = pixelWidth;
  if (pixelWidth != atlasWidth_) atlasValid_ = false;
}

void SpriteTextures::ChooseAtlas() {
  atlasValid_ = true;
  atlasWidth_ = pixelWidth_;
  ++*atlasRequests_;
  if (engine_ && *engine_) (*engine_)->screenWidthPixels = pixelWidth_;
  float newScale;
  std::string newName;
  if (const SpriteAtlas* a = AtlasService::Instance().Request("sprites"); a && a->scale > 0) {
    newScale = a->scale;
    newName = a->name;
  } else {
    // Nobody in the scene answers: take the atlas the game would pick for
    // this width, N x 2/3 for widths up to 480 x N.
    const int n = std::clamp((pixelWidth_ + 479) / 480, 1, 4);
    newScale = static_cast<float>(n) * 2.0f / 3.0f;
    newName = "atlas" + std::to_string(n) + "x";
  }
  if (newScale != atlasScale_) Flush();
  atlasScale_ = newScale;
  atlasName_ = std::move(newName);
}

bool SpriteTextures::Rasterise(const Sprite* s, Entry& st, float rasterScale) {
  const std::string path = settings_.assetsDir + "/art/" + s->name + ".svg";
  if (fileBuf_.empty() && (!ReadAssetFile(path, fileBuf_) || fileBuf_.empty())) {
    std::fprintf(stderr, "wardmatch: sprite \"%s\" has no art at %s\n", s->name.c_str(), path.c_str());
    return false;
  }
  const int w = std::clamp(static_cast<int>(std::ceil(st.natW * rasterScale)), 1, kMaxRaster);
  const std::string cached =
      settings_.rasterCacheDir.empty()
          ? std::string()
          : settings_.rasterCacheDir + "/" +
                RasterFileName(s->name, w, std::string_view(fileBuf_.data(), fileBuf_.size()));
  const uint64_t started = MonotonicNs();
  RasterPixels cachedPixels;  // the cached surface's memory, until the texture has it
  bool cacheWasBad = false;
  SurfacePtr surf = cached.empty() ? nullptr : LoadCachedRaster(cached, cachedPixels, cacheWasBad);
  const bool fromCache = surf != nullptr;
  if (!surf) {
    SDL_RWops* rw = SDL_RWFromConstMem(fileBuf_.data(), static_cast<int>(fileBuf_.size()));
    surf.reset(rw ? IMG_LoadSizedSVG_RW(rw, w, 0) : nullptr);
    if (rw) SDL_RWclose(rw);
  }
  fileBuf_.clear();
  // Only art that is slow to rasterise is worth the disk; a damaged file is
  // replaced whatever the time, it was once worth keeping.
  if (surf && !fromCache && !cached.empty() &&
      (cacheWasBad || MonotonicNs() - started >= settings_.rasterCacheAfterNs))
    SaveCachedRaster(cached, surf.get());
  if (!surf) {
    std::fprintf(stderr, "wardmatch: cannot rasterise %s (%s)\n", path.c_str(), IMG_GetError());
    return false;
  }
  TexturePtr tex{SDL_CreateTextureFromSurface(renderer_, surf.get())};
  const int tw = surf->w, th = surf->h;
  surf.reset();
  if (!tex) {
    std::fprintf(stderr, "wardmatch: no texture for %s (%s)\n", path.c_str(), SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
  if (st.tex) {
    copies_->Drop(st.tex);
    rasterChanged_ = true;  // sharper art for something already on screen
  }
  st.tex = std::move(tex);
  st.w = tw;
  st.h = th;
  ++*rasterised_;
  return true;
}

SpriteTextures::Entry* SpriteTextures::Get(const Sprite* s, float pxW, float pxH, bool fit) {
  if (!atlasValid_) ChooseAtlas();
  auto [it, fresh] = sprites_.try_emplace(s);
  Entry& st = it->second;
  if (st.failed) return nullptr;
  if (fresh) {
    // Content refuses such names at load; one made in code is no path either.
    if (const char* fault = SpriteNameFault(s->name)) {
      std::fprintf(stderr, "wardmatch: sprite has no art: its name %s\n", fault);
      st.failed = true;
      return nullptr;
    }
    // The art's own size is the truth about its aspect; the sprite table's
    // numbers only stand in when the file does not say.
    const std::string path = settings_.assetsDir + "/art/" + s->name + ".svg";
    fileBuf_.clear();
    if (!ReadAssetFile(path, fileBuf_) || fileBuf_.empty()) {
      std::fprintf(stderr, "wardmatch: sprite \"%s\" has no art at %s\n", s->name.c_str(), path.c_str());
      fileBuf_.clear();
      st.failed = true;
      return nullptr;
    }
    const std::string_view svg(fileBuf_.data(), fileBuf_.size());
    st.flat = IsFlatArt(svg);
    if (!SvgNaturalSize(svg, st.natW, st.natH)) {
      st.natW = s->width > 0 ? s->width : 100;
      st.natH = s->height > 0 ? s->height : 100;
    }
  }
  const float rx = pxW / st.natW, ry = pxH / st.natH;
  const float need = st.flat ? 0.0f : fit ? std::min(rx, ry) : std::max(rx, ry);
  if (fresh) {
    if (!Rasterise(s, st, std::max(atlasScale_, need))) {
      st.failed = true;
      return nullptr;
    }
    return &st;
  }
  // Grow only past a margin, so a throbbing tile does not rasterise every frame.
  const float have = static_cast<float>(st.w) / st.natW;
  if (need > have * 1.25f && st.w < kMaxRaster) {
    fileBuf_.clear();
    Rasterise(s, st, need * 1.1f);
  }
  return &st;
}

const SpriteTextures::Entry* SpriteTextures::Find(const Sprite* s) const {
  auto it = sprites_.find(s);
  return it == sprites_.end() ? nullptr : &it->second;
}

bool SpriteTextures::TakeRasterChanged() {
  const bool changed = rasterChanged_;
  rasterChanged_ = false;
  return changed;
}

void SpriteTextures::Flush() {
  for (auto& [s, st] : sprites_) copies_->Drop(st.tex);
  sprites_.clear();
}

int SpriteTextures::textureCount() const {
  int n = 0;
  for (const auto& [s, st] : sprites_) n += st.tex ? 1 : 0;
  return n;
}

}  // namespace wm
