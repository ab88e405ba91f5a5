#include "platform/sdl/window_mode.h"

// After SDL.h: on Linux this brings in Xlib's declarations and macros.
#include <SDL_syswm.h>

#include <algorithm>

namespace wm {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
/// The window's size as the X server has it. Xlib is already loaded by SDL's
/// X11 driver; its functions are taken from there, as SDL itself does, so
/// the game does not link to it (and starts where there is no X at all).
bool X11Size(SDL_Window* window, int& w, int& h) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  using Attributes = int (*)(Display*, ::Window, XWindowAttributes*);
  using Sync = int (*)(Display*, int);
  static void* xlib = SDL_LoadObject("libX11.so.6");
  static const auto attributes = xlib ? reinterpret_cast<Attributes>(SDL_LoadFunction(xlib, "XGetWindowAttributes")) : nullptr;
  static const auto sync = xlib ? reinterpret_cast<Sync>(SDL_LoadFunction(xlib, "XSync")) : nullptr;
  if (!attributes || !sync) return false;
  sync(info.info.x11.display, 0);
  XWindowAttributes a{};
  if (!attributes(info.info.x11.display, info.info.x11.window, &a)) return false;
  w = a.width;
  h = a.height;
  return true;
}
#else
bool X11Size(SDL_Window*, int&, int&) { return false; }
#endif

/// Whether the window system shows the window at the size SDL believes,
/// waiting a moment for a window manager that answers late.
bool SizeGranted(SDL_Window* window) {
  for (int tries = 0; tries < 20; ++tries) {
    int sw = 0, sh = 0, gw = 0, gh = 0;
    SDL_GetWindowSize(window, &sw, &sh);
    WindowMode::GrantedSize(window, gw, gh);
    if (sw == gw && sh == gh) return true;
    SDL_Delay(10);
  }
  return false;
}

}  // namespace

void WindowMode::GrantedSize(SDL_Window* window, int& w, int& h) {
  if (!X11Size(window, w, h)) SDL_GetWindowSize(window, &w, &h);
}

void WindowMode::Attach(SDL_Window* window) {
  window_ = window;
  mode_ = Mode::windowed;
  if (!window) return;
  const Uint32 flags = SDL_GetWindowFlags(window);
  if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) mode_ = Mode::fullscreen;
  windowed_ = CurrentRect();
}

IRect WindowMode::CurrentRect() const {
  IRect r;
  SDL_GetWindowPosition(window_, &r.x, &r.y);
  SDL_GetWindowSize(window_, &r.w, &r.h);
  return r;
}

void WindowMode::Cover() {
  SDL_Rect d{};
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &d) != 0) return;
  SDL_SetWindowBordered(window_, SDL_FALSE);
  SDL_SetWindowPosition(window_, d.x, d.y);
  SDL_SetWindowSize(window_, d.w, d.h);
}

void WindowMode::SetFullscreen(bool on) {
  if (!window_ || on == fullscreen()) return;
  if (on) {
    windowed_ = CurrentRect();
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 && SizeGranted(window_)) {
      mode_ = Mode::fullscreen;
      return;
    }
    // Refused: SDL now takes the window for the display's size while it
    // kept its own. Undo the request and cover the display ourselves.
    SDL_SetWindowFullscreen(window_, 0);
    Cover();
    mode_ = Mode::cover;
    return;
  }
  if (mode_ == Mode::fullscreen) SDL_SetWindowFullscreen(window_, 0);
  else SDL_SetWindowBordered(window_, SDL_TRUE);
  mode_ = Mode::windowed;
  // Leaving fullscreen, SDL may keep the display's size as the window's, or
  // the window manager its own idea of the place: set both as they were.
  SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
  SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
}

void WindowMode::DisplayChanged() {
  if (window_ && mode_ == Mode::cover) Cover();
}

WindowPlace WindowMode::Place() const {
  if (!window_) return {};
  return {fullscreen() ? windowed_ : CurrentRect(), fullscreen()};
}

std::vector<DisplayArea> ConnectedDisplays() {
  std::vector<DisplayArea> out;
  const int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    SDL_Rect b{}, u{};
    if (SDL_GetDisplayBounds(i, &b) != 0) continue;
    if (SDL_GetDisplayUsableBounds(i, &u) != 0) u = b;
    out.push_back({{b.x, b.y, b.w, b.h}, {u.x, u.y, u.w, u.h}});
  }
  return out;
}

}  // namespace wm
