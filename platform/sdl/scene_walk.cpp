#include "platform/sdl/scene_walk.h"

#include <algorithm>
#include <cmath>

#include "platform/button.h"
#include "platform/engine.h"
#include "platform/particle_emitter.h"
#include "platform/scene_object.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/sprite_textures.h"
#include "platform/sdl/text_size.h"
#include "platform/sdl/text_textures.h"
#include "platform/ui.h"

namespace wm {

namespace {
void HashAffine(Hasher& h, const Affine& m) {
  h.F(m.a);
  h.F(m.b);
  h.F(m.c);
  h.F(m.d);
  h.F(m.tx);
  h.F(m.ty);
}

/// The smallest box holding both.
FRect Hull(const FRect& a, const FRect& b) {
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

void SetTint(PaintOp& op, Color rgb, float alpha) {
  op.r = ToByte(rgb.r);
  op.g = ToByte(rgb.g);
  op.b = ToByte(rgb.b);
  op.a = ToByte(alpha);
}
}  // namespace

int SceneWalk::TextAlign(const Text& t) {
  return t.align == Text::Align::Left ? 1 : t.align == Text::Align::Right ? 3 : 2;
}

void SceneWalk::Add(uint64_t key, const Affine& m, float l, float b, float r, float t, PaintOp* op) {
  FRect reach = m.Bounds(l, b, r, t);
  if (op) reach = Hull(reach, painter_.Reach(*op));
  DrawItem item;
  if (!MakeDrawItem(key, reach, clip_, item)) return;  // nothing of it can show
  out_->items.push_back(item);
  if (!op) return;
  op->clip = clip_;
  out_->paint.ops.push_back(*op);
}

void SceneWalk::DrawImage(const SceneObject& o, const Affine& m, const Image& img, const Button* btn, float alpha) {
  const Sprite* sprite = btn ? btn->DisplaySprite(img.sprite) : img.sprite;
  if (!sprite) return;
  const float a = img.color.a * alpha;
  if (a <= 0.001f) return;
  const SceneObject::Bounds b = o.LocalBounds();
  float rw = b.right - b.left, rh = b.top - b.bottom;
  Hasher ih;
  ih.Word(1);
  HashAffine(ih, m);
  ih.Ptr(sprite);
  ih.F(img.color.r);
  ih.F(img.color.g);
  ih.F(img.color.b);
  ih.F(a);
  ih.F(b.left);
  ih.F(b.bottom);
  ih.F(rw);
  ih.F(rh);
  ih.Word(img.preserveAspect);
  ih.Ptr(img.sideTile);
  ih.Ptr(img.topTile);
  ih.Ptr(img.bottomTile);
  hash_.Word(ih.h);
  if (rw == 0 || rh == 0) return;
  if (img.sideTile || img.topTile || img.bottomTile) DrawSideTiles(m, img, b.left, b.right, b.bottom, b.top, a, ih.h);
  const float xl = m.xLen(), yl = m.yLen();
  SpriteTextures::Entry* st = sprites_.Get(sprite, std::abs(rw) * xl, std::abs(rh) * yl, img.preserveAspect);
  if (!st) {
    Add(ih.h, m, b.left, b.bottom, b.right, b.top, nullptr);  // the art keeps inside its rect
    return;
  }
  if (img.preserveAspect && st->w > 0 && st->h > 0) {
    const float aspect = static_cast<float>(st->w) / static_cast<float>(st->h);
    if (std::abs(rw) / std::abs(rh) > aspect) rw = std::copysign(std::abs(rh) * aspect, rw);
    else rh = std::copysign(std::abs(rw) / aspect, rh);
  }
  PaintOp op;
  op.tex = &st->tex;
  op.flat = st->flat;
  SetTint(op, img.color, a);
  Painter::Place(m, (b.left + b.right) / 2, (b.bottom + b.top) / 2, rw, rh, op);
  Add(ih.h, m, b.left, b.bottom, b.right, b.top, &op);  // the art keeps inside its rect
}

void SceneWalk::DrawSideTiles(const Affine& m, const Image& img, float left, float right, float bottom, float top,
                              float a, uint64_t key) {
  const IRect& design = design_;
  const bool beside = design.x > 0 || design.x + design.w < target_.w;
  const bool aboveBelow = design.y > 0 || design.y + design.h < target_.h;
  if (!beside && !aboveBelow) return;  // no bars
  if (clip_ != design_) return;  // inside a clip: kept to it
  // Listed over the whole target, so a change (a dimmer fading in) repaints
  // the whole picture: a repaint of only the changed rectangles stays
  // inside the design area and would leave the bars as they were.
  const IRect saved = clip_;
  clip_ = target_;
  Add(key ^ 0x5157u, Affine{}, 0, 0, static_cast<float>(target_.w), static_cast<float>(target_.h), nullptr);
  clip_ = saved;
  if (beside) {
    const IRect leftClip{0, 0, design.x, target_.h};
    const IRect rightClip{design.x + design.w, 0, target_.w - design.x - design.w, target_.h};
    TileBar(m, img, img.sideTile, false, bottom, top, left, -1, static_cast<float>(leftClip.w), leftClip, a);
    TileBar(m, img, img.sideTile, false, bottom, top, right, 1, static_cast<float>(rightClip.w), rightClip, a);
  }
  if (aboveBelow) {
    // Pixels count down, local units up: the bar over the design area is above its top edge.
    const IRect topClip{0, 0, target_.w, design.y};
    const IRect bottomClip{0, design.y + design.h, target_.w, target_.h - design.y - design.h};
    TileBar(m, img, img.topTile ? img.topTile : img.sideTile, true, left, right, top, 1,
            static_cast<float>(topClip.h), topClip, a);
    TileBar(m, img, img.bottomTile ? img.bottomTile : img.sideTile, true, left, right, bottom, -1,
            static_cast<float>(bottomClip.h), bottomClip, a);
  }
}

void SceneWalk::TileBar(const Affine& m, const Image& img, const Sprite* tile, bool vertical, float lo, float hi,
                        float edge, float out, float barPixels, const IRect& bar, float a) {
  if (!tile || barPixels <= 0) return;
  const float xl = m.xLen(), yl = m.yLen();
  const float span = hi - lo;  // the image's extent along the bar
  if (xl <= 0 || yl <= 0 || span <= 0) return;
  const float spanPx = span * (vertical ? xl : yl), acrossPx = vertical ? yl : xl;
  SpriteTextures::Entry* st = vertical ? sprites_.Get(tile, spanPx, 1, false) : sprites_.Get(tile, 1, spanPx, false);
  if (!st || st->natH <= 0 || st->natW <= 0) return;
  // The tile keeps its aspect at the image's extent along the bar.
  const float depth = vertical ? st->natH * span / st->natW : st->natW * span / st->natH;
  st = vertical ? sprites_.Get(tile, spanPx, depth * acrossPx, false) : sprites_.Get(tile, depth * acrossPx, spanPx, false);
  if (!st || depth <= 0) return;
  const int tiles = std::min(64, static_cast<int>(std::ceil(barPixels / acrossPx / depth)));
  const float mid = (lo + hi) / 2;
  // A pixel deeper than their pitch, each bar clipped to itself: copies at
  // whole pixels would leave a seam of the clear colour between two tiles,
  // and a translucent tile (a dimmer) must not overlap the design area.
  const float drawn = depth + 2 / acrossPx;
  for (int i = 0; i < tiles; ++i) {
    const float c = edge + out * (depth / 2 + static_cast<float>(i) * depth);
    PaintOp op;
    op.tex = &st->tex;
    op.flat = st->flat;
    SetTint(op, img.color, a);
    if (vertical) Painter::Place(m, mid, c, span, drawn, op);
    else Painter::Place(m, c, mid, drawn, span, op);
    op.clip = bar;
    out_->paint.ops.push_back(op);
  }
}

void SceneWalk::DrawText(const SceneObject& o, const Affine& m, const Text& t, float alpha) {
  if (t.text.empty()) return;
  const float a = t.color.a * alpha;
  if (a <= 0.001f) return;
  const SceneObject::Bounds b = o.LocalBounds();
  Hasher ih;
  ih.Word(2);
  HashAffine(ih, m);
  ih.Bytes(t.text);
  ih.F(t.fontSize);
  ih.Word(t.bold);
  ih.Word(static_cast<uint64_t>(t.align));
  ih.F(t.color.r);
  ih.F(t.color.g);
  ih.F(t.color.b);
  ih.F(a);
  ih.F(b.left);
  ih.F(b.bottom);
  ih.F(b.right);
  ih.F(b.top);
  hash_.Word(ih.h);
  // The text's own extent is known only from its texture.
  const float xl = m.xLen(), yl = m.yLen();
  if (xl <= 0 || yl <= 0 || t.fontSize <= 0) return;
  const int align = TextAlign(t);
  float px = t.fontSize * yl;  // wanted pixel size
  int qpx = QuantiseTextPx(px);
  const TextTextures::Entry* tt = texts_.Get(t.text, qpx, t.bold, align, serial_);
  if (!tt) return;
  const float rectW = b.right - b.left;
  // Width in local units at the wanted size.
  float tw = static_cast<float>(tt->w) * (px / static_cast<float>(qpx)) / xl;
  if (rectW > 0 && tw > rectW) {
    // Too wide: render again at the size that fits, for crisp small text.
    px *= rectW / tw;
    qpx = QuantiseTextPx(px);
    tt = texts_.Get(t.text, qpx, t.bold, align, serial_);
    if (!tt) return;
  }
  float k = px / static_cast<float>(qpx);
  tw = static_cast<float>(tt->w) * k / xl;
  if (rectW > 0 && tw > rectW) {  // hinting can still leave it a pixel wide
    k *= rectW / tw;
    tw = rectW;
  }
  const float th = static_cast<float>(tt->h) * k / yl;
  float cx = (b.left + b.right) / 2;
  if (t.align == Text::Align::Left) cx = b.left + tw / 2;
  else if (t.align == Text::Align::Right) cx = b.right - tw / 2;
  const float cy = (b.bottom + b.top) / 2;
  PaintOp op;
  op.tex = &tt->tex;
  SetTint(op, t.color, a);
  Painter::Place(m, cx, cy, tw, th, op);
  Add(ih.h, m, cx - tw / 2, cy - th / 2, cx + tw / 2, cy + th / 2, &op);
}

void SceneWalk::DrawParticles(const Affine& m, const ParticleEmitter& pe, float alpha) {
  const auto& ps = pe.particles();
  if (ps.empty()) return;
  hash_.Word(3);
  HashAffine(hash_, m);
  hash_.F(pe.size);
  for (const auto& p : ps) {
    hash_.F(p.pos.x);
    hash_.F(p.pos.y);
    hash_.F(p.age);
  }
  const float xl = m.xLen(), yl = m.yLen();
  SpriteTextures::Entry* st = sprites_.Get(particleDot_, pe.size * xl, pe.size * yl, true);
  const float half = pe.size / 2;
  for (const auto& p : ps) {
    Hasher ph;
    ph.Word(3);
    HashAffine(ph, m);
    ph.F(pe.size);
    ph.F(p.pos.x);
    ph.F(p.pos.y);
    ph.F(p.age);
    ph.F(p.life);
    ph.F(p.color.r);
    ph.F(p.color.g);
    ph.F(p.color.b);
    ph.F(p.color.a * alpha);
    const float fade = p.life > 0 ? std::clamp(1.0f - p.age / p.life, 0.0f, 1.0f) : 0.0f;
    const float a = p.color.a * fade * alpha;
    PaintOp op;
    const bool shows = st && a > 0.001f;
    if (shows) {
      op.tex = &st->tex;
      SetTint(op, p.color, a);
      Painter::Place(m, p.pos.x, p.pos.y, pe.size, pe.size, op);
    }
    Add(ph.h, m, p.pos.x - half, p.pos.y - half, p.pos.x + half, p.pos.y + half, shows ? &op : nullptr);
  }
}

void SceneWalk::Object(const SceneObject& o, const Affine& parent, float parentAlpha, const IRect& clip) {
  if (!o.activeSelf() || o.destroyed()) return;
  const SceneObject::DrawParts& parts = o.drawParts();
  const Image* img = parts.image;
  const Button* btn = parts.button;
  const Text* txt = parts.text;
  const ParticleEmitter* pe = parts.particles;
  const FadeGroup* fade = parts.fade;
  const RectClip* rclip = parts.clip;
  float alpha = parentAlpha;
  if (fade && fade->enabled()) alpha *= fade->alpha;
  if (alpha <= 0.001f) return;  // nothing of it or below it can show
  ++stats_.objectsVisited;
  const Affine m = parent.Then({o.localPosition.x, o.localPosition.y}, {o.localScale.x, o.localScale.y},
                               o.localRotation);
  if (o.hasRect) {
    if (img && img->enabled()) DrawImage(o, m, *img, btn, alpha);
    if (txt && txt->enabled()) DrawText(o, m, *txt, alpha);
  }
  if (pe) DrawParticles(m, *pe, alpha);
  if (o.childCount() == 0) return;

  // `clip` is where the scene lets things show; what is drawn this pass is
  // that cut down to the rectangle being repainted (the painter's clip).
  IRect childClip = clip;
  if (rclip && rclip->enabled() && o.hasRect) {
    const SceneObject::Bounds b = o.LocalBounds();
    const FRect f = m.Bounds(b.left, b.bottom, b.right, b.top);
    const float x0 = f.x, y0 = f.y, x1 = f.x + f.w, y1 = f.y + f.h;
    const IRect own{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
                    static_cast<int>(std::lround(x1) - std::lround(x0)),
                    static_cast<int>(std::lround(y1) - std::lround(y0))};
    hash_.Word(4);
    hash_.Word(static_cast<uint64_t>(own.x) << 32 | static_cast<uint32_t>(own.y));
    hash_.Word(static_cast<uint64_t>(own.w) << 32 | static_cast<uint32_t>(own.h));
    if (!Intersect(clip, own, childClip)) return;  // clipped away entirely
  }
  const IRect outer = clip_;
  clip_ = childClip;
  for (size_t i = 0, n = o.childCount(); i < n; ++i) Object(*o.child(i), m, alpha, childClip);
  clip_ = outer;
}

void SceneWalk::DrawHighlight(const Viewport& view, const CursorHighlight& h) {
  Hasher ih;
  ih.Word(5);
  ih.F(h.centre.x);
  ih.F(h.centre.y);
  ih.F(h.size.x);
  ih.F(h.size.y);
  ih.Word(h.picked);
  ih.Word(h.ring);
  ih.F(h.radius);
  hash_.Word(ih.h);
  // A ring lies outside the button: a gap, a dark edge, the bright band and
  // a dark edge again, so it reads on light and dark art alike.
  const float gap = 4, band = 7, edge = 2.5f;
  const float out = h.ring ? gap + band + edge + 1 : 0;
  Add(ih.h, view.screen, h.centre.x - h.size.x / 2 - out, h.centre.y - h.size.y / 2 - out,
      h.centre.x + h.size.x / 2 + out, h.centre.y + h.size.y / 2 + out, nullptr);
  const Vec2 tl = view.screen.Apply(h.centre.x - h.size.x / 2, h.centre.y + h.size.y / 2);
  const Vec2 br = view.screen.Apply(h.centre.x + h.size.x / 2, h.centre.y - h.size.y / 2);
  CursorFrame f;
  f.topLeft = tl;
  f.bottomRight = br;
  f.thickness = std::max(2.0f, (h.picked ? 7.0f : 5.0f) * view.scale);
  f.picked = h.picked;
  if (h.ring) {
    const float k = view.scale;
    f.ring = true;
    f.radius = h.radius * k;
    f.edge = std::max(1.0f, edge * k);
    f.from = gap * k;
    f.to = std::max(f.from + 3, (gap + band) * k);
  }
  f.clip = view.designRect;
  out_->paint.cursor = f;
}

void SceneWalk::Traverse(Engine& e, const Viewport& view, const std::optional<CursorHighlight>& highlight,
                         uint64_t serial, FrameList& out) {
  out_ = &out;
  serial_ = serial;
  out.items.clear();
  out.paint.Clear();
  hash_ = Hasher{};
  clip_ = view.designRect;
  design_ = view.designRect;
  target_ = {0, 0, view.pw, view.ph};
  stats_.objectsVisited = 0;
  hash_.Word(static_cast<uint64_t>(view.pw) << 32 | static_cast<uint32_t>(view.ph));
  // Survivors of scene loads are drawn over the scene.
  // The roots' own transforms are not part of the world (LocalToWorld stops
  // below them); their children start from the screen mapping.
  for (const SceneObject* root : {&e.sceneRoot(), &e.persistentRoot()})
    for (size_t i = 0, n = root->childCount(); i < n; ++i) Object(*root->child(i), view.screen, 1, view.designRect);
  if (highlight) DrawHighlight(view, *highlight);
  out.digest = hash_.h;
  out_ = nullptr;
}

}  // namespace wm
