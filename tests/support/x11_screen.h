#pragma once
// What the X server shows of a window: its geometry on the root window and
// its pixels, read back from the server (so a picture drawn for a size the
// window does not have shows cut off here). Xlib is taken from the copy
// SDL's X11 driver loaded; every call fails softly without X.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace wm::test {

struct XWindowShot {
  int x = 0, y = 0, w = 0, h = 0;  // on the root window
  std::vector<uint8_t> rgba;       // w x h, what the server shows there
};

/// The window's place and its pixels as the X server has them; false
/// without X11 (another video driver) or when the server refuses.
bool ShootXWindow(SDL_Window* window, XWindowShot& out);

}  // namespace wm::test
