#pragma once
// The painter: places the copies of textures that the scene walk lists and
// later puts them on the target through the clip in force, at whole pixels
// and through the copy cache on SDL's software renderer, and draws the
// keyboard cursor's frame.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/affine.h"
#include "platform/math.h"
#include "platform/sdl/copy_cache.h"
#include "platform/sdl/pixel_rect.h"
#include "platform/sdl/texture.h"

namespace wm {

struct DrawStats;

/// One copy of a texture over a quad, placed in pixels: what a frame lists
/// to paint. The texture is read through its owner's handle when painted, so
/// art rasterised afresh later in the same walk is the art that shows.
struct PaintOp {
  const TexturePtr* tex = nullptr;
  Uint8 r = 255, g = 255, b = 255, a = 255;  // tint and opacity
  Vec2 centre;                                // pixels
  float w = 0, h = 0;                         // pixels, before turning
  double angle = 0;                           // clockwise degrees
  bool mirror = false;
  bool flat = false;  // one plain rectangle: any part of a copy of it is like any other
  IRect clip;         // where the scene lets it show
};

/// The keyboard cursor's frame: four bars inside a pixel rectangle or, as
/// a ring, a bright band with a dark edge around a rounded one.
struct CursorFrame {
  Vec2 topLeft, bottomRight;
  float thickness = 0;
  bool picked = false;
  bool ring = false;
  float radius = 0, from = 0, to = 0, edge = 0;  // the ring's corner, band and dark edge, in pixels
  IRect clip;
};

/// What one frame paints, in order, with the cursor's frame over it all.
struct PaintList {
  std::vector<PaintOp> ops;
  std::optional<CursorFrame> cursor;
  void Clear() {
    ops.clear();
    cursor.reset();
  }
};

class Painter {
 public:
  /// `software`: SDL's own renderer, which gets whole-pixel copies, fitted
  /// and turned ones from `copies` instead of scaling and turning per draw.
  void Open(SDL_Renderer* renderer, bool software, CopyCache* copies, DrawStats* stats);
  SDL_Renderer* renderer() const { return renderer_; }
  /// `op` placed for the local rectangle of size w x h centred on (cx, cy), mapped by `m`.
  static void Place(const Affine& m, float cx, float cy, float w, float h, PaintOp& op);
  /// The pixels painting `op` can touch, before its clip: the quad's box or,
  /// turned, the box of the turned copy (at the angle it is held to on the
  /// software renderer).
  FRect Reach(const PaintOp& op) const;
  /// Paints the list where it falls inside `region`. `serial` is the draw it
  /// belongs to, for the copy cache.
  void Paint(const PaintList& list, const IRect& region, uint64_t serial);

 private:
  /// Sets the clip of the next copies, telling the renderer only of a change.
  /// False when nothing can show through it.
  bool Clip(const IRect& sceneClip, const IRect& region);
  void Copy(const PaintOp& op, SDL_Texture* tex, uint64_t serial);
  /// Flat art over `dst` (whole pixels) as tiles of one small kept copy:
  /// the pixels of a copy the size of `dst`, without keeping one (a fade
  /// covers the screen).
  void FlatTiles(SDL_Texture* tex, int tw, int th, const SDL_Rect& dst, uint64_t serial);
  void Frame(const CursorFrame& f);
  /// A band around the rounded rectangle from `topLeft` to `bottomRight`
  /// (corner `radius`), from `from` to `to` pixels outside its edge.
  void Ring(Vec2 topLeft, Vec2 bottomRight, float radius, float from, float to, SDL_Color color);

  SDL_Renderer* renderer_ = nullptr;
  bool software_ = false;
  CopyCache* copies_ = nullptr;
  DrawStats* stats_ = nullptr;
  IRect clip_;
  bool clipSet_ = false;
};

/// 0..1 to a colour byte.
Uint8 ToByte(float v);

}  // namespace wm
