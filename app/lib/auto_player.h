#pragma once
// A built-in player for the board. When the board is at rest, moves are left
// and no gesture of its own is still on its way, it looks for a swap using
// only what a person sees (the tiles' pictures and their frozen marks),
// prefers the swap that clears the most tiles, breaks ties with a generator
// of its own (the game's shared one must see only the game's own draws, so
// that a recording of the gestures replays exactly without the player), and
// plays it as a pointer gesture:
// move to the first cell, press, move to the second, release.
#include <cstdint>

#include "platform/math.h"
#include "platform/random.h"

namespace wm {

class Engine;
class TileCellController;

class AutoPlayer {
 public:
  enum class Strength { Greedy };
  Strength strength = Strength::Greedy;  // how it picks among possible swaps; only greedy for now
  int settleFrames = 2;                  // frames to let a gesture take effect before looking again

  /// Seeds the tie-breaking generator (the run's --seed).
  void Seed(int32_t seed) { random_.Seed(seed); }

  /// Call once per frame, before the frame runs. Returns true when it
  /// queued a gesture this call.
  bool Step(Engine& engine);

  long swapsSent() const { return swapsSent_; }
  /// Calls that found the board at rest but no possible swap.
  long stuckCalls() const { return stuckCalls_; }

  /// The swap it would play now, without playing it: false when there is none.
  bool ChooseSwap(Engine& engine, TileCellController*& from, TileCellController*& to);
  /// Whether the board is at rest: every tile is ready for matching.
  static bool BoardAtRest(Engine& engine);

 private:
  Random random_;
  long swapsSent_ = 0;
  long stuckCalls_ = 0;
  uint64_t lastGestureFrame_ = 0;
  bool sentAny_ = false;
};

}  // namespace wm
