#include "platform/sdl/sprite_textures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/atlas_service.h"
#include "platform/engine.h"
#include "platform/quote.h"
#include "platform/sdl/raster_jobs.h"
#include "platform/sdl/read_file.h"
#include "platform/sdl/svg_size.h"
#include "platform/sprite.h"

namespace wm {

SpriteTextures::SpriteTextures() = default;

SpriteTextures::~SpriteTextures() { Flush(); }

void SpriteTextures::Open(SDL_Renderer* renderer, CopyCache* copies, Settings settings, int* rasterisedCount,
                          int* atlasRequests, Engine* const* engine) {
  Flush();
  engine_ = engine;
  renderer_ = renderer;
  copies_ = copies;
  settings_ = std::move(settings);
  rasterised_ = rasterisedCount;
  atlasRequests_ = atlasRequests;
  atlasValid_ = false;
  atlasWidth_ = -1;
  int threads = settings_.threads;
  if (threads < 0) {
    // A benchmark compares the workers with rasterising in order.
    const char* env = std::getenv("WM_RASTER_THREADS");
    threads = env && *env ? std::atoi(env) : WorkPool::DefaultThreads();
  }
  jobs_.reset();  // the last one's workers finish first
  jobs_ = std::make_unique<RasterJobs>(threads, settings_.rasterCacheDir, settings_.rasterCacheAfterNs);
}

void SpriteTextures::SetTarget(int pixelWidth, float designScale) {
  pixelWidth_ = pixelWidth;
  designScale_ = designScale > 0 ? designScale : 1;
  if (pixelWidth != atlasWidth_) atlasValid_ = false;
}

void SpriteTextures::BeginDraw(uint64_t serial, bool whole) {
  serial_ = serial;
  if (whole) lastWhole_ = serial;
}

void SpriteTextures::ChooseAtlas() {
  atlasValid_ = true;
  atlasWidth_ = pixelWidth_;
  ++*atlasRequests_;
  if (engine_ && *engine_) (*engine_)->screenWidthPixels = pixelWidth_;
  // The game is told the atlas for this width; the art itself is rasterised
  // at the size it is drawn, whatever the atlas.
  if (const SpriteAtlas* a = AtlasService::Instance().Request("sprites"); a && a->scale > 0) {
    atlasScale_ = a->scale;
    atlasName_ = a->name;
  } else {
    // Nobody in the scene answers: the atlas the game would pick for this
    // width, N x 2/3 for widths up to 480 x N.
    const int n = std::clamp((pixelWidth_ + 479) / 480, 1, 4);
    atlasScale_ = static_cast<float>(n) * 2.0f / 3.0f;
    atlasName_ = "atlas" + std::to_string(n) + "x";
  }
}

void SpriteTextures::StartRaster(const Sprite* s, Entry& st, int width) {
  st.making = true;
  jobs_->Start({s, s->name, settings_.assetsDir + "/art/" + s->name + ".svg", width});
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
    std::vector<char> svgBytes;
    if (!ReadAssetFile(path, svgBytes) || svgBytes.empty()) {
      std::fprintf(stderr, "wardmatch: sprite %s has no art at %s\n", Quoted(s->name).c_str(), Quoted(path).c_str());
      st.failed = true;
      return nullptr;
    }
    const std::string_view svg(svgBytes.data(), svgBytes.size());
    st.flat = IsFlatArt(svg);
    if (!SvgNaturalSize(svg, st.natW, st.natH)) {
      st.natW = s->width > 0 ? s->width : 100;
      st.natH = s->height > 0 ? s->height : 100;
    }
  }
  st.lastDrawn = serial_;
  if (!st.making && !st.frozen) {
    int want;
    if (st.flat) {
      // Stretching a small raster of one plain rectangle gives the same pixels as a big one.
      want = st.tex ? 0 : FirstRasterWidth(st.natW, 0);
    } else {
      const float rx = pxW / st.natW, ry = pxH / st.natH;
      const float need = fit ? std::min(rx, ry) : std::max(rx, ry);
      want = st.sizing.Want(st.natW * need, serial_, st.natW * designScale_);
    }
    if (want > 0 && (want != st.w || !st.tex)) StartRaster(s, st, want);
  }
  return st.tex ? &st : nullptr;
}

bool SpriteTextures::FinishRasters() {
  bool made = false;
  RasterJobs::Done d;
  while (jobs_ && jobs_->Next(d)) {
    auto it = sprites_.find(static_cast<const Sprite*>(d.key));
    if (it == sprites_.end()) continue;
    Entry& st = it->second;
    st.making = false;
    TexturePtr tex;
    if (d.surface) {
      tex.reset(SDL_CreateTextureFromSurface(renderer_, d.surface.get()));
      if (!tex) d.error = "no texture for sprite " + Quoted(it->first->name) + " (" + SDL_GetError() + ")";
    }
    const int tw = d.surface ? d.surface->w : 0, th = d.surface ? d.surface->h : 0;
    d.surface.reset();  // the texture has the pixels now
    if (!tex) {
      std::fprintf(stderr, "wardmatch: %s\n", d.error.c_str());
      // Without a first raster it has no art; with one it keeps that one.
      if (st.tex) st.frozen = true;
      else st.failed = true;
      continue;
    }
    SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
    copies_->Drop(st.tex);
    st.tex = std::move(tex);
    st.w = tw;
    st.h = th;
    st.sizing.Made(d.width);
    ++*rasterised_;
    made = true;
  }
  return made;
}

bool SpriteTextures::rastersPending() const { return jobs_ && jobs_->pending() > 0; }

void SpriteTextures::DropUnused() {
  for (auto& [s, st] : sprites_) {
    if (!st.tex || st.making || serial_ - st.lastDrawn < kUnusedDraws || st.lastDrawn >= lastWhole_) continue;
    copies_->Drop(st.tex);
    st.w = st.h = 0;
    st.sizing = {};
  }
}

const SpriteTextures::Entry* SpriteTextures::Find(const Sprite* s) const {
  auto it = sprites_.find(s);
  return it == sprites_.end() ? nullptr : &it->second;
}

void SpriteTextures::Flush() {
  if (jobs_) jobs_->Drain();
  for (auto& [s, st] : sprites_) {
    if (copies_) copies_->Drop(st.tex);
    st.tex.reset();
  }
  sprites_.clear();
}

int SpriteTextures::textureCount() const {
  int n = 0;
  for (const auto& [s, st] : sprites_) n += st.tex ? 1 : 0;
  return n;
}

}  // namespace wm
