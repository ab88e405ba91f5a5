#pragma once
// Input: SDL's events turned into pointer events in design coordinates,
// keyboard actions, pause on focus loss, and what the backend must redo.
#include <SDL.h>

#include <functional>

#include "platform/key_action.h"
#include "platform/math.h"
#include "platform/sdl/viewport.h"

namespace wm {

class Engine;

class SdlInput {
 public:
  /// The callbacks are the backend's own fields, read at the time of use.
  SdlInput(std::function<void()>* onBack, std::function<void(KeyAction)>* onKey,
           std::function<void(bool)>* onPause)
      : onBack_(onBack), onKey_(onKey), onPause_(onPause) {}

  /// What an event asks of the backend.
  struct Effects {
    bool redraw = false;         // the whole picture
    bool geometry = false;       // the target may have a new size
    bool lostTextures = false;   // the device dropped every texture
    bool toggleFullscreen = false;  // F11, Alt+Enter
    bool displayChanged = false;    // a display came, went or changed its mode
  };
  /// Handles one event; `window` is null off-screen.
  Effects Handle(Engine& e, const SDL_Event& ev, SDL_Window* window, const Viewport& view);
  bool quit() const { return quit_; }
  bool paused() const { return paused_; }

 private:
  void SetPaused(Engine& e, bool p, Effects& fx);
  void Key(const SDL_KeyboardEvent& k, Effects& fx);
  Vec2 WindowToDesign(SDL_Window* window, const Viewport& view, float wx, float wy) const;
  void Wheel(Engine& e, const SDL_MouseWheelEvent& w, SDL_Window* window, const Viewport& view);
  void Gesture(Engine& e, const SDL_MultiGestureEvent& g);

  std::function<void()>* onBack_;
  std::function<void(KeyAction)>* onKey_;
  std::function<void(bool)>* onPause_;
  bool paused_ = false;
  bool quit_ = false;
  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;
  bool leavePending_ = false;
  Vec2 mouse_{};                 // where the mouse was last seen, design units
  bool gesturing_ = false;       // a two-finger scroll is under way on gestureTouch_
  SDL_TouchID gestureTouch_ = 0;
  float gestureY_ = 0;           // its fingers' centre at the last step, 0..1 of the pad
};

}  // namespace wm
