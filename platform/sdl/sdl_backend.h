#pragma once
// The desktop backend: a window (or an off-screen software target), input
// from mouse, touch and keyboard, and drawing of the scene graph with SDL2.
//
// It only knows the engine's widgets (Image, Text, Button, FadeGroup,
// RectClip, ParticleEmitter), never the game's components, so the game's code
// stays free of SDL.
//
// A main loop built from the parts:
//
//   SdlBackend backend;
//   backend.onBack = [&] { ... };             // Escape / Android back
//   backend.onKey = [&](KeyAction a) { ... }; // keyboard play
//   if (!backend.Open(options)) return 1;
//   while (backend.PumpEvents(engine)) {      // false once the window closes
//     if (backend.paused()) { backend.WaitEvents(250); continue; }
//     engine.Step(dt);
//     if (backend.NeedsRedraw(engine)) { backend.Draw(engine); backend.Present(); }
//     else backend.WaitEvents(idleMs);        // nothing changed: sleep until input
//   }
//
// Run() is that loop with frame pacing and an idle back-off already done.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/key_action.h"
#include "platform/math.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace wm {

class Engine;
struct Sprite;
class Text;

struct BackendOptions {
  /// Window (or off-screen target) size in pixels. 0 x 0 picks 720 x 1280
  /// when the display has room for it, else 540 x 960.
  int width = 0;
  int height = 0;
  /// Draw into an SDL_Surface with the software renderer: no display needed
  /// (works with SDL_VIDEODRIVER=dummy). For screenshots and tests.
  bool headless = false;
  bool fullscreen = false;
  bool vsync = true;
  /// Redraw only what changed since the last frame, on a target that keeps
  /// its pixels between frames. A window turns it on by itself when it draws
  /// with SDL's software renderer (no GPU behind OpenGL, see Open); the
  /// off-screen target honours this flag.
  bool partialRedraw = false;
  /// Folder with art/ (the SVG sprites) and, optionally, fonts/*.ttf.
  std::string assetsDir;
  /// Where rasters of slow art are kept between runs; empty keeps none.
  std::string rasterCacheDir;
  /// Rasterising that takes at least this long is kept in rasterCacheDir (ns); 0 keeps every raster.
  uint64_t rasterCacheAfterNs = 8000000;
  std::string title = "Ward Match";
  /// The window's class (X11) and app id (Wayland): the desktop entry's
  /// name, so that the desktop ties the running window to its launcher.
  std::string appId = "org.wardmatch.WardMatch";
  /// Colour of the letterbox bars and of everything the scene leaves
  /// uncovered. Unset: transparent off-screen, near-black in a window.
  std::optional<Color> clearColor;
};

struct RunOptions {
  long maxFrames = -1;          // logic frames to run; -1 runs until the window closes
  float maxFrameTime = 0.1f;    // longer gaps (a stall, a debugger) count as this much
  int targetFps = 60;           // cap when vsync does not hold the loop back
  int maxIdleWaitMs = 50;       // longest sleep while nothing on screen changes
};

struct DrawStats {
  int drawCalls = 0;           // texture copies in the last Draw
  double pixelsFilled = 0;     // pixels those copies covered (inside the clip): overdraw x screen
  int objectsVisited = 0;      // active objects walked in the last Draw
  int spritesRasterised = 0;   // SVG rasterisations since Open
  int textsRendered = 0;       // strings rendered by SDL_ttf since Open
  int textureCount = 0;        // sprite and text textures alive now
  long framesPresented = 0;
  int atlasRequests = 0;       // times the atlas was asked for
  int damageRects = 0;         // rectangles redrawn by the last Draw; 0 means the whole picture
};

class SdlBackend {
 public:
  SdlBackend();
  ~SdlBackend();
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  /// Opens the window or the off-screen target. Prints why to stderr and
  /// returns false when it cannot.
  bool Open(const BackendOptions& options);
  void Close();
  bool isOpen() const;

  /// Handles every pending event: pointer events go to engine.pointer() in
  /// design coordinates, keys to onKey / onBack, focus changes to the paused
  /// flag and the audio. Returns false once the user asked to quit.
  bool PumpEvents(Engine& engine);
  /// Whether the picture would differ from the last one drawn (or the window
  /// was resized or exposed). Cheap: a walk over the scene without drawing.
  bool NeedsRedraw(Engine& engine);
  /// Draws the scene, then the survivors of scene loads over it.
  void Draw(Engine& engine);
  void Present();
  /// Writes the last frame as PNG. In a window the last frame is drawn again
  /// if it was already presented.
  bool SaveScreenshot(const std::string& pngPath);
  /// Sleeps until an event arrives or the timeout passes. Leaves the event
  /// queued for PumpEvents.
  bool WaitEvents(int timeoutMs);
  /// The whole main loop; returns the number of logic frames run.
  long Run(Engine& engine, const RunOptions& options = {});

  /// Escape and the Android back button. Unset, they arrive as KeyAction::Back.
  std::function<void()> onBack;
  std::function<void(KeyAction)> onKey;
  /// Called when focus or the app's foreground state pauses or resumes the game.
  std::function<void(bool paused)> onPause;

  /// True while the window has lost focus or the app is in the background.
  /// The game should not step while paused; audio is already paused.
  bool paused() const;

  /// The keyboard cursor's frame, drawn over everything; nullopt hides it.
  using Highlight = CursorHighlight;
  void SetHighlight(std::optional<Highlight> highlight);

  // --- geometry ---------------------------------------------------------
  int pixelWidth() const;
  int pixelHeight() const;
  /// Pixels per design unit of the letterboxed 720 x 1280 design area.
  float designScale() const;
  Vec2 PixelToDesign(float px, float py) const;
  Vec2 DesignToPixel(Vec2 design) const;

  /// Raster scale of the sprites (pixels per design unit) and the atlas name.
  float atlasScale() const;
  const std::string& atlasName() const;
  const DrawStats& stats() const;
  /// The size a label's text takes at its own font size before Draw shrinks
  /// what is too wide for the label's rect, in the label's local units, as
  /// drawn on this target. {0, 0} for an empty text or without fonts.
  Vec2 NaturalTextSize(const Text& text);
  /// Width in pixels of the sprite's texture, 0 while it was never drawn.
  int SpriteRasterWidth(const Sprite* sprite) const;

  SDL_Window* window() const;        // null off-screen
  SDL_Renderer* renderer() const;
  SDL_Surface* targetSurface() const;  // the off-screen target, null in a window
  /// SDL's name of the renderer in use ("opengl", "software", ...).
  std::string rendererName() const;
  /// Whether Draw repaints only what changed (see BackendOptions::partialRedraw).
  bool partialRedraw() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace wm
