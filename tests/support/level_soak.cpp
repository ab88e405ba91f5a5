/*
 * Run alternates one decision, one game frame and one check until Check records an outcome or a
 * fault, or the frame budget is spent. Act holds back while a gesture is still queued, then reads
 * the screen's animator state to choose between clicking a button, swapping a pair and letting
 * time pass. Check measures how long a resting board stays decided or without a move. Random
 * choices draw from the one seeded generator, so adding or reordering draws changes the game that
 * a seed plays.
 */
#include "tests/support/level_soak.h"

#include <vector>

#include "app/lib/level_player.h"
#include "board/board_invariants.h"
#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/pointer_input.h"
#include "rules/hinting.h"
#include "rules/play_controller.h"
#include "rules/targets_controller.h"
#include "rules/win_lose.h"
#include "state/game_state.h"

namespace wm::test {
namespace {

// Chances per decision, out of 100.
constexpr int kPauseChance = 15;          // a long wait at rest instead of a swap
constexpr int kOptionsChance = 1;         // per frame of a cascade: open the options
constexpr int kSwapInMotionChance = 1;    // per frame of a cascade: swap two resting pills
constexpr int kFramesPerSecond = 60;
constexpr long kOutcomeDeadline = 3 * kFramesPerSecond;  // frames from a decidable rest to the outcome

struct Pair {
  TileCellController* a;
  TileCellController* b;
};

// Both directions are asked, because a swap counts even when just one of the two tiles lands in a
// run.
bool SwapMakesRun(TileCellController& a, TileCellController& b) {
  return !a.MatchesIfMoved(&b).empty() || !b.MatchesIfMoved(&a).empty();
}

std::vector<Pair> PossibleSwaps(Engine& engine, bool onlyReadyPairs) {
  std::vector<Pair> out;
  for (TileCellController* a : engine.FindAll<TileCellController>()) {
    // Looking right and below is enough: each neighbouring pair turns up once, from its left or
    // upper cell. A null neighbour is skipped.
    for (TileCellController* b : {a->right, a->below}) {
      if (!b) continue;
      if (onlyReadyPairs && !(a->ReadyForMatching() && b->ReadyForMatching())) continue;
      if (SwapMakesRun(*a, *b)) out.push_back({a, b});
    }
  }
  return out;
}

Vec2 Centre(const TileCellController& cell) {
  const Vec3 w = cell.object().worldPosition();
  return {w.x, w.y};
}

}  // namespace

bool AnyPossibleSwap(Engine& engine) { return !PossibleSwaps(engine, false).empty(); }

LevelSoak::LevelSoak(Engine& engine, int32_t seed) : engine_(engine), sceneLoads_(engine.sceneLoadCount()) {
  random_.Seed(seed);
}

// figures_ is not reset here, and the loop ends with an outcome or a fault set, so a second Run on
// the same object returns the first result at once.
SoakFigures LevelSoak::Run(const std::function<void()>& frame, long maxFrames) {
  while (figures_.outcome.empty() && figures_.fault.empty()) {
    if (figures_.frames >= maxFrames) {
      const GameState* state = engine_.Find<GameState>();
      Fault("no outcome after " + std::to_string(maxFrames) + " frames; the screen shows \"" + Screen() + "\", " +
            std::to_string(state ? state->moves : -1) + " moves left");
      break;
    }
    Act();
    frame();
    ++figures_.frames;
    Check();
  }
  return figures_;
}

// Gives an empty string without a play controller or animator; Act then sends no input.
std::string LevelSoak::Screen() const {
  const PlayController* play = engine_.Find<PlayController>();
  const Animator* screen = play ? play->object().Get<Animator>() : nullptr;
  return screen ? screen->CurrentStateName() : "";
}

bool LevelSoak::Click(const char* button) { return LevelPlayer::ClickButton(engine_, button); }

void LevelSoak::Fault(const std::string& what) {
  // Later faults are dropped. Run counts the frame before it calls Check, so the first frame is
  // reported as frame 1.
  if (figures_.fault.empty()) figures_.fault = "frame " + std::to_string(figures_.frames) + ": " + what;
}

bool LevelSoak::TrySwap(bool onlyReadyPair) {
  const std::vector<Pair> pairs = PossibleSwaps(engine_, onlyReadyPair);
  if (pairs.empty()) return false;
  // The draw is used as an index, so Range must exclude its upper bound.
  const Pair p = pairs[static_cast<size_t>(random_.Range(0, static_cast<int32_t>(pairs.size())))];
  // Either cell may be the one pressed.
  const bool fromA = random_.Range(0, 2) == 0;
  const Vec2 from = Centre(fromA ? *p.a : *p.b), to = Centre(fromA ? *p.b : *p.a);
  PointerInput& pointer = engine_.pointer();
  pointer.Move(from);
  pointer.Press(from);
  pointer.Move(to);
  pointer.Release(to);
  return true;
}

void LevelSoak::Act() {
  // The whole gesture is queued in one go, so it must drain before the next action. The countdowns
  // below stand still meanwhile.
  if (engine_.pointer().queued() > 0 || engine_.pointer().pressed()) return;
  const std::string screen = Screen();
  if (resumeIn_ > 0) {
    // The options were asked for during a cascade: close them again soon,
    // whether or not the board has come to rest meanwhile.
    --resumeIn_;
    return;
  }
  if (screen == "Options") {
    // Resume, and again while the screen drops the request (its state has
    // not yet played through), as a person presses again.
    resumeIn_ = -1;
    if (Click("ResumeButton")) wait_ = 5;
    return;
  }
  // Reached with resumeIn_ at 0 when the countdown ended and the options are not showing; play
  // then goes on as usual.
  resumeIn_ = -1;
  if (wait_ > 0) {
    --wait_;
    return;
  }
  if (screen == "Objective") {
    if (Click("PlayButton")) wait_ = 30;
    return;
  }
  if (screen != "Playing") return;
  const GameState* state = engine_.Find<GameState>();
  if (!state || state->moves <= 0) return;
  if (!BoardAtRestForInvariants(engine_)) {
    // The second draw is made only if the first misses or the click fails. At 1 in 100 per frame,
    // a cascade of 100 frames draws the options once on average.
    if (random_.Range(0, 100) < kOptionsChance && Click("OptionsButton")) {
      ++figures_.optionsOpened;
      resumeIn_ = random_.Range(1, 40);
    } else if (random_.Range(0, 100) < kSwapInMotionChance && TrySwap(true)) {
      ++figures_.swaps;
      ++figures_.swapsInMotion;
      wait_ = 2;
    }
    return;
  }
  if (random_.Range(0, 100) < kPauseChance) {
    ++figures_.pauses;
    wait_ = random_.Range(kFramesPerSecond, 6 * kFramesPerSecond);
    return;
  }
  if (TrySwap(false)) {
    ++figures_.swaps;
    wait_ = 2;
  }
}

void LevelSoak::Check() {
  // Tested first, since after a scene load the lookups below would search another scene.
  if (engine_.sceneLoadCount() != sceneLoads_)
    return Fault("the level was left before its outcome: a scene load (\"" + engine_.activeSceneName() + "\")");
  const std::string screen = Screen();
  if (screen == "Won" || screen == "Lost") {
    figures_.outcome = screen;
    return;
  }
  const bool atRest = BoardAtRestForInvariants(engine_);
  // True only on the first resting frame after motion; wasAtRest_ has to be updated before the
  // early return below.
  const bool arrived = atRest && !wasAtRest_;
  wasAtRest_ = atRest;
  if (!atRest) {
    decidedAt_ = -1;  // the deadline runs from a rest that lasts
    return;
  }
  ++figures_.rests;
  if (std::string broken = CheckBoardInvariants(engine_, true); !broken.empty()) return Fault(broken);

  const GameState* state = engine_.Find<GameState>();
  const WinLose* winLose = engine_.Find<WinLose>();
  const TargetsController* targets = engine_.Find<TargetsController>();
  if (!state || !winLose || !targets)
    return Fault("not on the play screen: the scene is \"" + engine_.activeSceneName() + "\", load " +
                 std::to_string(engine_.sceneLoadCount()));
  // Decided means that no moves are left, or that a win check is pending while the targets are not
  // switching sickness.
  const bool decidable = state->moves <= 0 || (winLose->CheckPending() && !targets->SwitchingSickness());
  // Keeps the first frame of an unbroken decided rest. Decided at frame 1000, the fault comes at
  // frame 1181, the first more than 180 frames later.
  if (!decidable) decidedAt_ = -1;
  else if (decidedAt_ < 0) decidedAt_ = figures_.frames;
  if (decidedAt_ >= 0 && figures_.frames - decidedAt_ > kOutcomeDeadline)
    return Fault("the board rests with the level decided, and no outcome shows: the screen shows \"" + screen + "\", " +
                 std::to_string(state->moves) + " moves left");
  // A level out of moves needs no possible swap, so the checks below cover boards still in play.
  if (state->moves <= 0) return;

  if (AnyPossibleSwap(engine_)) {
    stillWithoutMove_ = 0;
    return;
  }
  // Counts once per rest: on arrival, or on the first frame without a move if the board was
  // resting already.
  if (arrived || stillWithoutMove_ == 0) ++figures_.reshuffles;
  ++stillWithoutMove_;
  const Hinting* hinting = engine_.Find<Hinting>();
  if (!hinting || !hinting->enabled() || hinting->hasHints)
    return Fault("no possible move at rest, and no reshuffle on its way");
  // The half second is slack on top of the hint delay: a timeBeforeHint of 5 allows 5.5 * 60 = 330
  // frames.
  const long limit = static_cast<long>((hinting->timeBeforeHint + 0.5f) * kFramesPerSecond);
  if (stillWithoutMove_ > limit) Fault("no possible move at rest for " + std::to_string(stillWithoutMove_) + " frames");
}

}  // namespace wm::test
