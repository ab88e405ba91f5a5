/*
 * Letterboxes the design area into a target, taking offsets, rectangle and transform from one
 * scale.
 */
#include "platform/sdl/viewport.h"

#include <algorithm>
#include <cmath>

namespace wm {

Viewport Viewport::Fit(int w, int h) {
  Viewport v;
  v.pw = w;
  v.ph = h;
  // The tighter axis decides: 1000 x 1280 gives min(1.39, 1) = 1 and ox 140. The floor keeps
  // PixelToDesign from dividing by zero on an empty target.
  v.scale = std::max(1e-4f, std::min(static_cast<float>(w) / kDesignW, static_cast<float>(h) / kDesignH));
  v.ox = (static_cast<float>(w) - kDesignW * v.scale) / 2;
  v.oy = (static_cast<float>(h) - kDesignH * v.scale) / 2;
  v.designRect = {static_cast<int>(std::lround(v.ox)), static_cast<int>(std::lround(v.oy)),
                  static_cast<int>(std::lround(kDesignW * v.scale)), static_cast<int>(std::lround(kDesignH * v.scale))};
  v.screen = {v.scale, 0, 0, -v.scale, v.ox + kDesignW / 2 * v.scale, v.oy + kDesignH / 2 * v.scale};
  return v;
}

}  // namespace wm
