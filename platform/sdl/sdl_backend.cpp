#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/quote.h"
#include "platform/scene_object.h"
#include "platform/sdl/copy_cache.h"
#include "platform/sdl/draw_list.h"
#include "platform/sdl/frame_report.h"
#include "platform/sdl/idle_watch.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/png_file.h"
#include "platform/sdl/render_target.h"
#include "platform/sdl/scene_walk.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sprite_textures.h"
#include "platform/sdl/text_size.h"
#include "platform/sdl/text_textures.h"
#include "platform/sdl/viewport.h"
#include "platform/sdl/window_mode.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace wm {
namespace {

SDL_Rect ToSdl(const IRect& r) { return {r.x, r.y, r.w, r.h}; }

}  // namespace

// The rooms of the backend, and what only the public face decides: whether
// a frame is painted whole or only where its draw list changed.
struct SdlBackend::Impl {
  Impl(SdlBackend& face) : input(&face.onBack, &face.onKey, &face.onPause), walk(painter, sprites, texts, stats) {}

  bool open = false;
  Color clear{};
  RenderTarget target;
  Viewport view;
  CopyCache copies;
  SpriteTextures sprites;
  TextTextures texts;
  Painter painter;
  SdlInput input;
  WindowMode mode;
  DrawStats stats;
  SceneWalk walk;
  IdleWatch idle;
  FrameReport report;

  Engine* lastEngine = nullptr;
  uint64_t drawSerial = 0;
  uint64_t lastHash = 0;
  bool dirty = true;
  bool drawnSincePresent = false;
  // The frame's one walk, made by NeedsRedraw and painted by the Draw that
  // follows it; anything that can change the picture in between (events, a
  // step of the engine, the cursor, lost textures) makes Draw walk again.
  FrameList frame;
  bool frameFresh = false;
  const Engine* frameEngine = nullptr;
  uint64_t frameCount = 0;
  // Partial redraw: the last frame's draw items and the rectangles the last
  // Draw repainted (empty: all of it), which Present hands to the window.
  bool haveLastItems = false;
  bool presentNothing = false;
  std::vector<DrawItem> lastItems;
  const Engine* lastItemsEngine = nullptr;
  std::vector<SDL_Rect> repainted;
  std::optional<Highlight> highlight;

  bool Open(const BackendOptions& o);
  void Close();
  void UpdateGeometry();
  void FlushTextures() {
    frameFresh = false;
    sprites.Flush();
    texts.Flush();
  }
  /// The walk of the frame `Draw` is about to paint.
  void Walk(Engine& e) {
    lastEngine = &e;
    UpdateGeometry();
    // Each walk asks for every picture that shows, as a whole repaint does.
    sprites.BeginDraw(drawSerial + 1, true);
    walk.Traverse(e, view, highlight, drawSerial + 1, frame);
    frameFresh = true;
    frameEngine = &e;
    frameCount = e.frameCount();
    ++stats.walks;
  }
  bool FrameIsFresh(const Engine& e) const { return frameFresh && frameEngine == &e && frameCount == e.frameCount(); }
  void PaintWhole();
};

void SdlBackend::Impl::PaintWhole() {
  SDL_Renderer* r = target.renderer;
  SDL_RenderSetClipRect(r, nullptr);
  SDL_RenderClear(r);
  // The whole target: each op keeps to its own clip, the design area for
  // most, the bars beside it for the backdrop carried on over them.
  painter.Paint(frame.paint, IRect{0, 0, view.pw, view.ph}, drawSerial);
  haveLastItems = target.retained;
  dirty = false;
}

bool SdlBackend::Impl::Open(const BackendOptions& o) {
  report.Open();
  if (!target.Open(o)) return false;
  mode.Attach(target.window);
  idle.Reset();
  if (target.window && (o.fullscreen || (o.place && o.place->fullscreen))) mode.SetFullscreen(true);
  copies.SetRenderer(target.renderer);
  sprites.Open(target.renderer, &copies, {o.assetsDir, o.rasterCacheDir, o.rasterCacheAfterNs, o.rasterThreads},
               &stats.spritesRasterised, &stats.atlasRequests, &lastEngine);
  texts.Open(target.renderer, &copies, o.assetsDir, target.ttfInit, &stats.textsRendered);
  painter.Open(target.renderer, target.softwareRenderer, &copies, &stats);
  clear = o.clearColor ? *o.clearColor : (o.headless ? Color{0, 0, 0, 0} : Color{0.06f, 0.07f, 0.10f, 1});
  walk.SetParticleDot(SpriteNamed("particle_dot"));
  open = true;
  dirty = true;
  UpdateGeometry();
  return true;
}

void SdlBackend::Impl::Close() {
  // Every texture before the renderer that made them.
  sprites.Flush();
  texts.Close();
  copies.Clear();
  mode.Attach(nullptr);
  target.Close();
  haveLastItems = false;
  lastItems.clear();
  frame = FrameList{};
  frameFresh = false;
  repainted.clear();
  open = false;
  sprites.SetTarget(-1, 1);
  lastEngine = nullptr;
  view = Viewport{};
}

