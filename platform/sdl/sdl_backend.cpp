#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/atlas_service.h"
#include "platform/audio_service.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/hash.h"
#include "platform/particle_emitter.h"
#include "platform/pointer_input.h"
#include "platform/scene_object.h"
#include "platform/sdl/draw_list.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/raster_file.h"
#include "platform/sdl/read_file.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/svg_size.h"
#include "platform/sdl/text_size.h"
#include "platform/sdl/viewport.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace wm {
namespace {

constexpr int kMaxRaster = 4096;  // largest side of a rasterised sprite
constexpr uint64_t kTextKeepFrames = 300;  // unused strings are dropped after this many draws

uint64_t TextKey(std::string_view s, int px, bool bold, int align) {
  uint64_t x = Fnv1a(s);
  x ^= static_cast<uint64_t>(px) * 0x9e3779b97f4a7c15ull;
  x = Fnv1aByte(x, bold ? 0x51 : 0x17);
  return Fnv1aByte(x, static_cast<uint8_t>(align + 3));
}

void HashAffine(Hasher& h, const Affine& m) {
  h.F(m.a);
  h.F(m.b);
  h.F(m.c);
  h.F(m.d);
  h.F(m.tx);
  h.F(m.ty);
}

SDL_Rect ToSdl(const IRect& r) { return {r.x, r.y, r.w, r.h}; }
IRect FromSdl(const SDL_Rect& r) { return {r.x, r.y, r.w, r.h}; }

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

/// Nanoseconds on the monotonic clock, for durations.
uint64_t NowNs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

/// The wall clock in nanoseconds, for stamps a benchmark script compares
/// with its own clock.
uint64_t WallNs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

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

struct SdlBackend::Impl {
  // --- target -----------------------------------------------------------
  BackendOptions opt;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // off-screen target
  bool videoInit = false, eventsInit = false, ttfInit = false;
  bool open = false;
  Color clear{};

  // --- geometry ---------------------------------------------------------
  int pw = 0, ph = 0;        // output pixels
  float scale = 1;           // pixels per design unit
  float ox = 0, oy = 0;      // design area's top-left corner in pixels
  SDL_Rect designRect{};     // the letterboxed design area
  Affine screen;             // design (world) space to pixels
  SDL_Rect curClip{};        // the clip rectangle in force while walking

  // --- atlas --------------------------------------------------------------
  bool atlasValid = false;
  int atlasWidth = -1;       // pixel width the atlas was chosen for
  float atlasScaleV = 0;
  std::string atlasNameV;

  // --- sprites ------------------------------------------------------------
  struct SpriteTex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;          // texture size
    float natW = 0, natH = 0;  // natural size from the art
    bool flat = false;         // one plain rectangle: any size looks the same, so it never grows
    bool failed = false;
  };
  std::unordered_map<const Sprite*, SpriteTex> sprites;
  std::vector<char> fileBuf;
  const Sprite* particleDot = nullptr;

  // --- text ---------------------------------------------------------------
  struct FontFile {
    std::vector<char> data;
    std::string path;
  };
  FontFile regular, bold;
  bool fontsLoaded = false, fontsMissingWarned = false;
  std::unordered_map<int, TTF_Font*> fonts;  // key: px * 2 + bold
  struct TextTex {
    std::string text;
    int px = 0;
    bool bold = false;
    int align = 0;
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
  };
  std::unordered_map<uint64_t, TextTex> texts;
  uint64_t drawSerial = 0;

  // --- state ---------------------------------------------------------------
  Engine* lastEngine = nullptr;
  uint64_t lastHash = 0;
  bool dirty = true;
  bool drawnSincePresent = false;
  // Partial redraw: the last frame's draw list and the rectangles the last
  // Draw repainted (empty: all of it), which Present hands to the window.
  bool retained = false;
  bool softwareRenderer = false;  // SDL's own: whole-pixel copies, fitted textures
  bool rasterChanged = false;
  bool presentNothing = false;
  bool retainedWindow = false;  // SDL's software renderer straight into the window's pixels
  bool haveLastItems = false;
  std::vector<DrawItem> lastItems, newItems;
  std::vector<SDL_Rect> repainted;
  bool paused = false;
  bool quit = false;
  std::optional<Highlight> highlight;
  DrawStats stats;
  SDL_FingerID finger = 0;
  bool fingerDown = false;
  bool leavePending = false;

  // --- frame report (benchmarks) --------------------------------------------
  bool report = false;
  uint64_t lastReportNs = 0;
  long loops = 0;

  // ==========================================================================
  bool Open(const BackendOptions& o);
  void Close();
  void UpdateGeometry();
  void FlushSprites();
  void FlushTexts();
  void ChooseAtlas();

  SpriteTex* SpriteTexture(const Sprite* s, float pxW, float pxH, bool fit);
  bool Rasterise(const Sprite* s, SpriteTex& st, float rasterScale);
  void LoadFonts();
  TTF_Font* Font(int px, bool bold);
  TextTex* TextTexture(const std::string& text, int px, bool bold, int align);
  void EvictTexts();

  // The walk serves both NeedsRedraw (hash only) and Draw: one code path, so
  // the hash can never miss something that drawing uses.
  struct Walk {
    Hasher hash;
    bool draw = false;
    std::vector<DrawItem>* items = nullptr;  // when set, every drawn thing is listed here
    const SDL_Rect* damage = nullptr;        // when set, only this rectangle is painted
    SDL_Rect clip{};                         // where the scene lets things show
  };
  void AddItem(Walk& w, uint64_t key, const Affine& m, float l, float b, float r, float t);
  void WalkObject(Walk& w, const SceneObject& o, const Affine& parent, float parentAlpha, const SDL_Rect& clip);
  void DrawImage(Walk& w, const SceneObject& o, const Affine& m, const Image& img, const Button* btn, float alpha);
  void DrawText(Walk& w, const SceneObject& o, const Affine& m, const Text& t, float alpha);
  void DrawParticles(Walk& w, const Affine& m, const ParticleEmitter& pe, float alpha);
  void DrawHighlight(Walk& w);
  uint64_t Traverse(Engine& e, bool draw, std::vector<DrawItem>* list = nullptr, const SDL_Rect* damage = nullptr);

  void CopyQuad(SDL_Texture* tex, const Affine& m, float cx, float cy, float w, float h);

  // Copies of textures scaled once to a size they keep being drawn at. With
  // partial redraw they matter for looks, not only speed: SDL samples a
  // scaled copy differently when a clip cuts it, so a repainted rectangle
  // through a scaled picture would show its edges; an unscaled copy is cut
  // without a seam.
  struct Fitted {
    int w = 0, h = 0;
    int hits = 0;
    uint64_t lastUsed = 0;
    SDL_Texture* tex = nullptr;
  };
  std::unordered_map<SDL_Texture*, std::vector<Fitted>> fitted;
  SDL_Texture* FittedTexture(SDL_Texture* tex, int w, int h);

  // Turned copies, for the software renderer. SDL turns a picture pixel by
  // pixel on every draw, and a figure tilting its head or swinging its legs
  // turned a dozen layers a frame: more than all the rest of a busy frame.
  // Angles are held to whole degrees and each turned picture is kept, so an
  // animation that swings to and fro turns each of its angles once.
  struct Turned {
    int w = 0, h = 0;   // the unturned size on screen
    int degrees = 0;    // clockwise
    bool mirror = false;
    int bw = 0, bh = 0; // the turned picture's box
    uint64_t lastUsed = 0;
    SDL_Texture* tex = nullptr;
  };
  std::unordered_map<SDL_Texture*, std::vector<Turned>> turned;
  size_t turnedBytes = 0;
  const Turned* TurnedTexture(SDL_Texture* tex, int w, int h, int degrees, bool mirror);
  void DropTurned(std::vector<Turned>& list, size_t i);
  /// A new w x h texture holding `tex` as it is (no tint, no blending),
  /// turned clockwise by `degrees` into `dst` (nullptr: all of it); the
  /// renderer's target, clip and draw state are left as they were.
  SDL_Texture* CopyInto(SDL_Texture* tex, int w, int h, const SDL_FRect* dst, int degrees, bool mirror);
  void DropTexture(SDL_Texture* tex);

