/*
 * Compares a frame saved by the renderer with the same rectangle of a screen capture and returns
 * an empty string or the first mismatch found. The geometry checks come first because the pixel
 * loop finds its place in the capture from the window's rectangle and walks both pictures at the
 * window's size. One pass then counts pixels unlike the drawn frame and pixels unlike the window's
 * own corner, and both counts are judged as shares of the window's area.
 */
#include "tools/contact_sheet/window_check.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace wm::sheet {
namespace {

// Two pixels differ when their channels are this far apart in all; a
// renderer's filtering and the server's depth stay well under it.
constexpr int kPixelTolerance = 30;
// Share of the window that may differ from what was drawn.
constexpr double kMostDiffering = 0.02;

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

}  // namespace

std::string CompareShown(const std::string& drawnPng, const ScreenPixels& screen, const ScreenRect& window) {
  struct Free {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  std::unique_ptr<SDL_Surface, Free> loaded(IMG_Load(drawnPng.c_str()));
  if (!loaded) return "the game's own copy of the frame cannot be read: " + std::string(IMG_GetError());
  // The loop steps four bytes a pixel in R, G, B, A order on both sides, and a PNG may load in
  // another layout.
  std::unique_ptr<SDL_Surface, Free> drawn(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!drawn) return std::string("cannot convert the frame: ") + SDL_GetError();
  if (window.x < 0 || window.y < 0 || window.x + window.w > screen.w || window.y + window.h > screen.h)
    return "the window is " + Size(window.w, window.h) + " at " + std::to_string(window.x) + "," +
           std::to_string(window.y) + ", not all of it on the " + Size(screen.w, screen.h) + " screen";
  if (drawn->w != window.w || drawn->h != window.h)
    return "the frame was drawn for " + Size(drawn->w, drawn->h) + " but the window is " + Size(window.w, window.h);
  long differing = 0, unlikeCorner = 0;
  const uint8_t* corner = &screen.rgba[(static_cast<size_t>(window.y) * screen.w + window.x) * 4];
  for (int y = 0; y < window.h; ++y) {
    const auto* d = static_cast<const uint8_t*>(drawn->pixels) + y * drawn->pitch;
    const uint8_t* s = &screen.rgba[(static_cast<size_t>(window.y + y) * screen.w + window.x) * 4];
    for (int x = 0; x < window.w; ++x, d += 4, s += 4) {
      // The channel differences are summed: 10 + 10 + 10 still passes, 31 in all counts. Alpha is
      // ignored.
      differing += std::abs(d[0] - s[0]) + std::abs(d[1] - s[1]) + std::abs(d[2] - s[2]) > kPixelTolerance;
      unlikeCorner += std::abs(corner[0] - s[0]) + std::abs(corner[1] - s[1]) + std::abs(corner[2] - s[2]) >
                      kPixelTolerance;
    }
  }
  const double area = static_cast<double>(window.w) * window.h;
  // Tested before the comparison, which a blank frame shown faithfully would pass. An 800x600
  // window needs at least 4800 pixels unlike its corner.
  if (unlikeCorner < area / 100) return "the window shows nearly one colour all over";
  if (differing > area * kMostDiffering) {
    char share[32];
    std::snprintf(share, sizeof share, "%.1f %%", 100.0 * differing / area);
    return "the screen does not show what was drawn: " + std::string(share) + " of the window differs";
  }
  return "";
}

}  // namespace wm::sheet
