#pragma once
// A built-in player for the board. When the board is at rest, moves are left
// and no gesture of its own is still on its way, it looks for a swap using
// only what a person sees (the pills' pictures, the frozen and bomb marks,
// the target counters and the moves left), breaks ties with a generator of
// its own (the game's shared one must see only the game's own draws, so that
// a recording of the gestures replays exactly without the player), and plays
// it as a pointer gesture: move to the first cell, press, move to the
// second, release.
//
// Two strengths:
//  - greedy: the swap whose own matches are worth most now, a pill the
//    counters still need counting for more than one they do not;
//  - search: plays each possible swap through on the visible board (its
//    matches, bomb lines, the fall and the cascades among the pills already
//    in view; what drops in from the top is unknown), values what the
//    counters gain, and looks one more move ahead on the board it leaves.
#include <cstdint>
#include <string_view>

#include "platform/math.h"
#include "platform/random.h"

namespace wm {

class Engine;
class TileCellController;
class VisibleBoard;

class AutoPlayer {
 public:
  enum class Strength { Greedy, Search };
  /// The strength new players start with. The game's own level player makes
  /// its board player itself, so a tool that wants it stronger sets this
  /// once, before the session starts (one session per process).
  static void SetDefaultStrength(Strength s) { defaultStrength_ = s; }
  /// "greedy" or "search"; false for anything else.
  static bool ParseStrength(std::string_view name, Strength& out);
  static const char* StrengthName(Strength s);

  Strength strength = defaultStrength_;
  int settleFrames = 2;  // frames to let a gesture take effect before looking again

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

  /// What a swap's outcome is worth to the player (exposed for the tests).
  static double Worth(int cleared, int taken, int thawed, bool cured);

 private:
  double BestNextWorth(const VisibleBoard& after) const;

  static inline Strength defaultStrength_ = Strength::Greedy;
  Random random_;
  long swapsSent_ = 0;
  long stuckCalls_ = 0;
  uint64_t lastGestureFrame_ = 0;
  bool sentAny_ = false;
};

}  // namespace wm
