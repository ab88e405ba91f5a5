#pragma once
// The ladder of pixel sizes text is rendered at.

namespace wm {

/// Text sizes of big or scaling labels are rounded to a coarse ladder, so a
/// label that grows in an animation renders a handful of textures, not one
/// per frame; the texture is then scaled to the exact size.
int QuantiseTextPx(float px);

}  // namespace wm
