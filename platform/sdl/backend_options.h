#pragma once
// What the SDL backend is opened with and what it counts, apart from the
// backend itself, so its rooms need not include its public face.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/math.h"
#include "platform/sdl/window_place.h"

namespace wm {

struct BackendOptions {
  /// Window (or off-screen target) size in pixels. 0 x 0 picks 720 x 1280
  /// when the display has room for it, else 540 x 960.
  int width = 0;
  int height = 0;
  /// Draw into an SDL_Surface with the software renderer: no display needed
  /// (works with SDL_VIDEODRIVER=dummy). For screenshots and tests.
  bool headless = false;
  /// Fill the display (SdlBackend::SetFullscreen) once the window is open.
  bool fullscreen = false;
  /// Where the window opens and at what size, instead of centred at
  /// width x height, when it stands on a display connected now and fits it
  /// (UsablePlace); its `fullscreen` is honoured like the field above.
  std::optional<WindowPlace> place;
  bool vsync = true;
  /// Redraw only what changed since the last frame, on a target that keeps
  /// its pixels between frames. A window turns it on by itself when it draws
  /// with SDL's software renderer (no GPU behind OpenGL, see Open); the
  /// off-screen target honours this flag.
  bool partialRedraw = false;
  /// Folder with art/ (the SVG sprites) and, optionally, fonts/*.ttf.
  std::string assetsDir;
  /// Where rasters of slow art are kept between runs; empty keeps none.
  std::string rasterCacheDir;
  /// Rasterising that takes at least this long is kept in rasterCacheDir (ns); 0 keeps every raster.
  uint64_t rasterCacheAfterNs = 8000000;
  /// Worker threads that rasterise art: -1 one per core (bounded), 0 none
  /// (in order on the drawing thread; the pixels are the same).
  int rasterThreads = -1;
  std::string title = "Ward Match";
  /// The window's class (X11) and app id (Wayland): the desktop entry's
  /// name, so that the desktop ties the running window to its launcher.
  std::string appId = "org.wardmatch.WardMatch";
  /// Colour of the letterbox bars and of everything the scene leaves
  /// uncovered. Unset: transparent off-screen, near-black in a window.
  std::optional<Color> clearColor;
};

struct DrawStats {
  int drawCalls = 0;           // texture copies in the last Draw
  double pixelsFilled = 0;     // pixels those copies covered (inside the clip): overdraw x screen
  int objectsVisited = 0;      // active objects walked in the last Draw
  int spritesRasterised = 0;   // SVG rasterisations since Open
  int textsRendered = 0;       // strings rendered by SDL_ttf since Open
  int textureCount = 0;        // sprite and text textures alive now
  long framesPresented = 0;
  int atlasRequests = 0;       // times the atlas was asked for
  int damageRects = 0;         // rectangles redrawn by the last Draw; 0 means the whole picture
  long copiesMade = 0;         // scaled and turned copies of pictures made since Open
  size_t turnedBytes = 0;      // bytes of turned copies held now
  size_t keptTurnedBytes = 0;  // of those, the copies that came back to be drawn again
  size_t fittedBytes = 0;      // bytes of scaled copies held now
  long walks = 0;              // scene walks since Open: one a frame drawn
};

}  // namespace wm