void SdlBackend::Impl::UpdateGeometry() {
  int w = 0, h = 0;
  target.OutputSize(w, h);
  if (w == view.pw && h == view.ph) return;
  view = Viewport::Fit(w, h);
  sprites.SetTarget(w, view.scale);
  copies.SetScale(view.scale);
  dirty = true;
  frameFresh = false;
}

// ============================================================================
// Public face

SdlBackend::SdlBackend() : impl_(std::make_unique<Impl>(*this)) {}

SdlBackend::~SdlBackend() { Close(); }

bool SdlBackend::Open(const BackendOptions& options) {
  if (impl_->open) Close();
  return impl_->Open(options);
}

void SdlBackend::Close() {
  const RenderTarget& t = impl_->target;
  if (impl_->open || t.renderer || t.videoInit || t.eventsInit) impl_->Close();
}

bool SdlBackend::isOpen() const { return impl_->open; }

bool SdlBackend::PumpEvents(Engine& engine) {
  Impl& m = *impl_;
  m.report.CountLoop();
  m.frameFresh = false;  // input may change the scene
  m.lastEngine = &engine;
  m.UpdateGeometry();
  if (m.target.videoInit || m.target.eventsInit) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      m.idle.Saw(ev);
      const SdlInput::Effects fx = m.input.Handle(engine, ev, m.target.window, m.view);
      if (fx.toggleFullscreen) m.mode.Toggle();
      if (fx.displayChanged) m.mode.DisplayChanged();
      if (fx.redraw) m.dirty = true;
      if (fx.geometry) m.UpdateGeometry();
      if (fx.lostTextures) m.FlushTextures();
    }
  }
  return !m.input.quit();
}

bool SdlBackend::NeedsRedraw(Engine& engine) {
  Impl& m = *impl_;
  if (!m.open) return false;
  m.Walk(engine);
  // A raster asked for on the way is handed over by the next Draw.
  return m.dirty || m.frame.digest != m.lastHash || m.sprites.rastersPending();
}

void SdlBackend::Draw(Engine& engine) {
  Impl& m = *impl_;
  if (!m.open) return;
  SDL_Renderer* r = m.target.renderer;
  m.UpdateGeometry();
  if (!m.FrameIsFresh(engine)) m.Walk(engine);
  m.frameFresh = false;
  ++m.drawSerial;
  m.stats.drawCalls = 0;
  m.stats.pixelsFilled = 0;
  m.repainted.clear();
  m.presentNothing = false;
  SDL_SetRenderDrawColor(r, ToByte(m.clear.r), ToByte(m.clear.g), ToByte(m.clear.b), ToByte(m.clear.a));
  bool whole = true;
  if (m.target.retained && m.haveLastItems && !m.dirty && m.lastItemsEngine == &engine) {
    // Repaint only where the draw list changed: clear each such rectangle
    // and paint everything that reaches into it, in order.
    const IRect all{0, 0, m.view.pw, m.view.ph};
    const std::vector<IRect> damage = DamageBetween(m.lastItems, m.frame.items, all, 12);
    if (damage.size() != 1 || damage[0] != all) {
      whole = false;
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      for (const IRect& d : damage) {
        const SDL_Rect s = ToSdl(d);
        SDL_RenderSetClipRect(r, &s);
        SDL_RenderFillRect(r, &s);
      }
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      for (const IRect& d : damage) m.painter.Paint(m.frame.paint, d, m.drawSerial);
      for (const IRect& d : damage) m.repainted.push_back(ToSdl(d));
      m.presentNothing = m.repainted.empty();
    }
  }
  if (whole) m.PaintWhole();
  // Art that had no raster yet (or one too small) was made meanwhile on the
  // workers: the frame is walked and painted again, whole, so none shows a
  // picture missing or part of the screen with the art it had before.
  if (m.sprites.FinishRasters()) {
    m.repainted.clear();
    m.presentNothing = false;
    --m.drawSerial;  // the same draw, walked again
    m.Walk(engine);
    m.frameFresh = false;
    ++m.drawSerial;
    m.PaintWhole();
    if (m.sprites.FinishRasters()) m.dirty = true;  // the same sizes again: not expected
  }
  m.sprites.DropUnused();
  m.lastHash = m.frame.digest;
  std::swap(m.lastItems, m.frame.items);
  m.lastItemsEngine = &engine;
  m.stats.damageRects = static_cast<int>(m.repainted.size());
  m.stats.copiesMade = m.copies.copiesMade();
  m.stats.turnedBytes = m.copies.turnedBytes();
  m.stats.keptTurnedBytes = m.copies.keptTurnedBytes();
  m.stats.fittedBytes = m.copies.fittedBytes();
  SDL_RenderSetClipRect(r, nullptr);
  if (m.target.surface) SDL_RenderFlush(r);  // the surface must hold the frame now
  m.texts.Evict(m.drawSerial);
  m.drawnSincePresent = true;
  m.stats.textureCount = m.sprites.textureCount() + m.texts.textureCount();
}

