#include "platform/sdl/frame_loop.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_backend.h"

namespace wm {

FrameLoop::FrameLoop(SdlBackend& backend, Engine& engine, Hooks hooks, FramePacing pacing,
                     std::function<double()> clock)
    : backend_(backend),
      engine_(engine),
      hooks_(std::move(hooks)),
      pacing_(pacing),
      clock_(clock ? std::move(clock) : std::function<double()>(MonotonicSeconds)) {}

bool FrameLoop::Turn() {
  presented_ = false;
  waitMs_ = 0;
  if (pacing_.maxFrames >= 0 && frames_ >= pacing_.maxFrames) return false;
  if (!backend_.PumpEvents(engine_)) return false;
  const double start = clock_();
  if (backend_.paused()) {
    // Focus lost or in the background: no step, and the pause is no time for the game.
    last_ = -1;
    waitMs_ = 250;
    if (hooks_.afterTurn) hooks_.afterTurn();
    return true;
  }
  const float dt = last_ < 0 ? 1.0f / 60.0f
                             : std::clamp(static_cast<float>(start - last_), kMinFrameTime, kMaxFrameTime);
  last_ = start;
  if (hooks_.step) hooks_.step(dt);
  else engine_.Step(dt);
  ++frames_;
  // Once a frame, after the step that may have asked for other music.
  if (auto* audio = dynamic_cast<SdlAudio*>(&engine_.audio())) audio->Update();
  const bool over = (hooks_.finished && hooks_.finished()) || (pacing_.maxFrames >= 0 && frames_ >= pacing_.maxFrames);
  if (hooks_.beforeDraw) hooks_.beforeDraw();
  if (backend_.NeedsRedraw(engine_)) {
    backend_.Draw(engine_);
    backend_.Present();
    presented_ = true;
    ++presents_;
    idle_ = 0;
  } else {
    ++idle_;
  }
  // Vsync holds a GPU renderer to the display's rate; the software one (or
  // a turn that presented nothing) would start the next at once. Once the
  // picture has stood still for half a second, sleep longer.
  const double target = pacing_.targetFps > 0 ? 1.0 / pacing_.targetFps : 0.0;
  waitMs_ = std::max(0, static_cast<int>((target - (clock_() - start)) * 1000.0));
  if (pacing_.targetFps > 0 && idle_ > 30) waitMs_ = std::max(waitMs_, std::min(pacing_.maxIdleWaitMs, 16 + (idle_ - 30)));
  if (hooks_.afterTurn) hooks_.afterTurn();
  return !over;
}

}  // namespace wm
