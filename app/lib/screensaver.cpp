/*
 * Weighs the pause state, the board and the idle time to settle whether the screensaver may start,
 * and hands the answer to the backend.
 */
#include "app/lib/screensaver.h"

#include "app/lib/play_input.h"
#include "platform/sdl/sdl_backend.h"

namespace wm {

bool ScreensaverPolicy::Allowed(bool paused, bool levelInPlay, double idleSeconds) const {
  // Tested first, so a paused level still lets it start.
  if (paused) return true;
  if (levelInPlay) return false;
  return idleSeconds >= menuIdleSeconds;
}

void ScreensaverPolicy::Apply(SdlBackend& backend, PlayInput& input) {
  const bool levelInPlay = input.BoardHasKeys();
  const bool paused = backend.paused() || input.LevelPaused();
  backend.AllowScreensaver(Allowed(paused, levelInPlay, backend.secondsSinceInput()));
}

}  // namespace wm
