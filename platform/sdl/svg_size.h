#pragma once
// What the drawing needs to know of an SVG before rasterising it, read from
// the text alone.
#include <string_view>

namespace wm {

/// Width and height attributes of an SVG's root element (falling back to its
/// viewBox); false when neither is readable.
bool SvgNaturalSize(std::string_view svg, float& w, float& h);

/// Art made of one filled rectangle and nothing else (the fade): stretching
/// a small raster of it gives the same pixels as a big one.
bool IsFlatArt(std::string_view svg);

}  // namespace wm
