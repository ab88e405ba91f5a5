#pragma once
// How wide a picture is rasterised, from the widths it is drawn at, draw
// after draw. A picture is rasterised at the width it is drawn, so it is
// sharp and the software renderer copies it without scaling. Drawn wider
// than its raster (a growing tween, a pulse), it is rasterised again at once
// with room to spare (a rung up the ladder), so a picture drawn at slightly
// varying sizes is not rasterised again and again. Once the width it is drawn
// at has held still for a while and is not the raster's, it is rasterised
// again at exactly that width: smaller (memory) or settled after a tween.
// Pure: no SDL, tested with tables of numbers.
#include <cstdint>

namespace wm {

inline constexpr int kMaxRasterWidth = 4096;  // widest raster the backend makes
/// A picture drawn wider than its raster is rasterised this much wider than drawn.
inline constexpr float kRasterHeadroom = 1.2f;
/// Draws in a row at one width before the raster is made at exactly that width.
inline constexpr int kRasterSettleDraws = 30;

/// The width a picture's first raster gets: what it is drawn at, but never
/// less than `floorWidth` (its art at the screen's scale) so that a picture
/// that starts small and grows (a tile that pops up) is not rasterised at
/// every step of the way; the settling makes it exact later.
int FirstRasterWidth(float drawnWidth, float floorWidth);

struct RasterSizing {
  int have = 0;           // the raster's width; 0 while none is made
  uint64_t draw = 0;      // the draw under way
  float widest = 0;       // the widest it is drawn in that draw (several objects may show it)
  float settled = 0;      // the widest of the draws before, while it held still
  int stillDraws = 0;     // how many draws in a row it held still

  /// The picture is drawn `drawnWidth` pixels wide in draw `draw` (draws
  /// count up). Returns the width to rasterise it at now, or 0 to keep the
  /// raster it has. `floorWidth` as for FirstRasterWidth.
  int Want(float drawnWidth, uint64_t draw, float floorWidth);
  /// A raster of `width` is made (or made again).
  void Made(int width);
};

}  // namespace wm
