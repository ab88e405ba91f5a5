#include "platform/sdl/video_start.h"

#include <SDL.h>

#include <exception>
#if !defined(__EMSCRIPTEN__)
#include <thread>
#endif

namespace wm {

void PrepareVideoStart(const std::string& appId) {
  // Touches are handled as touches (TouchEnd reports the release before the
  // leave); SDL's emulated mouse events for them would double every gesture.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // SDL 2 takes the window class (X11) and app id (Wayland) from these when
  // its video starts; a value the user set wins.
  if (!appId.empty()) {
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", appId.c_str(), 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", appId.c_str(), 0);
  }
}

EarlyVideo::EarlyVideo(const std::string& appId, const std::function<void()>& meanwhile) {
#if defined(__EMSCRIPTEN__)
  // The page's video starts at once; there is nothing to overlap.
  (void)appId;
  if (meanwhile) meanwhile();
#else
  std::exception_ptr failed;
  std::thread worker([&meanwhile, &failed] {
    try {
      if (meanwhile) meanwhile();
    } catch (...) {
      failed = std::current_exception();
    }
  });
  PrepareVideoStart(appId);
  started_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  worker.join();
  if (failed) {
    Stop();
    std::rethrow_exception(failed);
  }
#endif
}

EarlyVideo::~EarlyVideo() { Stop(); }

void EarlyVideo::Stop() {
  if (!started_) return;
  started_ = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // As the window does when it closes: when no part of SDL is in use any
  // more, its globals (a D-Bus connection among them) go too.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace wm
