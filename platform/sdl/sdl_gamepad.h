#pragma once
// Game controllers: SDL's game controller interface turned into the same
// KeyActions the keyboard sends, so a pad plays the board and walks the menus
// through exactly the keyboard's paths.
//
//   d-pad or left stick   Up / Down / Left / Right (held: repeats)
//   A                     Select
//   B                     back, as Escape does (onBack, else KeyAction::Back)
//   Start                 Options
//
// GamepadMapper holds the mapping and knows nothing of SDL, so tests drive it
// directly. SdlGamepad opens every controller as it is plugged in (also those
// present at start), closes it when it is pulled, and feeds the mapper.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/key_action.h"

namespace wm {

/// The controls the game uses, named by their place on an Xbox-style pad.
enum class PadButton { A, B, Start, Up, Down, Left, Right };

class GamepadMapper {
 public:
  float pushThreshold = 0.5f;     // stick deflection (of 1) that counts as a push
  float centreThreshold = 0.3f;   // below it the stick is centred again; the gap stops flicker
  float repeatDelay = 0.4f;       // seconds a direction is held before it repeats
  float repeatInterval = 0.12f;   // seconds between repeats after that

  std::function<void(KeyAction)> onAction;
  /// B. Unset, it arrives as KeyAction::Back.
  std::function<void()> onBack;

  void Button(PadButton button, bool down);
  /// Left stick, axis 0 = x (right positive), 1 = y (down positive), value in -1..1.
  void Stick(int axis, float value);
  /// Advances the hold timer; a held direction repeats.
  void Update(float dt);
  /// Forgets held directions and the stick (a controller was pulled out).
  void Reset();

 private:
  void Press(KeyAction direction);
  void Lift(KeyAction direction);
  void Emit(KeyAction a);
  std::optional<KeyAction> held_;
  float heldFor_ = 0;
  float nextRepeat_ = 0;
  int stick_[2] = {0, 0};  // -1, 0 or 1 per axis
};

class SdlGamepad {
 public:
  /// Starts SDL's game controller subsystem; controllers already plugged in
  /// arrive as device-added events like later ones.
  SdlGamepad();
  ~SdlGamepad();
  SdlGamepad(const SdlGamepad&) = delete;
  SdlGamepad& operator=(const SdlGamepad&) = delete;

  GamepadMapper mapper;

  /// Handles the controller events SDL queued since the last call (they are
  /// copied off the queue as they arrive, whoever drains it) and advances
  /// the repeat timer. Call once per frame.
  void Poll(float dt);
  /// One SDL event; anything but a controller event is ignored.
  void HandleEvent(const SDL_Event& ev);
  /// Controllers open now.
  int connected() const { return static_cast<int>(pads_.size()); }
  bool available() const { return init_; }

 private:
  static int Watch(void* self, SDL_Event* ev);
  bool init_ = false;
  std::vector<std::pair<SDL_JoystickID, SDL_GameController*>> pads_;  // by joystick instance id
  std::mutex mutex_;
  std::vector<SDL_Event> pending_;  // copied by Watch, handled by Poll
};

}  // namespace wm
