#pragma once
// When the screensaver may start. A level in play keeps it off, whoever
// holds the pad (a player thinking over a move touches nothing); a paused,
// minimised or unfocused game lets it start at once; the menus and the
// dialogs let it start after a while without input.
namespace wm {

class PlayInput;
class SdlBackend;

class ScreensaverPolicy {
 public:
  /// Seconds without input after which the menus let the screensaver start.
  double menuIdleSeconds = 120;

  /// `paused`: the game is paused (its options over the level), minimised
  /// or not in focus; `levelInPlay`: the board is being played.
  bool Allowed(bool paused, bool levelInPlay, double idleSeconds) const;
  /// Asks the backend what holds now and lets it allow or block the
  /// screensaver (only on a change).
  void Apply(SdlBackend& backend, PlayInput& input);
};

}  // namespace wm
