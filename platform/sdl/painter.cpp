/*
 * Draws a list of placed texture copies, then the cursor's frame, inside one region of the target.
 * Paint cuts each op's clip to the region, tints the texture and hands over to Copy, which uses
 * whole-pixel and cached copies on the software renderer and SDL's float calls otherwise. Clip
 * leaves its result in clip_, which Copy and FlatTiles read to skip what cannot show, so it has to
 * succeed first. Open must have run before any painting.
 */
#include "platform/sdl/painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/sdl/backend_options.h"
#include "platform/sdl/copy_budget.h"

namespace wm {

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void Painter::Open(SDL_Renderer* renderer, bool software, CopyCache* copies, DrawStats* stats) {
  renderer_ = renderer;
  software_ = software;
  copies_ = copies;
  stats_ = stats;
}

void Painter::Place(const Affine& m, float cx, float cy, float w, float h, PaintOp& op) {
  op.centre = m.Apply(cx, cy);
  op.w = w * m.xLen();
  op.h = h * m.yLen();
  op.angle = m.Angle();
  op.mirror = m.Mirrored();
}

FRect Painter::Reach(const PaintOp& op) const {
  const float W = op.w, H = op.h;
  if (op.angle == 0) return {op.centre.x - W / 2, op.centre.y - H / 2, W, H};
  if (software_) {
    // Where Copy puts the turned copy: its box, centred at whole pixels.
    const int iw = static_cast<int>(std::lround(W)), ih = static_cast<int>(std::lround(H));
    if (iw <= 0 || ih <= 0) return {op.centre.x, op.centre.y, 0, 0};
    int bw = 0, bh = 0;
    // The same held angle and rounding as in Copy; if the two differed, the box reported here
    // could miss pixels the turned copy touches.
    TurnedBox(iw, ih, HeldAngle(op.angle, iw, ih), bw, bh);
    return {static_cast<float>(std::lround(op.centre.x - bw / 2.0f)),
            static_cast<float>(std::lround(op.centre.y - bh / 2.0f)), static_cast<float>(bw),
            static_cast<float>(bh)};
  }
  const double r = op.angle * std::numbers::pi / 180.0;
  const float cs = static_cast<float>(std::abs(std::cos(r))), sn = static_cast<float>(std::abs(std::sin(r)));
  // Half the sides of the turned quad's box: 100 x 20 at 90 degrees has cs 0 and sn 1, so ex is 10
  // and ey 50, a box 20 wide and 100 high.
  const float ex = (W * cs + H * sn) / 2, ey = (W * sn + H * cs) / 2;
  return {op.centre.x - ex, op.centre.y - ey, 2 * ex, 2 * ey};
}

bool Painter::Clip(const IRect& sceneClip, const IRect& region) {
  IRect c;
  if (!Intersect(sceneClip, region, c)) return false;
  // The remembered clip holds within one Paint, which resets clipSet_ at its start because the
  // renderer's clip may change between calls.
  if (!clipSet_ || c != clip_) {
    const SDL_Rect r{c.x, c.y, c.w, c.h};
    SDL_RenderSetClipRect(renderer_, &r);
    clip_ = c;
    clipSet_ = true;
  }
  return true;
}

void Painter::Paint(const PaintList& list, const IRect& region, uint64_t serial) {
  clipSet_ = false;  // the renderer's clip is whatever the caller left
  for (const PaintOp& op : list.ops) {
    SDL_Texture* tex = op.tex ? op.tex->get() : nullptr;
    if (!tex || !Clip(op.clip, region)) continue;
    // The tint stays on the texture until set again, so each op sets its own; TintLike later reads
    // it back for cached copies.
    SDL_SetTextureColorMod(tex, op.r, op.g, op.b);
    SDL_SetTextureAlphaMod(tex, op.a);
    Copy(op, tex, serial);
  }
  if (list.cursor && Clip(list.cursor->clip, region)) Frame(*list.cursor);
}

namespace {
/// The tint of `from` onto `to`: a copy draws as its picture would.
void TintLike(SDL_Texture* to, SDL_Texture* from) {
  Uint8 r, g, b, a;
  SDL_GetTextureColorMod(from, &r, &g, &b);
  SDL_GetTextureAlphaMod(from, &a);
  SDL_SetTextureColorMod(to, r, g, b);
  SDL_SetTextureAlphaMod(to, a);
}
}  // namespace

void Painter::Copy(const PaintOp& op, SDL_Texture* tex, uint64_t serial) {
  const Vec2 c = op.centre;
  const float W = op.w, H = op.h;
  SDL_FRect dst{c.x - W / 2, c.y - H / 2, W, H};
  const double angle = op.angle;
  const bool mirror = op.mirror;
  // A turned quad reaches out to the circle around its centre.
  const float reach = angle == 0 ? 0.0f : std::hypot(W, H) / 2;
  // A turned 30 x 40 quad has a reach of 50 / 2 = 25, which holds it at any angle; the box is
  // loose, but here it only decides whether to draw.
  const float bx0 = angle == 0 ? dst.x : c.x - reach, by0 = angle == 0 ? dst.y : c.y - reach;
  const float bx1 = angle == 0 ? dst.x + dst.w : c.x + reach, by1 = angle == 0 ? dst.y + dst.h : c.y + reach;
  const float x0 = std::max(bx0, static_cast<float>(clip_.x)), y0 = std::max(by0, static_cast<float>(clip_.y));
  const float x1 = std::min(bx1, static_cast<float>(clip_.x + clip_.w));
  const float y1 = std::min(by1, static_cast<float>(clip_.y + clip_.h));
  if (x1 <= x0 || y1 <= y0) return;  // wholly clipped: not worth a call (a turned copy is dear in software)
  if (angle == 0) stats_->pixelsFilled += static_cast<double>(x1 - x0) * (y1 - y0);
  else stats_->pixelsFilled += static_cast<double>(W) * H;  // turned: the quad's own area
  if (software_ && angle == 0 && !mirror) {
    // Whole pixels and, where the size holds still, no scaling (see CopyCache).
    const int iw = static_cast<int>(std::lround(W)), ih = static_cast<int>(std::lround(H));
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    const SDL_Rect idst{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), iw, ih};
    if (op.flat && iw > 0 && ih > 0 && (iw > tw || ih > th)) {
      FlatTiles(tex, tw, th, idst, serial);
      ++stats_->drawCalls;
      return;
    }
    SDL_Texture* use = tex;
    if ((iw != tw || ih != th) && iw > 0 && ih > 0) {
      // Without a fitted copy from the cache the picture itself is drawn, scaled by SDL into the
      // same whole-pixel rectangle.
      if (SDL_Texture* f = copies_->Fitted(tex, iw, ih, serial)) {
        TintLike(f, tex);
        use = f;
      }
    }
    SDL_RenderCopy(renderer_, use, nullptr, &idst);
  } else if (software_ && angle != 0) {
    // Held to the picture's angle step, so a slow turn reuses its copies.
    const int iw = static_cast<int>(std::lround(W)), ih = static_cast<int>(std::lround(H));
    const CopyCache::Turned* t =
        iw > 0 && ih > 0 ? copies_->TurnedCopy(tex, iw, ih, HeldAngle(angle, iw, ih), mirror, serial) : nullptr;
    if (!t) return;
    TintLike(t->tex.get(), tex);
    const SDL_Rect idst{static_cast<int>(std::lround(c.x - t->bw / 2.0f)),
                        static_cast<int>(std::lround(c.y - t->bh / 2.0f)), t->bw, t->bh};
    SDL_RenderCopy(renderer_, t->tex.get(), nullptr, &idst);
  } else if (angle == 0 && !mirror) {
    SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
  } else {
    SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, angle, nullptr, mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  }
  ++stats_->drawCalls;
}

