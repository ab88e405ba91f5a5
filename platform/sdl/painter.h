#pragma once
// The painter: puts textures on the target through the clip in force, at
// whole pixels and through the copy cache on SDL's software renderer, and
// draws the keyboard cursor's frame.
#include <SDL.h>

#include <cstdint>

#include "platform/affine.h"
#include "platform/math.h"
#include "platform/sdl/copy_cache.h"
#include "platform/sdl/pixel_rect.h"

namespace wm {

struct DrawStats;

class Painter {
 public:
  /// `software`: SDL's own renderer, which gets whole-pixel copies, fitted
  /// and turned ones from `copies` instead of scaling and turning per draw.
  void Open(SDL_Renderer* renderer, bool software, CopyCache* copies, DrawStats* stats);
  SDL_Renderer* renderer() const { return renderer_; }
  /// The rectangle drawing is cut to, kept here so wholly hidden copies
  /// cost no call; `apply` also hands it to the renderer.
  void SetClip(const IRect& clip, bool apply);
  const IRect& clip() const { return clip_; }
  /// The tint and opacity of the next copies of `tex`.
  static void Tint(SDL_Texture* tex, Color rgb, float alpha);
  /// `tex` over the local rectangle of size w x h centred on (cx, cy), mapped by `m`.
  /// `serial` is the draw it belongs to, for the copy cache.
  void CopyQuad(SDL_Texture* tex, const Affine& m, float cx, float cy, float w, float h, uint64_t serial);
  /// A frame of four bars inside the pixel rectangle from (x0, y0) to (x1, y1).
  void Frame(Vec2 topLeft, Vec2 bottomRight, float thickness, bool picked);
  /// A band around the rounded rectangle from `topLeft` to `bottomRight`
  /// (corner `radius`), from `from` to `to` pixels outside its edge.
  void Ring(Vec2 topLeft, Vec2 bottomRight, float radius, float from, float to, SDL_Color color);

 private:
  SDL_Renderer* renderer_ = nullptr;
  bool software_ = false;
  CopyCache* copies_ = nullptr;
  DrawStats* stats_ = nullptr;
  IRect clip_;
};

/// 0..1 to a colour byte.
Uint8 ToByte(float v);

}  // namespace wm
