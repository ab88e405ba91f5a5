#pragma once
// The draw list of a frame and the damage between two frames: which pixel
// rectangles must be repainted for the new picture. No SDL in here.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/affine.h"
#include "platform/sdl/pixel_rect.h"

namespace wm {

/// One thing drawn: a digest of everything that decides its pixels (picture,
/// transform, tint, clip) and the pixels it can touch.
struct DrawItem {
  uint64_t key = 0;
  IRect box;
};

/// The item for a local rectangle drawn through `m` inside `clip`: its box
/// is the mapped rectangle with a margin, cut to the clip, and the clip is
/// part of its key. False when nothing of it can show.
bool MakeDrawItem(uint64_t key, const Affine& m, float l, float b, float r, float t, const IRect& clip,
                  DrawItem& out);
/// The same for what reaches the pixel box `reach`.
bool MakeDrawItem(uint64_t key, const FRect& reach, const IRect& clip, DrawItem& out);

/// The rectangles whose pixels differ between two frames given as their
/// draw lists. An item that appears, disappears or changes marks its box; so
/// does one whose order against another item changed (the later of the pair
/// in the new list sits before it in the old one), since where they overlap
/// the picture depends on which comes last. The result is merged into at
/// most `maxRects` rectangles; a single `bounds` means "everything".
std::vector<IRect> DamageBetween(const std::vector<DrawItem>& prev, const std::vector<DrawItem>& cur,
                                 const IRect& bounds, size_t maxRects);

}  // namespace wm