// Copy calls this only with both sides of dst above zero, so fw and fh are at least 1 and can be
// divided by below.
void Painter::FlatTiles(SDL_Texture* tex, int tw, int th, const SDL_Rect& dst, uint64_t serial) {
  constexpr int kTilePx = 128;
  const int fw = std::min(dst.w, kTilePx), fh = std::min(dst.h, kTilePx);
  SDL_Texture* tile = fw == tw && fh == th ? tex : copies_->Fitted(tex, fw, fh, serial);
  if (!tile) {
    SDL_RenderCopy(renderer_, tex, nullptr, &dst);  // a size seen once: scaled as it is
    return;
  }
  if (tile != tex) TintLike(tile, tex);
  // Only the tiles that reach into the clip.
  const int x0 = dst.x + std::max(0, (clip_.x - dst.x) / fw) * fw;
  // With the clip 300 pixels below the top of dst and tiles 128 high, 300 / 128 is 2 and the first
  // row starts 256 down, so the tiles stay in step with dst wherever the clip begins.
  const int y0 = dst.y + std::max(0, (clip_.y - dst.y) / fh) * fh;
  const int x1 = std::min(dst.x + dst.w, clip_.x + clip_.w), y1 = std::min(dst.y + dst.h, clip_.y + clip_.h);
  for (int y = y0; y < y1; y += fh)
    for (int x = x0; x < x1; x += fw) {
      // The last column and row are cut to dst: 300 pixels across make tiles of 128, 128 and 44.
      // The source is cut to the same size, so nothing is scaled.
      const SDL_Rect to{x, y, std::min(fw, dst.x + dst.w - x), std::min(fh, dst.y + dst.h - y)};
      const SDL_Rect from{0, 0, to.w, to.h};
      SDL_RenderCopy(renderer_, tile, &from, &to);
    }
}

