#include "platform/sdl/render_target.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/host.h"
#include "platform/sdl/video_start.h"
#include "platform/sdl/window_mode.h"

namespace wm {

namespace {

/// SDL's drivers that draw nowhere a person can see.
bool IsInvisibleVideoDriver(const char* driver) {
  return driver && (strcasecmp(driver, "offscreen") == 0 || strcasecmp(driver, "dummy") == 0);
}

/// Whether SDL_VIDEODRIVER (the variable or the hint) names `driver`; it may
/// be a comma-separated list.
bool VideoDriverAsked(const char* driver) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (!asked || !driver) return false;
  const std::string_view list(asked), name(driver);
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    const std::string_view item = list.substr(start, end - start);
    if (item.size() == name.size() && strncasecmp(item.data(), name.data(), name.size()) == 0) return true;
    start = end + 1;
  }
  return false;
}

/// Whether OpenGL here is a rasteriser on the CPU. On Linux such a GL costs
/// several times what SDL's own software renderer costs for this game, and
/// a quarter of a second just to start, so the window does without it.
bool GlIsOnTheCpu(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const char* name = getString ? reinterpret_cast<const char*>(getString(0x1F01 /* GL_RENDERER */)) : nullptr;
  if (!name) return false;
  const std::string_view n(name);
  return n.find("llvmpipe") != n.npos || n.find("softpipe") != n.npos || n.find("Software Rasterizer") != n.npos ||
         n.find("SWR") != n.npos;
}

/// On Linux desktops, a GPU shows as a DRM render node or an NVIDIA device;
/// without one, OpenGL can only be a CPU rasteriser and is not worth starting.
bool NoGpuOnThisLinux() {
#if defined(__linux__) && !defined(__ANDROID__)
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0)) return false;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0) return false;
  return !std::filesystem::exists("/dev/nvidia0", ec);
#else
  return false;
#endif
}

}  // namespace

