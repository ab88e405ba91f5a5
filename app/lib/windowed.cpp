#include "app/lib/windowed.h"

#include <SDL.h>

#include <iostream>

#include "app/lib/options.h"
#include "app/lib/session.h"

namespace wm {

std::string DefaultPrefsPath() {
  char* p = SDL_GetPrefPath("WardMatch", "wardmatch");
  std::string path = p ? std::string(p) + "progress.db" : std::string("wardmatch-progress.db");
  SDL_free(p);
  return path;
}

std::string FindInstalledAssets() {
#ifdef WM_SOURCE_ASSETS
  return WM_SOURCE_ASSETS;
#else
  return "assets";
#endif
}

int RunWindowed(Session& session, const Options& options) {
  // Until the SDL backend lands, run the same frames headless.
  long frame = 0;
  while (options.frames < 0 || frame < options.frames) {
    session.Frame(kFixedStep);
    ++frame;
    if (session.done()) break;
    if (options.frames < 0 && !options.autoplay) break;
  }
  return 0;
}

}  // namespace wm
