#pragma once
// The target drawn into: a window or an off-screen surface, the renderer
// chosen for it, presenting a frame and writing it out as a picture.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/sdl/backend_options.h"

namespace wm {

class RenderTarget {
 public:
  /// Starts SDL's video (or only its events, off-screen), makes the window
  /// or surface and its renderer. Prints why to stderr and returns false
  /// (everything undone) when it cannot.
  bool Open(const BackendOptions& o);
  /// Frees the renderer, the window or surface and SDL's parts we started.
  /// Every texture must be gone before.
  void Close();
  /// The renderer goes first, so the caller can drop its textures before.
  void CloseRenderer();
  /// Output size in pixels.
  void OutputSize(int& w, int& h) const;
  /// Shows the frame; with a window kept between frames, only `repainted`
  /// (none at all when `nothing`, all of it when `repainted` is empty).
  void Present(const std::vector<SDL_Rect>& repainted, bool nothing);

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // off-screen target
  bool videoInit = false, eventsInit = false, ttfInit = false;
  /// The target keeps its pixels between frames, so only what changed needs
  /// painting (see BackendOptions::partialRedraw).
  bool retained = false;
  bool retainedWindow = false;    // SDL's software renderer straight into the window's pixels
  bool softwareRenderer = false;  // SDL's own: whole-pixel copies, fitted textures
  /// The window's icon, set after the first frame is shown; empty once set.
  std::string iconPath;

 private:
  void SetIcon();
};

}  // namespace wm