  Vec2 PixelToDesign(float px, float py) const {
    Viewport v;
    v.scale = scale;
    v.ox = ox;
    v.oy = oy;
    return v.PixelToDesign(px, py);
  }
  Vec2 WindowToDesign(float wx, float wy) const;
  void HandleEvent(Engine& e, const SDL_Event& ev);
  void SetPaused(Engine& e, bool p);
  void HandleKey(const SDL_KeyboardEvent& k);

  std::function<void()>* onBack = nullptr;
  std::function<void(KeyAction)>* onKey = nullptr;
  std::function<void(bool)>* onPause = nullptr;
};

// ============================================================================
// Opening and closing

bool SdlBackend::Impl::Open(const BackendOptions& o) {
  opt = o;
  report = std::getenv("WM_FRAME_REPORT") != nullptr;
  // Touches are handled as touches (TouchEnd reports the release before the
  // leave); SDL's emulated mouse events for them would double every gesture.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");

  // SDL 2 takes the window class (X11) and app id (Wayland) from these when
  // its video starts; a value the user set wins.
  if (!o.appId.empty()) {
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", o.appId.c_str(), 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", o.appId.c_str(), 0);
  }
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
  if (w <= 0 || h <= 0) {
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
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
      std::fprintf(stderr, "wardmatch: cannot open a window (%s)\n", SDL_GetError());
      Close();
      return false;
    }
    SDL_SetWindowMinimumSize(window, 180, 320);
    // The desktop icon's picture, for title bars and task switchers.
    if (SDL_RWops* rw = SDL_RWFromFile((o.assetsDir + "/art/icon.svg").c_str(), "rb")) {
      if (SDL_Surface* icon = IMG_LoadSizedSVG_RW(rw, 128, 128)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
      }
      SDL_RWclose(rw);
    }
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
  clear = o.clearColor ? *o.clearColor : (o.headless ? Color{0, 0, 0, 0} : Color{0.06f, 0.07f, 0.10f, 1});
  particleDot = SpriteNamed("particle_dot");
  open = true;
  dirty = true;
  UpdateGeometry();
  return true;
}

void SdlBackend::Impl::Close() {
  FlushSprites();
  FlushTexts();
  for (auto& [k, f] : fonts) TTF_CloseFont(f);
  fonts.clear();
  regular = {};
  bold = {};
  fontsLoaded = false;
  if (renderer) SDL_DestroyRenderer(renderer);
  renderer = nullptr;
  if (surface) SDL_FreeSurface(surface);
  surface = nullptr;
  if (window) SDL_DestroyWindow(window);
  window = nullptr;
  retained = retainedWindow = softwareRenderer = haveLastItems = false;
  lastItems.clear();
  repainted.clear();
  if (ttfInit) TTF_Quit();
  ttfInit = false;
  if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (eventsInit) SDL_QuitSubSystem(SDL_INIT_EVENTS);
  videoInit = eventsInit = false;
  // SDL keeps a D-Bus connection and other globals until SDL_Quit; when no
  // part of SDL is in use any more (the audio may still be), let it all go.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  open = false;
  atlasValid = false;
  atlasWidth = -1;
  lastEngine = nullptr;
  pw = ph = 0;
}

void SdlBackend::Impl::UpdateGeometry() {
  int w = 0, h = 0;
  if (surface) {
    w = surface->w;
    h = surface->h;
  } else if (renderer) {
    SDL_GetRendererOutputSize(renderer, &w, &h);
  }
  if (w == pw && h == ph) return;
  pw = w;
  ph = h;
  const Viewport v = Viewport::Fit(w, h);
  scale = v.scale;
  ox = v.ox;
  oy = v.oy;
  designRect = ToSdl(v.designRect);
  screen = v.screen;
  if (w != atlasWidth) atlasValid = false;
  dirty = true;
}

void SdlBackend::Impl::FlushSprites() {
  for (auto& [s, st] : sprites)
    if (st.tex) DropTexture(st.tex);
  sprites.clear();
}

void SdlBackend::Impl::FlushTexts() {
  for (auto& [k, t] : texts)
    if (t.tex) DropTexture(t.tex);
  texts.clear();
}

// ============================================================================
// Atlas and sprites

void SdlBackend::Impl::ChooseAtlas() {
  atlasValid = true;
  atlasWidth = pw;
  ++stats.atlasRequests;
  if (lastEngine) lastEngine->screenWidthPixels = pw;
  float newScale;
  std::string newName;
  if (const SpriteAtlas* a = AtlasService::Instance().Request("sprites"); a && a->scale > 0) {
    newScale = a->scale;
    newName = a->name;
  } else {
    // Nobody in the scene answers: take the atlas the game would pick for
    // this width, N x 2/3 for widths up to 480 x N.
    const int n = std::clamp((pw + 479) / 480, 1, 4);
    newScale = static_cast<float>(n) * 2.0f / 3.0f;
    newName = "atlas" + std::to_string(n) + "x";
  }
  if (newScale != atlasScaleV) FlushSprites();
  atlasScaleV = newScale;
  atlasNameV = std::move(newName);
}

/// The raster of `s` kept in the cache, as a surface over `pixels`, or null.
/// A file that is there but not exactly as we write it is removed, so it is
/// made afresh. Rasterising the big backgrounds takes longer than anything
/// else before the first frame; reading them back takes a few milliseconds.
static SDL_Surface* LoadCachedRaster(const std::string& path, RasterPixels& pixels, bool& wasBad) {
  wasBad = false;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return nullptr;
  if (!ReadRasterFile(path, pixels)) {
    wasBad = true;
    std::filesystem::remove(path, ec);
    return nullptr;
  }
  return SDL_CreateRGBSurfaceWithFormatFrom(pixels.rgba.data(), pixels.width, pixels.height, 32, pixels.width * 4,
                                            SDL_PIXELFORMAT_RGBA32);
}

static void SaveCachedRaster(const std::string& path, SDL_Surface* surf) {
  SDL_Surface* rgba = surf->format->format == SDL_PIXELFORMAT_RGBA32
                          ? surf
                          : SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return;
  if (SDL_LockSurface(rgba) == 0) {
    WriteRasterFile(path, rgba->w, rgba->h, static_cast<const uint8_t*>(rgba->pixels), static_cast<size_t>(rgba->pitch));
    SDL_UnlockSurface(rgba);
  }
  if (rgba != surf) SDL_FreeSurface(rgba);
}

