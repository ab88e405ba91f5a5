#pragma once
// The window's place, size and fullscreen kept in the progress store
// between runs, as integer entries of their own. Written once the window
// has held still for a moment after a change (a drag sends a stream of
// moves) and at exit; read at start, where the backend uses the place only
// when it stands on a display connected now.
#include <optional>

#include "platform/sdl/window_place.h"

namespace wm {

class Preferences;

inline constexpr const char* kWindowXKey = "WINDOW_X";
inline constexpr const char* kWindowYKey = "WINDOW_Y";
inline constexpr const char* kWindowWKey = "WINDOW_W";
inline constexpr const char* kWindowHKey = "WINDOW_H";
inline constexpr const char* kWindowFullscreenKey = "WINDOW_FULLSCREEN";

class WindowMemory {
 public:
  /// Seconds a changed place must hold before it is written.
  static constexpr double kStillSeconds = 1.0;

  explicit WindowMemory(Preferences& prefs) : prefs_(prefs) {}
  /// The place kept by an earlier run: none while any entry is missing or
  /// the size is not one a window can have.
  std::optional<WindowPlace> Stored() const;
  /// Where the window stands at `seconds` (any clock); a place that has
  /// held for kStillSeconds and differs from the stored one is written.
  void Note(const WindowPlace& place, double seconds);
  /// Writes the place now when it differs from the stored one (at exit).
  void Save(const WindowPlace& place);

 private:
  Preferences& prefs_;
  std::optional<WindowPlace> seen_;
  double seenSince_ = 0;
};

}  // namespace wm
