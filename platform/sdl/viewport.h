#pragma once
// Where the 720 x 1280 design area sits on a target of any size: scaled to
// fit and centred (letterboxed), and the conversions between its pixels and
// design units (origin at the centre, y up). Pure arithmetic, no SDL.
#include "platform/affine.h"
#include "platform/math.h"
#include "platform/sdl/pixel_rect.h"

namespace wm {

inline constexpr float kDesignW = 720, kDesignH = 1280;

struct Viewport {
  int pw = 0, ph = 0;    // target pixels
  float scale = 1;       // pixels per design unit
  float ox = 0, oy = 0;  // design area's top-left corner in pixels
  IRect designRect;      // the letterboxed design area, rounded to pixels
  Affine screen;         // design (world) space to pixels

  /// The design area letterboxed into a w x h target.
  static Viewport Fit(int w, int h);
  Vec2 PixelToDesign(float px, float py) const {
    return {(px - ox) / scale - kDesignW / 2, kDesignH / 2 - (py - oy) / scale};
  }
  Vec2 DesignToPixel(Vec2 design) const { return screen.Apply(design.x, design.y); }
};

}  // namespace wm