bool SdlBackend::Impl::Rasterise(const Sprite* s, SpriteTex& st, float rasterScale) {
  const std::string path = opt.assetsDir + "/art/" + s->name + ".svg";
  if (fileBuf.empty() && (!ReadAssetFile(path, fileBuf) || fileBuf.empty())) {
    std::fprintf(stderr, "wardmatch: sprite \"%s\" has no art at %s\n", s->name.c_str(), path.c_str());
    return false;
  }
  const int w = std::clamp(static_cast<int>(std::ceil(st.natW * rasterScale)), 1, kMaxRaster);
  const std::string cached = opt.rasterCacheDir.empty()
                                 ? std::string()
                                 : opt.rasterCacheDir + "/" +
                                       RasterFileName(s->name, w, std::string_view(fileBuf.data(), fileBuf.size()));
  const uint64_t started = NowNs();
  RasterPixels cachedPixels;  // the cached surface's memory, until the texture has it
  bool cacheWasBad = false;
  SDL_Surface* surf = cached.empty() ? nullptr : LoadCachedRaster(cached, cachedPixels, cacheWasBad);
  const bool fromCache = surf != nullptr;
  if (!surf) {
    SDL_RWops* rw = SDL_RWFromConstMem(fileBuf.data(), static_cast<int>(fileBuf.size()));
    surf = rw ? IMG_LoadSizedSVG_RW(rw, w, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
  }
  fileBuf.clear();
  // Only art that is slow to rasterise is worth the disk; a damaged file is
  // replaced whatever the time, it was once worth keeping.
  if (surf && !fromCache && !cached.empty() && (cacheWasBad || NowNs() - started >= opt.rasterCacheAfterNs))
    SaveCachedRaster(cached, surf);
  if (!surf) {
    std::fprintf(stderr, "wardmatch: cannot rasterise %s (%s)\n", path.c_str(), IMG_GetError());
    return false;
  }
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, surf);
  const int tw = surf->w, th = surf->h;
  SDL_FreeSurface(surf);
  if (!tex) {
    std::fprintf(stderr, "wardmatch: no texture for %s (%s)\n", path.c_str(), SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  if (st.tex) {
    DropTexture(st.tex);
    rasterChanged = true;  // sharper art for something already on screen
  }
  st.tex = tex;
  st.w = tw;
  st.h = th;
  ++stats.spritesRasterised;
  return true;
}

/// The sprite's texture, rasterised on first use at the atlas scale, or
/// larger when the object is drawn bigger on screen than the atlas provides
/// for. `pxW` x `pxH` is the rectangle it fills on screen in pixels; `fit`
/// tells whether the picture keeps its aspect inside it (then the smaller
/// ratio decides) or is stretched to it (the larger one).
SdlBackend::Impl::SpriteTex* SdlBackend::Impl::SpriteTexture(const Sprite* s, float pxW, float pxH, bool fit) {
  if (!atlasValid) ChooseAtlas();
  auto [it, fresh] = sprites.try_emplace(s);
  SpriteTex& st = it->second;
  if (st.failed) return nullptr;
  if (fresh) {
    // Content refuses such names at load; one made in code is no path either.
    if (const char* fault = SpriteNameFault(s->name)) {
      std::fprintf(stderr, "wardmatch: sprite has no art: its name %s\n", fault);
      st.failed = true;
      return nullptr;
    }
    // The art's own size is the truth about its aspect; the sprite table's
    // numbers only stand in when the file does not say.
    const std::string path = opt.assetsDir + "/art/" + s->name + ".svg";
    fileBuf.clear();
    if (!ReadAssetFile(path, fileBuf) || fileBuf.empty()) {
      std::fprintf(stderr, "wardmatch: sprite \"%s\" has no art at %s\n", s->name.c_str(), path.c_str());
      fileBuf.clear();
      st.failed = true;
      return nullptr;
    }
    st.flat = IsFlatArt(std::string_view(fileBuf.data(), fileBuf.size()));
    if (!SvgNaturalSize(std::string_view(fileBuf.data(), fileBuf.size()), st.natW, st.natH)) {
      st.natW = s->width > 0 ? s->width : 100;
      st.natH = s->height > 0 ? s->height : 100;
    }
  }
  const float rx = pxW / st.natW, ry = pxH / st.natH;
  const float need = st.flat ? 0.0f : fit ? std::min(rx, ry) : std::max(rx, ry);
  if (fresh) {
    if (!Rasterise(s, st, std::max(atlasScaleV, need))) {
      st.failed = true;
      return nullptr;
    }
    return &st;
  }
  // Grow only past a margin, so a throbbing tile does not rasterise every frame.
  const float have = static_cast<float>(st.w) / st.natW;
  if (need > have * 1.25f && st.w < kMaxRaster) {
    fileBuf.clear();
    Rasterise(s, st, need * 1.1f);
  }
  return &st;
}

// ============================================================================
// Text

void SdlBackend::Impl::LoadFonts() {
  fontsLoaded = true;
  const FontPaths paths = FindFonts(opt.assetsDir);
  if (!paths.regular.empty() && ReadAssetFile(paths.regular, regular.data)) regular.path = paths.regular;
  if (!paths.bold.empty() && ReadAssetFile(paths.bold, bold.data)) bold.path = paths.bold;
}

TTF_Font* SdlBackend::Impl::Font(int px, bool wantBold) {
  if (!ttfInit) return nullptr;
  if (!fontsLoaded) LoadFonts();
  const int key = px * 2 + (wantBold ? 1 : 0);
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  FontFile* file = wantBold ? &bold : &regular;
  bool synthBold = false;
  if (file->data.empty()) {
    file = wantBold ? &regular : &bold;
    synthBold = wantBold;
  }
  TTF_Font* f = nullptr;
  if (!file->data.empty()) {
    SDL_RWops* rw = SDL_RWFromConstMem(file->data.data(), static_cast<int>(file->data.size()));
    f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (f && synthBold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  }
  if (!f && !fontsMissingWarned) {
    fontsMissingWarned = true;
    std::fprintf(stderr, "wardmatch: no font found; texts are not drawn\n");
  }
  fonts[key] = f;
  return f;
}

SdlBackend::Impl::TextTex* SdlBackend::Impl::TextTexture(const std::string& text, int px, bool wantBold, int align) {
  const bool multiline = text.find('\n') != std::string::npos;
  if (!multiline) align = 0;  // alignment only matters between the lines of one texture
  const uint64_t key = TextKey(text, px, wantBold, align);
  auto it = texts.find(key);
  if (it != texts.end() && it->second.px == px && it->second.bold == wantBold && it->second.align == align &&
      it->second.text == text) {
    it->second.lastUsed = drawSerial;
    return it->second.tex ? &it->second : nullptr;
  }
  TTF_Font* font = Font(px, wantBold);
  if (!font) return nullptr;
  SDL_Surface* surf;
  const SDL_Color white{255, 255, 255, 255};
  if (multiline) {
    TTF_SetFontWrappedAlign(font, align == 1 ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == 3 ? TTF_WRAPPED_ALIGN_RIGHT
                                               : TTF_WRAPPED_ALIGN_CENTER);
    surf = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0);
  } else {
    surf = TTF_RenderUTF8_Blended(font, text.c_str(), white);
  }
  TextTex& t = texts[key];
  if (t.tex) DropTexture(t.tex);
  t = TextTex{};
  t.text = text;
  t.px = px;
  t.bold = wantBold;
  t.align = align;
  t.lastUsed = drawSerial;
  if (!surf) return nullptr;  // nothing visible (only spaces) — remembered as such
  // Rendered white and tinted when drawn: a colour animation reuses the texture.
  t.tex = SDL_CreateTextureFromSurface(renderer, surf);
  t.w = surf->w;
  t.h = surf->h;
  SDL_FreeSurface(surf);
  if (!t.tex) return nullptr;
  SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
  ++stats.textsRendered;
  return &t;
}

void SdlBackend::Impl::EvictTexts() {
  if (drawSerial % 60 != 0) return;
  for (auto it = texts.begin(); it != texts.end();) {
    if (drawSerial - it->second.lastUsed > kTextKeepFrames) {
      if (it->second.tex) DropTexture(it->second.tex);
      it = texts.erase(it);
    } else {
      ++it;
    }
  }
}

// ============================================================================
// The walk

void SdlBackend::Impl::DropTexture(SDL_Texture* tex) {
  if (auto it = fitted.find(tex); it != fitted.end()) {
    for (Fitted& f : it->second)
      if (f.tex) SDL_DestroyTexture(f.tex);
    fitted.erase(it);
  }
  if (auto it = turned.find(tex); it != turned.end()) {
    while (!it->second.empty()) DropTurned(it->second, it->second.size() - 1);
    turned.erase(it);
  }
  SDL_DestroyTexture(tex);
}

void SdlBackend::Impl::DropTurned(std::vector<Turned>& list, size_t i) {
  turnedBytes -= static_cast<size_t>(list[i].bw) * static_cast<size_t>(list[i].bh) * 4;
  if (list[i].tex) SDL_DestroyTexture(list[i].tex);
  list.erase(list.begin() + static_cast<long>(i));
}

SDL_Texture* SdlBackend::Impl::CopyInto(SDL_Texture* tex, int w, int h, const SDL_FRect* dst, int degrees,
                                        bool mirror) {
  SDL_Texture* out = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!out) return nullptr;
  SDL_Texture* before = SDL_GetRenderTarget(renderer);
  SDL_Rect clip;
  SDL_RenderGetClipRect(renderer, &clip);
  const bool clipped = SDL_RenderIsClipEnabled(renderer);
  Uint8 cr, cg, cb, ca, dr, dg, db, da;
  SDL_GetTextureColorMod(tex, &cr, &cg, &cb);
  SDL_GetTextureAlphaMod(tex, &ca);
  SDL_BlendMode drawMode;
  SDL_GetRenderDrawBlendMode(renderer, &drawMode);
  SDL_GetRenderDrawColor(renderer, &dr, &dg, &db, &da);
  SDL_SetRenderTarget(renderer, out);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  SDL_RenderClear(renderer);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);  // the pixels as they are, alpha included
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  if (degrees == 0 && !mirror) SDL_RenderCopyF(renderer, tex, nullptr, dst);
  else SDL_RenderCopyExF(renderer, tex, nullptr, dst, degrees, nullptr, mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(tex, cr, cg, cb);
  SDL_SetTextureAlphaMod(tex, ca);
  SDL_SetRenderTarget(renderer, before);
  SDL_SetRenderDrawBlendMode(renderer, drawMode);
  SDL_SetRenderDrawColor(renderer, dr, dg, db, da);
  SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
  SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
  return out;
}

const SdlBackend::Impl::Turned* SdlBackend::Impl::TurnedTexture(SDL_Texture* tex, int w, int h, int degrees,
                                                                bool mirror) {
  // Enough for the figures on screen to keep the angles of their clips; past
  // it the least recently drawn go.
  constexpr size_t kBudgetBytes = 12u << 20;
  std::vector<Turned>& list = turned[tex];
  for (Turned& t : list)
    if (t.w == w && t.h == h && t.degrees == degrees && t.mirror == mirror) {
      t.lastUsed = drawSerial;
      return &t;
    }
  const double r = degrees * std::numbers::pi / 180.0;
  const double cs = std::abs(std::cos(r)), sn = std::abs(std::sin(r));
  // One pixel of room on each side for the smoothed edge.
  const int bw = static_cast<int>(std::ceil(w * cs + h * sn)) + 2;
  const int bh = static_cast<int>(std::ceil(w * sn + h * cs)) + 2;
  const size_t bytes = static_cast<size_t>(bw) * static_cast<size_t>(bh) * 4;
  // Over budget: the least recently drawn go first, from any picture.
  while (turnedBytes + bytes > kBudgetBytes && turnedBytes > 0) {
    std::vector<Turned>* oldestList = nullptr;
    size_t oldest = 0;
    for (auto& [t, l] : turned)
      for (size_t i = 0; i < l.size(); ++i)
        if (!oldestList || l[i].lastUsed < (*oldestList)[oldest].lastUsed) {
          oldestList = &l;
          oldest = i;
        }
    if (!oldestList || (oldestList == &list && oldestList->empty())) break;
    DropTurned(*oldestList, oldest);
  }
  const SDL_FRect dst{(bw - w) / 2.0f, (bh - h) / 2.0f, static_cast<float>(w), static_cast<float>(h)};
  SDL_Texture* out = CopyInto(tex, bw, bh, &dst, degrees, mirror);
  if (!out) return nullptr;
  turnedBytes += bytes;
  list.push_back({w, h, degrees, mirror, bw, bh, drawSerial, out});
  return &list.back();
}

SDL_Texture* SdlBackend::Impl::FittedTexture(SDL_Texture* tex, int w, int h) {
  constexpr size_t kSizesPerTexture = 6;
  std::vector<Fitted>& list = fitted[tex];
  auto it = std::find_if(list.begin(), list.end(), [&](const Fitted& f) { return f.w == w && f.h == h; });
  if (it == list.end()) {
    // A size seen once may be a step of an animation: wait for it to come again.
    if (list.size() >= kSizesPerTexture) {
      auto old = std::min_element(list.begin(), list.end(),
                                  [](const Fitted& a, const Fitted& b) { return a.lastUsed < b.lastUsed; });
      if (old->tex) SDL_DestroyTexture(old->tex);
      list.erase(old);
    }
    list.push_back({w, h, 1, drawSerial, nullptr});
    return nullptr;
  }
  it->lastUsed = drawSerial;
  if (it->tex || ++it->hits < 2) return it->tex;
  SDL_Texture* out = CopyInto(tex, w, h, nullptr, 0, false);
  if (!out) return nullptr;
  it->tex = out;
  return out;
}

void SdlBackend::Impl::CopyQuad(SDL_Texture* tex, const Affine& m, float cx, float cy, float w, float h) {
  const Vec2 c = m.Apply(cx, cy);
  const float W = w * m.xLen(), H = h * m.yLen();
  SDL_FRect dst{c.x - W / 2, c.y - H / 2, W, H};
  const double angle = m.Angle();
  const bool mirror = m.Mirrored();
  // A turned quad reaches out to the circle around its centre.
  const float reach = angle == 0 ? 0.0f : std::hypot(W, H) / 2;
  const float bx0 = angle == 0 ? dst.x : c.x - reach, by0 = angle == 0 ? dst.y : c.y - reach;
  const float bx1 = angle == 0 ? dst.x + dst.w : c.x + reach, by1 = angle == 0 ? dst.y + dst.h : c.y + reach;
  const float x0 = std::max(bx0, static_cast<float>(curClip.x)), y0 = std::max(by0, static_cast<float>(curClip.y));
  const float x1 = std::min(bx1, static_cast<float>(curClip.x + curClip.w));
  const float y1 = std::min(by1, static_cast<float>(curClip.y + curClip.h));
  if (x1 <= x0 || y1 <= y0) return;  // wholly clipped: not worth a call (a turned copy is dear in software)
  if (angle == 0) stats.pixelsFilled += static_cast<double>(x1 - x0) * (y1 - y0);
  else stats.pixelsFilled += static_cast<double>(W) * H;  // turned: the quad's own area
  if (softwareRenderer && angle == 0 && !mirror) {
    // Whole pixels and, where the size holds still, no scaling (see Fitted).
    const int iw = static_cast<int>(std::lround(W)), ih = static_cast<int>(std::lround(H));
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    SDL_Texture* use = tex;
    if ((iw != tw || ih != th) && iw > 0 && ih > 0) {
      if (SDL_Texture* f = FittedTexture(tex, iw, ih)) {
        Uint8 r, g, b, a;
        SDL_GetTextureColorMod(tex, &r, &g, &b);
        SDL_GetTextureAlphaMod(tex, &a);
        SDL_SetTextureColorMod(f, r, g, b);
        SDL_SetTextureAlphaMod(f, a);
        use = f;
      }
    }
    const SDL_Rect idst{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), iw, ih};
    SDL_RenderCopy(renderer, use, nullptr, &idst);
  } else if (softwareRenderer && angle != 0) {
    const int iw = static_cast<int>(std::lround(W)), ih = static_cast<int>(std::lround(H));
    const int degrees = static_cast<int>(std::lround(angle));
    const Turned* t = iw > 0 && ih > 0 ? TurnedTexture(tex, iw, ih, degrees, mirror) : nullptr;
    if (!t) return;
    Uint8 r, g, b, a;
    SDL_GetTextureColorMod(tex, &r, &g, &b);
    SDL_GetTextureAlphaMod(tex, &a);
    SDL_SetTextureColorMod(t->tex, r, g, b);
    SDL_SetTextureAlphaMod(t->tex, a);
    const SDL_Rect idst{static_cast<int>(std::lround(c.x - t->bw / 2.0f)), static_cast<int>(std::lround(c.y - t->bh / 2.0f)),
                        t->bw, t->bh};
    SDL_RenderCopy(renderer, t->tex, nullptr, &idst);
  } else if (angle == 0 && !mirror) SDL_RenderCopyF(renderer, tex, nullptr, &dst);
  else SDL_RenderCopyExF(renderer, tex, nullptr, &dst, angle, nullptr, mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  ++stats.drawCalls;
}

void SdlBackend::Impl::AddItem(Walk& w, uint64_t key, const Affine& m, float l, float b, float r, float t) {
  if (!w.items) return;
  DrawItem item;
  if (MakeDrawItem(key, m, l, b, r, t, FromSdl(w.clip), item)) w.items->push_back(item);
}

void SdlBackend::Impl::DrawImage(Walk& w, const SceneObject& o, const Affine& m, const Image& img, const Button* btn,
                                 float alpha) {
  const Sprite* sprite = btn ? btn->DisplaySprite(img.sprite) : img.sprite;
  if (!sprite) return;
  const float a = img.color.a * alpha;
  if (a <= 0.001f) return;
  const SceneObject::Bounds b = o.LocalBounds();
  float rw = b.right - b.left, rh = b.top - b.bottom;
  Hasher ih;
  ih.Word(1);
  HashAffine(ih, m);
  ih.Ptr(sprite);
  ih.F(img.color.r);
  ih.F(img.color.g);
  ih.F(img.color.b);
  ih.F(a);
  ih.F(b.left);
  ih.F(b.bottom);
  ih.F(rw);
  ih.F(rh);
  ih.Word(img.preserveAspect);
  w.hash.Word(ih.h);
  if (rw == 0 || rh == 0) return;
  AddItem(w, ih.h, m, b.left, b.bottom, b.right, b.top);  // the art keeps inside its rect
  if (!w.draw) return;
  const float xl = m.xLen(), yl = m.yLen();
  SpriteTex* st = SpriteTexture(sprite, std::abs(rw) * xl, std::abs(rh) * yl, img.preserveAspect);
  if (!st) return;
  if (img.preserveAspect && st->w > 0 && st->h > 0) {
    const float aspect = static_cast<float>(st->w) / static_cast<float>(st->h);
    if (std::abs(rw) / std::abs(rh) > aspect) rw = std::copysign(std::abs(rh) * aspect, rw);
    else rh = std::copysign(std::abs(rw) / aspect, rh);
  }
  SDL_SetTextureColorMod(st->tex, ToByte(img.color.r), ToByte(img.color.g), ToByte(img.color.b));
  SDL_SetTextureAlphaMod(st->tex, ToByte(a));
  CopyQuad(st->tex, m, (b.left + b.right) / 2, (b.bottom + b.top) / 2, rw, rh);
}

void SdlBackend::Impl::DrawText(Walk& w, const SceneObject& o, const Affine& m, const Text& t, float alpha) {
  if (t.text.empty()) return;
  const float a = t.color.a * alpha;
  if (a <= 0.001f) return;
  const SceneObject::Bounds b = o.LocalBounds();
  Hasher ih;
  ih.Word(2);
  HashAffine(ih, m);
  ih.Bytes(t.text);
  ih.F(t.fontSize);
  ih.Word(t.bold);
  ih.Word(static_cast<uint64_t>(t.align));
  ih.F(t.color.r);
  ih.F(t.color.g);
  ih.F(t.color.b);
  ih.F(a);
  ih.F(b.left);
  ih.F(b.bottom);
  ih.F(b.right);
  ih.F(b.top);
  w.hash.Word(ih.h);
  // The text's own extent is known only from its texture, so a walk that
  // lists what it draws lays the text out even when it does not draw.
  if (!w.draw && !w.items) return;
  const float xl = m.xLen(), yl = m.yLen();
  if (xl <= 0 || yl <= 0 || t.fontSize <= 0) return;
  const int align = t.align == Text::Align::Left ? 1 : t.align == Text::Align::Right ? 3 : 2;
  float px = t.fontSize * yl;  // wanted pixel size
  int qpx = QuantiseTextPx(px);
  TextTex* tt = TextTexture(t.text, qpx, t.bold, align);
  if (!tt) return;
  const float rectW = b.right - b.left;
  // Width in local units at the wanted size.
  float tw = static_cast<float>(tt->w) * (px / static_cast<float>(qpx)) / xl;
  if (rectW > 0 && tw > rectW) {
    // Too wide: render again at the size that fits, for crisp small text.
    px *= rectW / tw;
    qpx = QuantiseTextPx(px);
    tt = TextTexture(t.text, qpx, t.bold, align);
    if (!tt) return;
  }
  float k = px / static_cast<float>(qpx);
  tw = static_cast<float>(tt->w) * k / xl;
  if (rectW > 0 && tw > rectW) {  // hinting can still leave it a pixel wide
    k *= rectW / tw;
    tw = rectW;
  }
  const float th = static_cast<float>(tt->h) * k / yl;
  float cx = (b.left + b.right) / 2;
  if (t.align == Text::Align::Left) cx = b.left + tw / 2;
  else if (t.align == Text::Align::Right) cx = b.right - tw / 2;
  const float cy = (b.bottom + b.top) / 2;
  AddItem(w, ih.h, m, cx - tw / 2, cy - th / 2, cx + tw / 2, cy + th / 2);
  if (!w.draw) return;
  SDL_SetTextureColorMod(tt->tex, ToByte(t.color.r), ToByte(t.color.g), ToByte(t.color.b));
  SDL_SetTextureAlphaMod(tt->tex, ToByte(a));
  CopyQuad(tt->tex, m, cx, cy, tw, th);
}

void SdlBackend::Impl::DrawParticles(Walk& w, const Affine& m, const ParticleEmitter& pe, float alpha) {
  const auto& ps = pe.particles();
  if (ps.empty()) return;
  w.hash.Word(3);
  HashAffine(w.hash, m);
  w.hash.F(pe.size);
  for (const auto& p : ps) {
    w.hash.F(p.pos.x);
    w.hash.F(p.pos.y);
    w.hash.F(p.age);
  }
  if (w.items) {
    const float half = pe.size / 2;
    for (const auto& p : ps) {
      Hasher ph;
      ph.Word(3);
      HashAffine(ph, m);
      ph.F(pe.size);
      ph.F(p.pos.x);
      ph.F(p.pos.y);
      ph.F(p.age);
      ph.F(p.life);
      ph.F(p.color.r);
      ph.F(p.color.g);
      ph.F(p.color.b);
      ph.F(p.color.a * alpha);
      AddItem(w, ph.h, m, p.pos.x - half, p.pos.y - half, p.pos.x + half, p.pos.y + half);
    }
  }
  if (!w.draw) return;
  const float xl = m.xLen(), yl = m.yLen();
  SpriteTex* st = SpriteTexture(particleDot, pe.size * xl, pe.size * yl, true);
  if (!st) return;
  for (const auto& p : ps) {
    const float fade = p.life > 0 ? std::clamp(1.0f - p.age / p.life, 0.0f, 1.0f) : 0.0f;
    const float a = p.color.a * fade * alpha;
    if (a <= 0.001f) continue;
    SDL_SetTextureColorMod(st->tex, ToByte(p.color.r), ToByte(p.color.g), ToByte(p.color.b));
    SDL_SetTextureAlphaMod(st->tex, ToByte(a));
    CopyQuad(st->tex, m, p.pos.x, p.pos.y, pe.size, pe.size);
  }
}

void SdlBackend::Impl::WalkObject(Walk& w, const SceneObject& o, const Affine& parent, float parentAlpha,
                                  const SDL_Rect& clip) {
  if (!o.activeSelf() || o.destroyed()) return;
  const Image* img = nullptr;
  const Button* btn = nullptr;
  const Text* txt = nullptr;
  const ParticleEmitter* pe = nullptr;
  const FadeGroup* fade = nullptr;
  const RectClip* rclip = nullptr;
  bool fadeSeen = false;
  for (size_t i = 0, n = o.componentCount(); i < n; ++i) {
    const Component* c = o.component(i);
    if (c->IsDestroyed()) continue;
    if (!img && (img = dynamic_cast<const Image*>(c))) continue;
    if (!txt && (txt = dynamic_cast<const Text*>(c))) continue;
    if (!btn && (btn = dynamic_cast<const Button*>(c))) continue;
    if (!pe && (pe = dynamic_cast<const ParticleEmitter*>(c))) continue;
    if (!fadeSeen) {
      // Like EffectiveAlpha: the first fade group on the object counts.
      if ((fade = dynamic_cast<const FadeGroup*>(c))) {
        fadeSeen = true;
        continue;
      }
    }
    if (!rclip) rclip = dynamic_cast<const RectClip*>(c);
  }
  float alpha = parentAlpha;
  if (fade && fade->enabled()) alpha *= fade->alpha;
  if (alpha <= 0.001f) return;  // nothing of it or below it can show
  ++stats.objectsVisited;
  const Affine m = parent.Then({o.localPosition.x, o.localPosition.y}, {o.localScale.x, o.localScale.y}, o.localRotation);
  if (o.hasRect) {
    if (img && img->enabled()) DrawImage(w, o, m, *img, btn, alpha);
    if (txt && txt->enabled()) DrawText(w, o, m, *txt, alpha);
  }
  if (pe) DrawParticles(w, m, *pe, alpha);
  if (o.childCount() == 0) return;

  // `clip` is where the scene lets things show; what is drawn this pass is
  // that cut down to the rectangle being repainted (curClip).
  SDL_Rect childClip = clip;
  if (rclip && rclip->enabled() && o.hasRect) {
    const SceneObject::Bounds b = o.LocalBounds();
    const FRect f = m.Bounds(b.left, b.bottom, b.right, b.top);
    const float x0 = f.x, y0 = f.y, x1 = f.x + f.w, y1 = f.y + f.h;
    const SDL_Rect own{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
                       static_cast<int>(std::lround(x1) - std::lround(x0)),
                       static_cast<int>(std::lround(y1) - std::lround(y0))};
    w.hash.Word(4);
    w.hash.Word(static_cast<uint64_t>(own.x) << 32 | static_cast<uint32_t>(own.y));
    w.hash.Word(static_cast<uint64_t>(own.w) << 32 | static_cast<uint32_t>(own.h));
    if (!SDL_IntersectRect(&clip, &own, &childClip)) return;  // clipped away entirely
  }
  const SDL_Rect outerDrawn = curClip, outerScene = w.clip;
  SDL_Rect drawn = childClip;
  if (w.damage && !SDL_IntersectRect(&childClip, w.damage, &drawn)) {
    if (!w.items) return;  // nothing below can reach the repainted rectangle
    drawn = SDL_Rect{0, 0, 0, 0};
  }
  const bool changed = drawn.x != outerDrawn.x || drawn.y != outerDrawn.y || drawn.w != outerDrawn.w ||
                       drawn.h != outerDrawn.h;
  if (w.draw && changed) SDL_RenderSetClipRect(renderer, &drawn);
  curClip = drawn;
  w.clip = childClip;
  for (size_t i = 0, n = o.childCount(); i < n; ++i) WalkObject(w, *o.child(i), m, alpha, childClip);
  curClip = outerDrawn;
  w.clip = outerScene;
  if (w.draw && changed) SDL_RenderSetClipRect(renderer, &outerDrawn);
}

void SdlBackend::Impl::DrawHighlight(Walk& w) {
  if (!highlight) return;
  const Highlight& h = *highlight;
  Hasher ih;
  ih.Word(5);
  ih.F(h.centre.x);
  ih.F(h.centre.y);
  ih.F(h.size.x);
  ih.F(h.size.y);
  ih.Word(h.picked);
  w.hash.Word(ih.h);
  AddItem(w, ih.h, screen, h.centre.x - h.size.x / 2, h.centre.y - h.size.y / 2, h.centre.x + h.size.x / 2,
          h.centre.y + h.size.y / 2);
  if (!w.draw) return;
  const Vec2 tl = screen.Apply(h.centre.x - h.size.x / 2, h.centre.y + h.size.y / 2);
  const Vec2 br = screen.Apply(h.centre.x + h.size.x / 2, h.centre.y - h.size.y / 2);
  const float t = std::max(2.0f, (h.picked ? 7.0f : 5.0f) * scale);
  if (h.picked) SDL_SetRenderDrawColor(renderer, 255, 140, 40, 235);
  else SDL_SetRenderDrawColor(renderer, 255, 230, 60, 220);
  const float wdt = br.x - tl.x, hgt = br.y - tl.y;
  const SDL_FRect bars[4] = {{tl.x, tl.y, wdt, t}, {tl.x, br.y - t, wdt, t}, {tl.x, tl.y + t, t, hgt - 2 * t},
                             {br.x - t, tl.y + t, t, hgt - 2 * t}};
  SDL_RenderFillRectsF(renderer, bars, 4);
}

uint64_t SdlBackend::Impl::Traverse(Engine& e, bool draw, std::vector<DrawItem>* list, const SDL_Rect* damage) {
  lastEngine = &e;
  UpdateGeometry();
  Walk w;
  w.draw = draw;
  w.items = list;
  w.damage = damage;
  w.clip = designRect;
  if (list) list->clear();
  stats.objectsVisited = 0;
  if (draw) stats.pixelsFilled = damage ? stats.pixelsFilled : 0;
  curClip = designRect;
  if (damage) SDL_IntersectRect(&designRect, damage, &curClip);
  if (draw) SDL_RenderSetClipRect(renderer, &curClip);
  w.hash.Word(static_cast<uint64_t>(pw) << 32 | static_cast<uint32_t>(ph));
  // Survivors of scene loads are drawn over the scene.
  // The roots' own transforms are not part of the world (LocalToWorld stops
  // below them); their children start from the screen mapping.
  for (const SceneObject* root : {&e.sceneRoot(), &e.persistentRoot()})
    for (size_t i = 0, n = root->childCount(); i < n; ++i) WalkObject(w, *root->child(i), screen, 1, designRect);
  DrawHighlight(w);
  return w.hash.h;
}

// ============================================================================
// Input

Vec2 SdlBackend::Impl::WindowToDesign(float wx, float wy) const {
  // Mouse coordinates come in window points; on hi-DPI screens the renderer
  // has more pixels than the window has points.
  float sx = 1, sy = 1;
  if (window) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    if (ww > 0 && wh > 0) {
      sx = static_cast<float>(pw) / static_cast<float>(ww);
      sy = static_cast<float>(ph) / static_cast<float>(wh);
    }
  }
  return PixelToDesign(wx * sx, wy * sy);
}