void Painter::Frame(const CursorFrame& f) {
  if (f.ring) {
    // The dark ring goes first and is wider by edge on both sides: with a band from 2 to 5 and an
    // edge of 1 it spans 1 to 6, and the bright ring covers its middle.
    Ring(f.topLeft, f.bottomRight, f.radius, f.from - f.edge, f.to + f.edge, {20, 30, 45, 230});
    Ring(f.topLeft, f.bottomRight, f.radius, f.from, f.to, {255, 214, 10, 255});
    return;
  }
  if (f.picked) SDL_SetRenderDrawColor(renderer_, 255, 140, 40, 235);
  else SDL_SetRenderDrawColor(renderer_, 255, 230, 60, 220);
  const Vec2 tl = f.topLeft, br = f.bottomRight;
  const float t = f.thickness;
  const float wdt = br.x - tl.x, hgt = br.y - tl.y;
  // The side bars fit between the top and bottom ones, so the translucent colour is not laid twice
  // on the corners.
  const SDL_FRect bars[4] = {{tl.x, tl.y, wdt, t}, {tl.x, br.y - t, wdt, t}, {tl.x, tl.y + t, t, hgt - 2 * t},
                             {br.x - t, tl.y + t, t, hgt - 2 * t}};
  SDL_RenderFillRectsF(renderer_, bars, 4);
}

void Painter::Ring(Vec2 tl, Vec2 br, float radius, float from, float to, SDL_Color color) {
  const float w = br.x - tl.x, h = br.y - tl.y;
  if (w <= 0 || h <= 0 || to <= from) return;
  const float r = std::clamp(radius, 0.0f, std::min(w, h) / 2);
  // The corner centres, clockwise from the top left (y down), and the
  // angle each corner's arc starts at.
  const float cx[4] = {tl.x + r, br.x - r, br.x - r, tl.x + r};
  const float cy[4] = {tl.y + r, tl.y + r, br.y - r, br.y - r};
  constexpr int kSteps = 10;  // per quarter circle
  constexpr float kPi = 3.14159265f;
  std::vector<SDL_Vertex> v;
  v.reserve(4 * (kSteps + 1) * 2);
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= kSteps; ++i) {
      // Corner 0 starts at pi, pointing left, and ends at 3 pi / 2, pointing up as y grows
      // downward. The next corner starts at that same angle, so joining the neighbouring points
      // gives the straight edge.
      const float a = kPi + c * kPi / 2 + i * (kPi / 2) / kSteps;
      const float dx = std::cos(a), dy = std::sin(a);
      for (const float d : {r + from, r + to})
        v.push_back({{cx[c] + dx * d, cy[c] + dy * d}, color, {0, 0}});
    }
  std::vector<int> tris;
  const int n = static_cast<int>(v.size()) / 2;
  tris.reserve(static_cast<size_t>(n) * 6);
  for (int i = 0; i < n; ++i) {
    // Even vertices lie on the inner outline and odd ones on the outer. The modulo joins the last
    // of the 44 pairs to the first, closing the band.
    const int a = 2 * i, b = 2 * ((i + 1) % n);
    tris.insert(tris.end(), {a, a + 1, b, b, a + 1, b + 1});
  }
  SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), tris.data(), static_cast<int>(tris.size()));
}

}  // namespace wm