bool RenderTarget::Open(const BackendOptions& o) {
  PrepareVideoStart(o.appId);
  if (o.headless) {
    // Off-screen drawing needs no video driver, and looking for one makes
    // the display libraries talk on stderr (Wayland's XDG_RUNTIME_DIR line).
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) eventsInit = true;
  } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    videoInit = true;
    // Without a display SDL falls back on a driver that shows nothing: the
    // game would run unseen, for ever. Only a run that asked for one gets it.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsInvisibleVideoDriver(driver) && !VideoDriverAsked(driver)) {
      std::fprintf(stderr, "wardmatch: cannot open a window: no display\n");
      Close();
      return false;
    }
  } else {
    std::fprintf(stderr, "wardmatch: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  if (TTF_Init() == 0) ttfInit = true;
  else std::fprintf(stderr, "wardmatch: no text rendering (%s)\n", TTF_GetError());

  int w = o.width, h = o.height;
  // A kept place only where it stands on a display connected now, at a size that fits it.
  const std::optional<WindowPlace> place =
      o.place && !o.headless && videoInit ? UsablePlace(*o.place, ConnectedDisplays()) : std::nullopt;
  if (place) {
    w = place->rect.w;
    h = place->rect.h;
  } else if (w <= 0 || h <= 0) {
    w = 720;
    h = 1280;
    SDL_Rect usable;
    if (!o.headless && videoInit && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
      // Leave room for the title bar; a window taller than the screen would
      // hide the bottom of the board.
      if (usable.w < 720 || usable.h < 1280 + 40) {
        w = 540;
        h = 960;
        if (usable.h > 0 && usable.h < 960 + 40) {
          h = std::max(320, usable.h - 40);
          w = h * 9 / 16;
        }
      }
    }
  }

  if (o.headless) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
      std::fprintf(stderr, "wardmatch: cannot make an off-screen target (%s)\n", SDL_GetError());
      Close();
      return false;
    }
    renderer = SDL_CreateSoftwareRenderer(surface);
  } else {
    // Fullscreen comes after, through the backend's toggle, which checks it was granted.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const int x = place ? place->rect.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = place ? place->rect.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    window = SDL_CreateWindow(o.title.c_str(), x, y, w, h, flags);
    if (!window) {
      std::fprintf(stderr, "wardmatch: cannot open a window (%s)\n", SDL_GetError());
      Close();
      return false;
    }
    SDL_SetWindowMinimumSize(window, kMinWindowW, kMinWindowH);
    // The desktop icon's picture, for title bars and task switchers, comes
    // after the first frame: rasterising it takes a millisecond or two. A
    // page has none (the tab shows the page's).
    if (HostShowsWindowIcon()) iconPath = o.assetsDir + "/art/icon.svg";
    // Without a GPU, OpenGL is a rasteriser on the CPU that repaints the
    // whole window every frame; SDL's software renderer writing straight into
    // the window's pixels can repaint only what moved. SDL_RENDER_DRIVER, when
    // set, decides instead.
    const bool driverChosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (driverChosen || !NoGpuOnThisLinux()) {
      const Uint32 rflags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
      renderer = SDL_CreateRenderer(window, -1, rflags);
      if (renderer && !driverChosen && GlIsOnTheCpu(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
      }
    }
    if (!renderer) {
      // Else SDL would hand the window's pixels to OpenGL as a texture each frame.
      if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    SDL_RendererInfo info{};
    // The software renderer draws into the window surface, which keeps its pixels between frames.
    retainedWindow = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
                     std::strcmp(info.name, "software") == 0;
  }
  retained = o.headless ? o.partialRedraw : retainedWindow;
  softwareRenderer = o.headless || retainedWindow;
  if (!renderer) {
    std::fprintf(stderr, "wardmatch: cannot draw (%s)\n", SDL_GetError());
    Close();
    return false;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  return true;
}

void RenderTarget::CloseRenderer() {
  if (renderer) SDL_DestroyRenderer(renderer);
  renderer = nullptr;
}

void RenderTarget::Close() {
  CloseRenderer();
  if (surface) SDL_FreeSurface(surface);
  surface = nullptr;
  if (window) SDL_DestroyWindow(window);
  window = nullptr;
  iconPath.clear();
  retained = retainedWindow = softwareRenderer = false;
  if (ttfInit) TTF_Quit();
  ttfInit = false;
  if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (eventsInit) SDL_QuitSubSystem(SDL_INIT_EVENTS);
  videoInit = eventsInit = false;
  // SDL keeps a D-Bus connection and other globals until SDL_Quit; when no
  // part of SDL is in use any more (the audio may still be), let it all go.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void RenderTarget::OutputSize(int& w, int& h) const {
  w = h = 0;
  if (surface) {
    w = surface->w;
    h = surface->h;
  } else if (renderer) {
    SDL_GetRendererOutputSize(renderer, &w, &h);
  }
}

void RenderTarget::Present(const std::vector<SDL_Rect>& repainted, bool nothing) {
  if (retainedWindow) {
    // Hand the window only the pixels that changed.
    SDL_RenderFlush(renderer);
    if (repainted.empty() && !nothing) SDL_UpdateWindowSurface(window);
    else if (!repainted.empty())
      SDL_UpdateWindowSurfaceRects(window, repainted.data(), static_cast<int>(repainted.size()));
  } else {
    SDL_RenderPresent(renderer);
  }
  if (!iconPath.empty()) SetIcon();
}

void RenderTarget::SetIcon() {
  if (SDL_RWops* rw = SDL_RWFromFile(iconPath.c_str(), "rb")) {
    if (SDL_Surface* icon = IMG_LoadSizedSVG_RW(rw, 128, 128)) {
      SDL_SetWindowIcon(window, icon);
      SDL_FreeSurface(icon);
    }
    SDL_RWclose(rw);
  }
  iconPath.clear();
}


}  // namespace wm