void SdlBackend::Impl::SetPaused(Engine& e, bool p) {
  if (paused == p) return;
  paused = p;
  e.audio().PauseAll(p);
  dirty = true;
  if (onPause && *onPause) (*onPause)(p);
}

void SdlBackend::Impl::HandleKey(const SDL_KeyboardEvent& k) {
  const SDL_Keycode key = k.keysym.sym;
  auto emit = [&](KeyAction a) {
    if (onKey && *onKey) (*onKey)(a);
  };
  if (key == SDLK_F11 || (key == SDLK_RETURN && (k.keysym.mod & KMOD_ALT))) {
    if (window && !k.repeat) {
      const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
      SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      dirty = true;
    }
    return;
  }
  switch (key) {
    case SDLK_UP: case SDLK_w: case SDLK_KP_8: emit(KeyAction::Up); return;
    case SDLK_DOWN: case SDLK_s: case SDLK_KP_2: emit(KeyAction::Down); return;
    case SDLK_LEFT: case SDLK_a: case SDLK_KP_4: emit(KeyAction::Left); return;
    case SDLK_RIGHT: case SDLK_d: case SDLK_KP_6: emit(KeyAction::Right); return;
    default: break;
  }
  if (k.repeat) return;  // holding a direction repeats; picking and leaving do not
  switch (key) {
    case SDLK_SPACE: case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_KP_5: emit(KeyAction::Select); return;
    case SDLK_ESCAPE: case SDLK_AC_BACK:
      if (onBack && *onBack) (*onBack)();
      else emit(KeyAction::Back);
      return;
    case SDLK_BACKSPACE: emit(KeyAction::Back); return;
    case SDLK_TAB: case SDLK_o: case SDLK_MENU: case SDLK_PAUSE: case SDLK_p: emit(KeyAction::Options); return;
    default: return;
  }
}

