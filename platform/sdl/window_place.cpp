#include "platform/sdl/window_place.h"

namespace wm {
namespace {

bool Holds(const IRect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

}  // namespace

std::optional<WindowPlace> UsablePlace(const WindowPlace& kept, const std::vector<DisplayArea>& displays) {
  const IRect& r = kept.rect;
  if (r.w < kMinWindowW || r.h < kMinWindowH) return std::nullopt;
  // The window's top edge in the middle: where the title bar sits just above.
  const int x = r.x + r.w / 2, y = r.y;
  for (const DisplayArea& d : displays) {
    const IRect& area = d.usable.Empty() ? d.bounds : d.usable;
    if (!Holds(area, x, y)) continue;
    if (r.w > area.w || r.h > area.h) return std::nullopt;
    return kept;
  }
  return std::nullopt;
}

}  // namespace wm
