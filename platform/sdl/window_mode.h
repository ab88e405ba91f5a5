#pragma once
// The window's fullscreen toggle and its place on the desktop.
//
// A window manager may refuse fullscreen, or there is none; SDL then still
// takes the window for the size of the display, and the picture is drawn
// for a size nobody sees (the right and bottom cut off, or only the dark
// margin left of a centred picture shown). So the toggle asks the window
// system what it granted and, where fullscreen was refused, covers the
// display with a borderless window instead. Leaving puts the window back at
// the place and size it had.
#include <SDL.h>

#include "platform/sdl/window_place.h"

namespace wm {

class WindowMode {
 public:
  /// The window to manage, windowed as it stands now; null lets go.
  void Attach(SDL_Window* window);
  void Toggle() { SetFullscreen(!fullscreen()); }
  void SetFullscreen(bool on);
  bool fullscreen() const { return mode_ != Mode::windowed; }
  /// A display was added, removed or changed: a borderless cover follows
  /// the new bounds of its display.
  void DisplayChanged();
  /// The windowed place (kept from before, while fullscreen) and the mode.
  WindowPlace Place() const;

  /// The size the window system shows the window at, in points. Where it
  /// cannot be asked (no X11), what SDL believes.
  static void GrantedSize(SDL_Window* window, int& w, int& h);

 private:
  enum class Mode { windowed, fullscreen, cover };
  IRect CurrentRect() const;
  void Cover();

  SDL_Window* window_ = nullptr;
  Mode mode_ = Mode::windowed;
  IRect windowed_;
};

/// The displays connected now.
std::vector<DisplayArea> ConnectedDisplays();

}  // namespace wm