void SdlBackend::Present() {
  Impl& m = *impl_;
  if (!m.open) return;
  m.target.Present(m.repainted, m.presentNothing);
  m.drawnSincePresent = false;
  ++m.stats.framesPresented;
  if (m.report.on()) {
    m.report.AfterPresent(m.stats, static_cast<double>(m.view.pw) * m.view.ph, m.copies.copiesMade());
  }
}

bool SdlBackend::SaveScreenshot(const std::string& pngPath) {
  Impl& m = *impl_;
  if (!m.open) return false;
  SDL_Surface* shot = nullptr;
  if (m.target.surface) {
    SDL_RenderFlush(m.target.renderer);
  } else {
    // After a present the back buffer holds nothing defined: draw the frame again.
    if (!m.drawnSincePresent && m.lastEngine) Draw(*m.lastEngine);
    shot = SDL_CreateRGBSurfaceWithFormat(0, m.view.pw, m.view.ph, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot ||
        SDL_RenderReadPixels(m.target.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
      std::fprintf(stderr, "wardmatch: cannot read the frame for %s (%s)\n", Escaped(pngPath).c_str(), SDL_GetError());
      SDL_FreeSurface(shot);
      return false;
    }
  }
  const bool written = WritePngFile(shot ? shot : m.target.surface, pngPath);
  SDL_FreeSurface(shot);
  return written;
}

bool SdlBackend::WaitEvents(int timeoutMs) {
  Impl& m = *impl_;
  if (!m.target.videoInit && !m.target.eventsInit) {
    SDL_Delay(static_cast<Uint32>(std::max(0, timeoutMs)));
    return false;
  }
  return SDL_WaitEventTimeout(nullptr, std::max(0, timeoutMs)) == 1;
}

bool SdlBackend::paused() const { return impl_->input.paused(); }

void SdlBackend::SetFullscreen(bool on) {
  impl_->mode.SetFullscreen(on);
  impl_->dirty = true;
  impl_->UpdateGeometry();
}
bool SdlBackend::fullscreen() const { return impl_->mode.fullscreen(); }

void SdlBackend::AllowScreensaver(bool allow) {
  if (impl_->target.window) impl_->idle.AllowScreensaver(allow);
}
double SdlBackend::secondsSinceInput() const { return impl_->idle.secondsSinceInput(); }
WindowPlace SdlBackend::windowPlace() const { return impl_->mode.Place(); }

void SdlBackend::SetHighlight(std::optional<Highlight> highlight) {
  impl_->highlight = highlight;
  impl_->frameFresh = false;
}

int SdlBackend::pixelWidth() const { return impl_->view.pw; }
int SdlBackend::pixelHeight() const { return impl_->view.ph; }
float SdlBackend::designScale() const { return impl_->view.scale; }
Vec2 SdlBackend::PixelToDesign(float px, float py) const { return impl_->view.PixelToDesign(px, py); }
Vec2 SdlBackend::DesignToPixel(Vec2 d) const { return impl_->view.DesignToPixel(d); }
float SdlBackend::atlasScale() const { return impl_->sprites.atlasScale(); }
const std::string& SdlBackend::atlasName() const { return impl_->sprites.atlasName(); }
const DrawStats& SdlBackend::stats() const { return impl_->stats; }
Vec2 SdlBackend::NaturalTextSize(const Text& t) {
  if (t.text.empty() || t.fontSize <= 0) return {};
  // The pixel size DrawText asks for: font size times pixels per local unit.
  const Vec2 ws = t.object().worldScale();
  const float xl = impl_->view.scale * std::abs(ws.x), yl = impl_->view.scale * std::abs(ws.y);
  if (xl <= 0 || yl <= 0) return {};
  const float px = t.fontSize * yl;
  const int qpx = QuantiseTextPx(px);
  const TextTextures::Entry* tt = impl_->texts.Get(t.text, qpx, t.bold, SceneWalk::TextAlign(t), impl_->drawSerial);
  if (!tt) return {};
  const float k = px / static_cast<float>(qpx);
  return {static_cast<float>(tt->w) * k / xl, static_cast<float>(tt->h) * k / yl};
}
int SdlBackend::SpriteRasterWidth(const Sprite* sprite) const {
  const SpriteTextures::Entry* e = impl_->sprites.Find(sprite);
  return !e || !e->tex ? 0 : e->w;
}
SDL_Window* SdlBackend::window() const { return impl_->target.window; }
SDL_Renderer* SdlBackend::renderer() const { return impl_->target.renderer; }
SDL_Surface* SdlBackend::targetSurface() const { return impl_->target.surface; }
std::string SdlBackend::rendererName() const {
  SDL_RendererInfo info{};
  if (!impl_->target.renderer || SDL_GetRendererInfo(impl_->target.renderer, &info) != 0 || !info.name) return {};
  return info.name;
}
bool SdlBackend::partialRedraw() const { return impl_->target.retained; }

}  // namespace wm
