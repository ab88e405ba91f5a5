#include "platform/sdl/sdl_input.h"

#include "platform/audio_service.h"
#include "platform/engine.h"
#include "platform/pointer_input.h"

namespace wm {
namespace {

constexpr float kWheelStep = 120;     // design units the list moves per notch of a mouse wheel
constexpr float kPadSpan = 1280;      // design units a two-finger stroke over the whole pad moves it

#if SDL_VERSION_ATLEAST(2, 0, 10)
/// The kind of a touch device SDL lists; asking SDL about an id it does not
/// list makes it reset its touch devices (and fails without video).
SDL_TouchDeviceType TouchTypeOf(SDL_TouchID id) {
  for (int i = 0, n = SDL_GetNumTouchDevices(); i < n; ++i)
    if (SDL_GetTouchDevice(i) == id) return SDL_GetTouchDeviceType(id);
  return SDL_TOUCH_DEVICE_INVALID;
}
#endif

/// A touch screen's fingers are taps where they land; a touchpad's are not
/// screen positions at all. A device SDL does not list counts as neither.
bool IsTouchpad(SDL_TouchID id) {
#if SDL_VERSION_ATLEAST(2, 0, 10)
  const SDL_TouchDeviceType type = TouchTypeOf(id);
  return type == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE || type == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE;
#else
  (void)id;
  return false;
#endif
}

bool IsTouchScreen(SDL_TouchID id) {
#if SDL_VERSION_ATLEAST(2, 0, 10)
  return TouchTypeOf(id) == SDL_TOUCH_DEVICE_DIRECT;
#else
  (void)id;
  return true;
#endif
}

}  // namespace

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

void SdlInput::Wheel(Engine& e, const SDL_MouseWheelEvent& w, SDL_Window* window, const Viewport& view) {
  if (w.which == SDL_TOUCH_MOUSEID) return;
#if SDL_VERSION_ATLEAST(2, 0, 18)
  float notches = w.preciseY;  // a touchpad's scrolling comes in fractions of a notch
#else
  float notches = static_cast<float>(w.y);
#endif
  if (w.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
  if (notches == 0) return;
#if SDL_VERSION_ATLEAST(2, 26, 0)
  const Vec2 at = WindowToDesign(window, view, static_cast<float>(w.mouseX), static_cast<float>(w.mouseY));
#else
  (void)window;
  (void)view;
  const Vec2 at = mouse_;
#endif
  // Turning the wheel away from the player shows what lies above.
  e.pointer().Scroll(at, -notches * kWheelStep);
}

void SdlInput::Gesture(Engine& e, const SDL_MultiGestureEvent& g) {
  // On a touch screen one finger already drags the list; two fingers on a
  // touchpad scroll what lies under the mouse pointer.
  if (g.numFingers != 2 || IsTouchScreen(g.touchId)) {
    gesturing_ = false;
    return;
  }
  if (gesturing_ && gestureTouch_ == g.touchId) {
    const float dy = (gestureY_ - g.y) * kPadSpan;  // fingers moving up move the content up
    if (dy != 0) e.pointer().Scroll(mouse_, dy);
  }
  gesturing_ = true;
  gestureTouch_ = g.touchId;
  gestureY_ = g.y;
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
      mouse_ = WindowToDesign(window, view, static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
      ptr.Move(mouse_);
      break;
    case SDL_MOUSEWHEEL:
      Wheel(e, ev.wheel, window, view);
      break;
    case SDL_MULTIGESTURE:
      Gesture(e, ev.mgesture);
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
      if (ev.tfinger.touchId == gestureTouch_) gesturing_ = false;  // a new stroke starts from where it lands
      if (IsTouchpad(ev.tfinger.touchId)) break;  // the mouse pointer plays there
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
      if (IsTouchpad(ev.tfinger.touchId)) break;
      if (!fingerDown_ || ev.tfinger.fingerId != finger_) break;
      ptr.Move(fingerAt(ev.tfinger));
      break;
    case SDL_FINGERUP:
      if (ev.tfinger.touchId == gestureTouch_) gesturing_ = false;
      if (IsTouchpad(ev.tfinger.touchId)) break;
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
