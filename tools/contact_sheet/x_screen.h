#pragma once
// The X server as another client sees it: what the screen shows (the root
// window's pixels, read back with XGetImage, not the renderer's copy), where
// a window stands on it, and keys typed through the XTEST extension, so they
// come to the game as a person's would. Xlib and libXtst are loaded when
// opened; without them Open says so.
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace wm::sheet {

/// The X keysym of F11, the fullscreen key.
inline constexpr unsigned long kKeyF11 = 0xffc8;

struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ScreenRect&) const = default;
};

struct ScreenPixels {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;  // w x h, opaque
};

class XScreen {
 public:
  XScreen();
  ~XScreen();
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;

  /// Connects to `display` (":N"). Returns "" or what went wrong.
  std::string Open(const std::string& display);
  int width() const;
  int height() const;
  /// The whole screen as it shows now.
  bool Capture(ScreenPixels& out);
  /// Where SDL's window stands on the screen, as the server has it.
  bool WindowRect(SDL_Window* window, ScreenRect& out);
  /// Gives the window the keyboard (what a window manager does for the
  /// window a person clicks) and types the key with that X keysym.
  bool Type(SDL_Window* window, unsigned long keysym);

 private:
  struct Lib;
  Lib* lib_;
};

/// Writes pixels (all of them, or the part `crop`) as PNG. Returns "" or what went wrong.
std::string SavePixels(const ScreenPixels& px, const std::string& png);
std::string SavePixels(const ScreenPixels& px, const ScreenRect& crop, const std::string& png);

}  // namespace wm::sheet
