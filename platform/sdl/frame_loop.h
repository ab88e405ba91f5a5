#pragma once
// The one frame of a window: poll input, step the game on the real frame
// time, move the sound along, draw and present what changed. The native
// loop, the tests and the browser's animation frames all run this turn;
// only the driver that repeats it differs (RunFrameLoop).
#include <functional>

namespace wm {

class Engine;
class SdlBackend;

struct FramePacing {
  long maxFrames = -1;     // logic frames to run; -1 runs until the window closes or `finished` says so
  int targetFps = 60;      // frames a second the native loop keeps to when vsync does not; 0: no pacing
  int maxIdleWaitMs = 50;  // longest sleep while nothing on screen changes (input wakes it at once)
};

/// The real frame time a step is given is held within these bounds: a stall
/// (a debugger, a slow disk, a tab in the background) counts as 1/20 s, so
/// tiles are not thrown across the board.
constexpr float kMinFrameTime = 0.001f;
constexpr float kMaxFrameTime = 0.05f;

class FrameLoop {
 public:
  struct Hooks {
    std::function<void(float dt)> step;  // the game's frame; Engine::Step when unset
    std::function<bool()> finished;      // asked after each step: true ends the loop
    std::function<void()> beforeDraw;    // the last word on the picture (the keyboard cursor)
    std::function<void()> afterTurn;     // once a turn, after the present (or the decision not to)
  };
  /// `clock` gives seconds on a monotonic clock (tests pass their own).
  FrameLoop(SdlBackend& backend, Engine& engine, Hooks hooks, FramePacing pacing = {},
            std::function<double()> clock = {});

  /// One turn. Returns false once the loop is over: the window was closed,
  /// maxFrames ran, or `finished` said so.
  bool Turn();
  /// How long the native loop sleeps after the last turn (ms; 0: go on at
  /// once). Input wakes the sleep early.
  int WaitMs() const { return waitMs_; }

  long frames() const { return frames_; }
  /// Whether the last turn presented a new picture; presents so far.
  bool presented() const { return presented_; }
  long presents() const { return presents_; }
  SdlBackend& backend() { return backend_; }

 private:
  SdlBackend& backend_;
  Engine& engine_;
  Hooks hooks_;
  FramePacing pacing_;
  std::function<double()> clock_;
  double last_ = -1;
  long frames_ = 0;
  long presents_ = 0;
  int idle_ = 0;
  int waitMs_ = 0;
  bool presented_ = false;
};

/// Repeats loop.Turn() until it returns false, then calls `done`. Natively
/// it sleeps between turns and returns after `done`. In a browser the page's
/// animation frames run the turns and this never returns (the stack is given
/// up to the browser): the loop, and all it refers to, must be on the heap,
/// and `done` is where the run goes on.
void RunFrameLoop(FrameLoop& loop, std::function<void()> done);

}  // namespace wm
