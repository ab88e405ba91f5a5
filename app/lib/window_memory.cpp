/*
 * Boils a stream of window places down to few store writes. Note restarts its timer whenever the
 * place changes, and Save first compares with what Stored reads back.
 */
#include "app/lib/window_memory.h"

#include "platform/preferences.h"

namespace wm {

std::optional<WindowPlace> WindowMemory::Stored() const {
  for (const char* key : {kWindowXKey, kWindowYKey, kWindowWKey, kWindowHKey, kWindowFullscreenKey})
    if (!prefs_.HasKey(key)) return std::nullopt;
  WindowPlace p;
  p.rect = {prefs_.GetInt(kWindowXKey, 0), prefs_.GetInt(kWindowYKey, 0), prefs_.GetInt(kWindowWKey, 0),
            prefs_.GetInt(kWindowHKey, 0)};
  p.fullscreen = prefs_.GetInt(kWindowFullscreenKey, 0) != 0;
  if (p.rect.w < kMinWindowW || p.rect.h < kMinWindowH) return std::nullopt;
  return p;
}

void WindowMemory::Note(const WindowPlace& place, double seconds) {
  if (!seen_ || *seen_ != place) {
    seen_ = place;
    seenSince_ = seconds;
    return;
  }
  // A place first seen at 10.0 s is saved by the first call at 11.0 s or later; further calls
  // while it holds still end in Save's comparison.
  if (seconds - seenSince_ >= kStillSeconds) Save(place);
}

void WindowMemory::Save(const WindowPlace& place) {
  // A nullopt from Stored equals no place, so missing entries lead to a write.
  if (place.rect.Empty() || Stored() == place) return;
  // Through the store's own write path: a write that fails is kept, tried
  // again and reported there.
  prefs_.SetInt(kWindowXKey, place.rect.x);
  prefs_.SetInt(kWindowYKey, place.rect.y);
  prefs_.SetInt(kWindowWKey, place.rect.w);
  prefs_.SetInt(kWindowHKey, place.rect.h);
  prefs_.SetInt(kWindowFullscreenKey, place.fullscreen ? 1 : 0);
}

}  // namespace wm
