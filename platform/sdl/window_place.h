#pragma once
// Where the window stands on the desktop, and whether a place kept from an
// earlier run can be used again on the displays connected now. Pure
// arithmetic, no SDL.
#include <optional>
#include <vector>

#include "platform/sdl/pixel_rect.h"

namespace wm {

/// The window's place and size in window points (the windowed one, also
/// while it fills its display), and whether it fills its display.
struct WindowPlace {
  IRect rect;
  bool fullscreen = false;
  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

/// One connected display: its whole area and the part free of panels and
/// docks, in the desktop's points.
struct DisplayArea {
  IRect bounds;
  IRect usable;
};

/// The smallest window the game lays out for, in points.
inline constexpr int kMinWindowW = 180, kMinWindowH = 320;

/// `kept` when its window would stand on one of `displays`: the middle of
/// its title bar on a display's usable area (so it can be grabbed and moved)
/// and its size at least the smallest window and within that area. None
/// otherwise: the display it stood on is gone, or smaller now.
std::optional<WindowPlace> UsablePlace(const WindowPlace& kept, const std::vector<DisplayArea>& displays);

}  // namespace wm