void SdlBackend::Impl::HandleEvent(Engine& e, const SDL_Event& ev) {
  PointerInput& ptr = e.pointer();
  switch (ev.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      quit = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      SetPaused(e, true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetPaused(e, false);
      break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          SetPaused(e, true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          SetPaused(e, false);
          break;
        case SDL_WINDOWEVENT_LEAVE:
          if (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) leavePending = true;  // still dragging
          else if (!fingerDown) ptr.Leave();
          break;
        case SDL_WINDOWEVENT_ENTER:
          leavePending = false;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          dirty = true;
          UpdateGeometry();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The textures are gone with the device; they come back lazily.
      FlushSprites();
      FlushTexts();
      dirty = true;
      break;
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
      ptr.Move(WindowToDesign(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
      ptr.Press(WindowToDesign(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
      ptr.Release(WindowToDesign(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
      if (leavePending) {
        leavePending = false;
        ptr.Leave();
      }
      break;
    case SDL_FINGERDOWN:
      if (fingerDown) break;  // one finger plays; the others are ignored
      fingerDown = true;
      finger = ev.tfinger.fingerId;
      {
        const Vec2 p = PixelToDesign(ev.tfinger.x * static_cast<float>(pw), ev.tfinger.y * static_cast<float>(ph));
        ptr.Move(p);
        ptr.Press(p);
      }
      break;
    case SDL_FINGERMOTION:
      if (!fingerDown || ev.tfinger.fingerId != finger) break;
      ptr.Move(PixelToDesign(ev.tfinger.x * static_cast<float>(pw), ev.tfinger.y * static_cast<float>(ph)));
      break;
    case SDL_FINGERUP:
      if (!fingerDown || ev.tfinger.fingerId != finger) break;
      fingerDown = false;
      // The release must come before the finger's leaving, so the release
      // still sees the cell under the finger.
      ptr.TouchEnd(PixelToDesign(ev.tfinger.x * static_cast<float>(pw), ev.tfinger.y * static_cast<float>(ph)));
      break;
    case SDL_KEYDOWN:
      HandleKey(ev.key);
      break;
    default:
      break;
  }
}

// ============================================================================
// Public face

SdlBackend::SdlBackend() : impl_(std::make_unique<Impl>()) {
  impl_->onBack = &onBack;
  impl_->onKey = &onKey;
  impl_->onPause = &onPause;
}

SdlBackend::~SdlBackend() { Close(); }

bool SdlBackend::Open(const BackendOptions& options) {
  if (impl_->open) Close();
  return impl_->Open(options);
}

void SdlBackend::Close() {
  if (impl_->open || impl_->renderer || impl_->videoInit || impl_->eventsInit) impl_->Close();
}

bool SdlBackend::isOpen() const { return impl_->open; }

bool SdlBackend::PumpEvents(Engine& engine) {
  Impl& m = *impl_;
  ++m.loops;
  m.lastEngine = &engine;
  m.UpdateGeometry();
  if (auto* audio = dynamic_cast<SdlAudio*>(&engine.audio())) audio->Update();
  if (m.videoInit || m.eventsInit) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) m.HandleEvent(engine, ev);
  }
  return !m.quit;
}

bool SdlBackend::NeedsRedraw(Engine& engine) {
  Impl& m = *impl_;
  if (!m.open) return false;
  const uint64_t h = m.Traverse(engine, false);
  return m.dirty || h != m.lastHash;
}

void SdlBackend::Draw(Engine& engine) {
  Impl& m = *impl_;
  if (!m.open) return;
  ++m.drawSerial;
  m.stats.drawCalls = 0;
  m.stats.pixelsFilled = 0;
  m.UpdateGeometry();
  m.repainted.clear();
  m.presentNothing = false;
  SDL_SetRenderDrawColor(m.renderer, ToByte(m.clear.r), ToByte(m.clear.g), ToByte(m.clear.b), ToByte(m.clear.a));
  bool whole = true;
  if (m.retained && m.haveLastItems && !m.dirty && m.lastEngine == &engine) {
    // Repaint only where the draw list changed: clear each such rectangle
    // and draw everything that reaches into it, in order.
    m.lastHash = m.Traverse(engine, false, &m.newItems);
    const IRect all{0, 0, m.pw, m.ph};
    const std::vector<IRect> damage = DamageBetween(m.lastItems, m.newItems, all, 12);
    if (damage.size() != 1 || damage[0] != all) {
      std::vector<SDL_Rect> rects;
      for (const IRect& r : damage) rects.push_back(ToSdl(r));
      whole = false;
      m.rasterChanged = false;
      SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_NONE);
      for (const SDL_Rect& r : rects) {
        SDL_RenderSetClipRect(m.renderer, &r);
        SDL_RenderFillRect(m.renderer, &r);
      }
      SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
      for (const SDL_Rect& r : rects) m.Traverse(engine, true, nullptr, &r);
      m.repainted = std::move(rects);
      m.presentNothing = m.repainted.empty();
      std::swap(m.lastItems, m.newItems);
      // Art rasterised afresh for something on screen: the parts not repainted still show the old one.
      if (m.rasterChanged) m.dirty = true;
    }
  }
  if (whole) {
    SDL_RenderSetClipRect(m.renderer, nullptr);
    SDL_RenderClear(m.renderer);
    SDL_RenderSetClipRect(m.renderer, &m.designRect);
    m.lastHash = m.Traverse(engine, true, m.retained ? &m.lastItems : nullptr);
    m.haveLastItems = m.retained;
    m.dirty = false;
  }
  m.stats.damageRects = static_cast<int>(m.repainted.size());
  SDL_RenderSetClipRect(m.renderer, nullptr);
  if (m.surface) SDL_RenderFlush(m.renderer);  // the surface must hold the frame now
  m.EvictTexts();
  m.drawnSincePresent = true;
  m.stats.textureCount = 0;
  for (const auto& [s, st] : m.sprites) m.stats.textureCount += st.tex ? 1 : 0;
  for (const auto& [k, t] : m.texts) m.stats.textureCount += t.tex ? 1 : 0;
}

void SdlBackend::Present() {
  Impl& m = *impl_;
  if (!m.open) return;
  if (m.retainedWindow) {
    // Hand the window only the pixels that changed.
    SDL_RenderFlush(m.renderer);
    if (m.repainted.empty() && !m.presentNothing) SDL_UpdateWindowSurface(m.window);
    else if (!m.repainted.empty())
      SDL_UpdateWindowSurfaceRects(m.window, m.repainted.data(), static_cast<int>(m.repainted.size()));
  } else {
    SDL_RenderPresent(m.renderer);
  }
  m.drawnSincePresent = false;
  ++m.stats.framesPresented;
  if (m.report) {
    const uint64_t now = NowNs();
    if (m.stats.framesPresented == 1) {
      std::fprintf(stderr, "wm-first-frame %llu\n", static_cast<unsigned long long>(WallNs()));
      m.lastReportNs = now;
    } else if (now - m.lastReportNs >= 1000000000ull) {
      // Draw calls and overdraw (pixels filled per screen pixel) of the last frame ride along.
      const double screenPx = std::max(1.0, static_cast<double>(m.pw) * m.ph);
      std::fprintf(stderr, "wm-frames %llu %ld %ld %d %.2f\n", static_cast<unsigned long long>(WallNs()),
                   m.stats.framesPresented, m.loops, m.stats.drawCalls, m.stats.pixelsFilled / screenPx);
      m.lastReportNs = now;
    }
    std::fflush(stderr);
  }
}

bool SdlBackend::SaveScreenshot(const std::string& pngPath) {
  Impl& m = *impl_;
  if (!m.open) return false;
  if (m.surface) {
    SDL_RenderFlush(m.renderer);
    if (IMG_SavePNG(m.surface, pngPath.c_str()) != 0) {
      std::fprintf(stderr, "wardmatch: cannot write %s (%s)\n", pngPath.c_str(), IMG_GetError());
      return false;
    }
    return true;
  }
  // After a present the back buffer holds nothing defined: draw the frame again.
  if (!m.drawnSincePresent && m.lastEngine) Draw(*m.lastEngine);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, m.pw, m.ph, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) return false;
  bool ok = SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
  if (ok) ok = IMG_SavePNG(shot, pngPath.c_str()) == 0;
  if (!ok) std::fprintf(stderr, "wardmatch: cannot write %s (%s)\n", pngPath.c_str(), SDL_GetError());
  SDL_FreeSurface(shot);
  return ok;
}

bool SdlBackend::WaitEvents(int timeoutMs) {
  Impl& m = *impl_;
  if (!m.videoInit && !m.eventsInit) {
    SDL_Delay(static_cast<Uint32>(std::max(0, timeoutMs)));
    return false;
  }
  return SDL_WaitEventTimeout(nullptr, std::max(0, timeoutMs)) == 1;
}

long SdlBackend::Run(Engine& engine, const RunOptions& options) {
  long frames = 0;
  int idle = 0;
  const Uint64 freq = SDL_GetPerformanceFrequency();
  const double target = options.targetFps > 0 ? 1.0 / options.targetFps : 0.0;
  Uint64 last = SDL_GetPerformanceCounter();
  while (options.maxFrames < 0 || frames < options.maxFrames) {
    if (!PumpEvents(engine)) break;
    if (paused()) {
      WaitEvents(250);
      last = SDL_GetPerformanceCounter();  // a pause is no time for the game
      continue;
    }
    const Uint64 start = SDL_GetPerformanceCounter();
    const float dt = std::min(options.maxFrameTime, static_cast<float>(static_cast<double>(start - last) / freq));
    last = start;
    engine.Step(dt);
    ++frames;
    if (NeedsRedraw(engine)) {
      Draw(engine);
      Present();
      idle = 0;
    } else {
      ++idle;
    }
    // Hold the loop at the target rate when vsync does not (or nothing was
    // presented); once the picture has stood still for half a second, sleep
    // longer, waking at once for input.
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
    int waitMs = static_cast<int>((target - spent) * 1000.0);
    if (idle > 30) waitMs = std::max(waitMs, std::min(options.maxIdleWaitMs, 16 + (idle - 30)));
    if (waitMs > 0) WaitEvents(waitMs);
  }
  return frames;
}

bool SdlBackend::paused() const { return impl_->paused; }

void SdlBackend::SetHighlight(std::optional<Highlight> highlight) { impl_->highlight = highlight; }

int SdlBackend::pixelWidth() const { return impl_->pw; }
int SdlBackend::pixelHeight() const { return impl_->ph; }
float SdlBackend::designScale() const { return impl_->scale; }
Vec2 SdlBackend::PixelToDesign(float px, float py) const { return impl_->PixelToDesign(px, py); }
Vec2 SdlBackend::DesignToPixel(Vec2 d) const {
  const Vec2 p = impl_->screen.Apply(d.x, d.y);
  return {p.x, p.y};
}
float SdlBackend::atlasScale() const { return impl_->atlasScaleV; }
const std::string& SdlBackend::atlasName() const { return impl_->atlasNameV; }
const DrawStats& SdlBackend::stats() const { return impl_->stats; }
Vec2 SdlBackend::NaturalTextSize(const Text& t) {
  if (t.text.empty() || t.fontSize <= 0) return {};
  // The pixel size DrawText asks for: font size times pixels per local unit.
  const Vec2 ws = t.object().worldScale();
  const float xl = impl_->scale * std::abs(ws.x), yl = impl_->scale * std::abs(ws.y);
  if (xl <= 0 || yl <= 0) return {};
  const float px = t.fontSize * yl;
  const int qpx = QuantiseTextPx(px);
  const int align = t.align == Text::Align::Left ? 1 : t.align == Text::Align::Right ? 3 : 2;
  const Impl::TextTex* tt = impl_->TextTexture(t.text, qpx, t.bold, align);
  if (!tt) return {};
  const float k = px / static_cast<float>(qpx);
  return {static_cast<float>(tt->w) * k / xl, static_cast<float>(tt->h) * k / yl};
}
int SdlBackend::SpriteRasterWidth(const Sprite* sprite) const {
  auto it = impl_->sprites.find(sprite);
  return it == impl_->sprites.end() || !it->second.tex ? 0 : it->second.w;
}
SDL_Window* SdlBackend::window() const { return impl_->window; }
SDL_Renderer* SdlBackend::renderer() const { return impl_->renderer; }
SDL_Surface* SdlBackend::targetSurface() const { return impl_->surface; }
std::string SdlBackend::rendererName() const {
  SDL_RendererInfo info{};
  if (!impl_->renderer || SDL_GetRendererInfo(impl_->renderer, &info) != 0 || !info.name) return {};
  return info.name;
}
bool SdlBackend::partialRedraw() const { return impl_->retained; }

}  // namespace wm
