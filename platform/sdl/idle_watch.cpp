/*
 * Keeps the time of the last input event and the last screensaver request. Reset starts both
 * afresh, Saw moves the time forward for input events, and the idle time is worked out from it
 * when asked.
 */
#include "platform/sdl/idle_watch.h"

#include <SDL.h>

namespace wm {
namespace {

/// Events a person made: keys, the mouse, fingers and controllers.
bool IsInput(Uint32 type) {
  switch (type) {
    case SDL_KEYDOWN: case SDL_KEYUP: case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION: case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN: case SDL_FINGERUP: case SDL_FINGERMOTION:
    case SDL_CONTROLLERBUTTONDOWN: case SDL_CONTROLLERBUTTONUP: case SDL_CONTROLLERAXISMOTION:
    case SDL_JOYBUTTONDOWN: case SDL_JOYBUTTONUP: case SDL_JOYAXISMOTION: case SDL_JOYHATMOTION:
      return true;
    default:
      return false;
  }
}

}  // namespace

void IdleWatch::Reset() {
  lastInputMs_ = SDL_GetTicks64();
  screensaverAllowed_.reset();
}

void IdleWatch::Saw(const SDL_Event& ev) {
  if (IsInput(ev.type)) lastInputMs_ = SDL_GetTicks64();
}

double IdleWatch::secondsSinceInput() const {
  return static_cast<double>(SDL_GetTicks64() - lastInputMs_) / 1000.0;
}

void IdleWatch::AllowScreensaver(bool allow) {
  // An empty optional equals neither true nor false, so the first request after Reset gets through
  // whichever it is.
  if (screensaverAllowed_ == allow) return;
  screensaverAllowed_ = allow;
  if (allow) SDL_EnableScreenSaver();
  else SDL_DisableScreenSaver();
}

}  // namespace wm
