#pragma once
// How long since a person last gave input (keys, the mouse, fingers,
// controllers), and the screensaver switch as last set, so a request that
// changes nothing does not reach SDL.
#include <cstdint>
#include <optional>

union SDL_Event;

namespace wm {

class IdleWatch {
 public:
  /// At open: input counts from now; SDL has blocked the screensaver on its
  /// own when its video started, so the next request is always passed on.
  void Reset();
  /// An event polled from SDL: input resets the idle time, other events do not.
  void Saw(const SDL_Event& ev);
  double secondsSinceInput() const;
  /// Allows or blocks the screensaver, unless it was last set so already.
  void AllowScreensaver(bool allow);

 private:
  uint64_t lastInputMs_ = 0;
  std::optional<bool> screensaverAllowed_;
};

}  // namespace wm
