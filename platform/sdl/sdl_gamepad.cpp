#include "platform/sdl/sdl_gamepad.h"

#include <algorithm>
#include <cstdlib>

namespace wm {

// ============================================================================
// GamepadMapper

void GamepadMapper::Emit(KeyAction a) {
  if (onAction) onAction(a);
}

void GamepadMapper::Press(KeyAction direction) {
  held_ = direction;
  heldFor_ = 0;
  nextRepeat_ = repeatDelay;
  Emit(direction);
}

void GamepadMapper::Lift(KeyAction direction) {
  if (held_ == direction) held_.reset();
}

void GamepadMapper::Button(PadButton button, bool down) {
  switch (button) {
    case PadButton::Up: down ? Press(KeyAction::Up) : Lift(KeyAction::Up); return;
    case PadButton::Down: down ? Press(KeyAction::Down) : Lift(KeyAction::Down); return;
    case PadButton::Left: down ? Press(KeyAction::Left) : Lift(KeyAction::Left); return;
    case PadButton::Right: down ? Press(KeyAction::Right) : Lift(KeyAction::Right); return;
    default: break;
  }
  if (!down) return;  // the others act when pressed, like keys
  switch (button) {
    case PadButton::A: Emit(KeyAction::Select); return;
    case PadButton::B:
      if (onBack) onBack();
      else Emit(KeyAction::Back);
      return;
    case PadButton::Start: Emit(KeyAction::Options); return;
    default: return;
  }
}

void GamepadMapper::Stick(int axis, float value) {
  if (axis != 0 && axis != 1) return;
  int& state = stick_[axis];
  const float a = std::abs(value);
  int now = state;
  if (a >= pushThreshold) now = value > 0 ? 1 : -1;
  else if (a < centreThreshold) now = 0;
  if (now == state) return;
  const KeyAction negative = axis == 0 ? KeyAction::Left : KeyAction::Up;
  const KeyAction positive = axis == 0 ? KeyAction::Right : KeyAction::Down;
  if (state != 0) Lift(state > 0 ? positive : negative);
  state = now;
  if (now != 0) Press(now > 0 ? positive : negative);
}

void GamepadMapper::Update(float dt) {
  if (!held_) return;
  heldFor_ += dt;
  // A long frame repeats once, not many times: the cursor should not leap.
  if (heldFor_ >= nextRepeat_) {
    nextRepeat_ = heldFor_ + repeatInterval;
    Emit(*held_);
  }
}

void GamepadMapper::Reset() {
  held_.reset();
  stick_[0] = stick_[1] = 0;
}

// ============================================================================
// SdlGamepad

namespace {

bool IsControllerEvent(Uint32 type) {
  return type >= SDL_CONTROLLERAXISMOTION && type <= SDL_CONTROLLERSENSORUPDATE;
}

std::optional<PadButton> ToPadButton(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::Right;
    default: return std::nullopt;
  }
}

}  // namespace

SdlGamepad::SdlGamepad() {
  init_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!init_) return;
  // The backend drains SDL's queue and has no use for controller events; the
  // watch sees each one as it is queued, so none is lost to that.
  SDL_AddEventWatch(&SdlGamepad::Watch, this);
  // Controllers plugged in before the subsystem started announce themselves
  // with device-added events; open them now so play can start at once.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_Event ev{};
    ev.type = SDL_CONTROLLERDEVICEADDED;
    ev.cdevice.which = i;
    HandleEvent(ev);
  }
}

SdlGamepad::~SdlGamepad() {
  if (!init_) return;
  SDL_DelEventWatch(&SdlGamepad::Watch, this);
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int SdlGamepad::Watch(void* self, SDL_Event* ev) {
  if (IsControllerEvent(ev->type)) {
    auto* pad = static_cast<SdlGamepad*>(self);
    std::lock_guard<std::mutex> lock(pad->mutex_);
    pad->pending_.push_back(*ev);
  }
  return 1;
}

void SdlGamepad::Poll(float dt) {
  if (!init_) return;
  SDL_PumpEvents();
  std::vector<SDL_Event> events;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    events.swap(pending_);
  }
  for (const SDL_Event& ev : events) HandleEvent(ev);
  mapper.Update(dt);
}

void SdlGamepad::HandleEvent(const SDL_Event& ev) {
  auto known = [&](SDL_JoystickID id) {
    return std::any_of(pads_.begin(), pads_.end(), [&](const auto& p) { return p.first == id; });
  };
  switch (ev.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is a device index here; the other events carry instance ids.
      const int index = ev.cdevice.which;
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
      if (id < 0 || known(id)) return;  // the start-up scan may have opened it already
      if (SDL_GameController* pad = SDL_GameControllerOpen(index)) pads_.emplace_back(id, pad);
      return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const SDL_JoystickID id = ev.cdevice.which;
      auto it = std::find_if(pads_.begin(), pads_.end(), [&](const auto& p) { return p.first == id; });
      if (it == pads_.end()) return;
      SDL_GameControllerClose(it->second);
      pads_.erase(it);
      // A direction held on the pulled pad must not go on repeating.
      mapper.Reset();
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const auto b = ToPadButton(ev.cbutton.button)) mapper.Button(*b, ev.type == SDL_CONTROLLERBUTTONDOWN);
      return;
    case SDL_CONTROLLERAXISMOTION:
      if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        mapper.Stick(ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1, static_cast<float>(ev.caxis.value) / 32767.0f);
      return;
    default:
      return;
  }
}

}  // namespace wm
