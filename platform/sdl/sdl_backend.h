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
// FrameLoop (frame_loop.h) is that loop's turn with the frame-time clamp,
// the sound's update and the pacing already done.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/key_action.h"
#include "platform/math.h"
#include "platform/sdl/backend_options.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace wm {

class Engine;
struct Sprite;
class Text;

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

  // --- the window on the desktop ----------------------------------------
  /// Fills the display or gives the window its place back (F11 does the
  /// same). Where the window system refuses fullscreen, a borderless window
  /// covers the display instead.
  void SetFullscreen(bool on);
  bool fullscreen() const;
  /// The windowed place and size (the one to return to, while fullscreen)
  /// and whether the window fills its display; empty off-screen.
  WindowPlace windowPlace() const;
  /// Lets the screensaver start or keeps it off (SDL keeps it off from the
  /// start); only a change reaches the system.
  void AllowScreensaver(bool allow);
  /// Seconds since the last key, mouse, finger or controller event.
  double secondsSinceInput() const;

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
