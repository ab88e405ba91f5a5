#include "platform/sdl/sdl_input.h"

#include "platform/audio_service.h"
#include "platform/engine.h"
#include "platform/pointer_input.h"

namespace wm {

Vec2 SdlInput::WindowToDesign(SDL_Window* window, const Viewport& view, float wx, float wy) const {
  // Mouse coordinates come in window points; on hi-DPI screens the renderer
  // has more pixels than the window has points.
  float sx = 1, sy = 1;
  if (window) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    if (ww > 0 && wh > 0) {
      sx = static_cast<float>(view.pw) / static_cast<float>(ww);
      sy = static_cast<float>(view.ph) / static_cast<float>(wh);
    }
  }
  return view.PixelToDesign(wx * sx, wy * sy);
}

void SdlInput::SetPaused(Engine& e, bool p, Effects& fx) {
  if (paused_ == p) return;
  paused_ = p;
  e.audio().PauseAll(p);
  fx.redraw = true;
  if (onPause_ && *onPause_) (*onPause_)(p);
}

void SdlInput::Key(const SDL_KeyboardEvent& k, Effects& fx) {
  const SDL_Keycode key = k.keysym.sym;
  auto emit = [&](KeyAction a) {
    if (onKey_ && *onKey_) (*onKey_)(a);
  };
  if (key == SDLK_F11 || (key == SDLK_RETURN && (k.keysym.mod & KMOD_ALT))) {
    if (!k.repeat) {
      fx.toggleFullscreen = true;
      fx.redraw = fx.geometry = true;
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
      if (onBack_ && *onBack_) (*onBack_)();
      else emit(KeyAction::Back);
      return;
    case SDLK_BACKSPACE: emit(KeyAction::Back); return;
    case SDLK_TAB: case SDLK_o: case SDLK_MENU: case SDLK_PAUSE: case SDLK_p: emit(KeyAction::Options); return;
    default: return;
  }
}

SdlInput::Effects SdlInput::Handle(Engine& e, const SDL_Event& ev, SDL_Window* window, const Viewport& view) {
  Effects fx;
  PointerInput& ptr = e.pointer();
  auto fingerAt = [&](const SDL_TouchFingerEvent& f) {
    return view.PixelToDesign(f.x * static_cast<float>(view.pw), f.y * static_cast<float>(view.ph));
  };
  switch (ev.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      quit_ = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      SetPaused(e, true, fx);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetPaused(e, false, fx);
      break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          SetPaused(e, true, fx);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          SetPaused(e, false, fx);
          break;
        case SDL_WINDOWEVENT_LEAVE:
          if (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) leavePending_ = true;  // still dragging
          else if (!fingerDown_) ptr.Leave();
          break;
        case SDL_WINDOWEVENT_ENTER:
          leavePending_ = false;
          break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          fx.displayChanged = true;
          [[fallthrough]];
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          fx.redraw = true;
          fx.geometry = true;
          break;
        default:
          break;
      }
      break;
    case SDL_DISPLAYEVENT:
      fx.displayChanged = true;
      fx.redraw = fx.geometry = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The textures are gone with the device; they come back lazily.
      fx.lostTextures = true;
      fx.redraw = true;
      break;
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
      ptr.Move(WindowToDesign(window, view, static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
      ptr.Press(WindowToDesign(window, view, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
      ptr.Release(WindowToDesign(window, view, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
      if (leavePending_) {
        leavePending_ = false;
        ptr.Leave();
      }
      break;
    case SDL_FINGERDOWN:
      if (fingerDown_) break;  // one finger plays; the others are ignored
      fingerDown_ = true;
      finger_ = ev.tfinger.fingerId;
      {
        const Vec2 p = fingerAt(ev.tfinger);
        ptr.Move(p);
        ptr.Press(p);
      }
      break;
    case SDL_FINGERMOTION:
      if (!fingerDown_ || ev.tfinger.fingerId != finger_) break;
      ptr.Move(fingerAt(ev.tfinger));
      break;
    case SDL_FINGERUP:
      if (!fingerDown_ || ev.tfinger.fingerId != finger_) break;
      fingerDown_ = false;
      // The release must come before the finger's leaving, so the release
      // still sees the cell under the finger.
      ptr.TouchEnd(fingerAt(ev.tfinger));
      break;
    case SDL_KEYDOWN:
      Key(ev.key, fx);
      break;
    default:
      break;
  }
  return fx;
}

}  // namespace wm
