#include "app/lib/auto_player.h"

#include <vector>

#include "app/lib/visible_board.h"
#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "platform/engine.h"
#include "platform/pointer_input.h"
#include "state/game_state.h"

namespace wm {
namespace {

Vec2 CentreOf(const TileCellController& cell) {
  const Vec3 w = cell.object().worldPosition();
  return {w.x, w.y};
}

// The second move is played on a board with holes where the refills will
// be, so what it promises is less sure than the first move's gain.
constexpr double kNextMoveShare = 0.6;

}  // namespace

bool AutoPlayer::ParseStrength(std::string_view name, Strength& out) {
  if (name == "greedy") out = Strength::Greedy;
  else if (name == "search") out = Strength::Search;
  else return false;
  return true;
}

const char* AutoPlayer::StrengthName(Strength s) { return s == Strength::Search ? "search" : "greedy"; }

double AutoPlayer::Worth(int cleared, int taken, int thawed, bool cured) {
  // Pills the counters take are what wins the level; the others still clear
  // room and bring new pills; a thaw opens a column that nothing could fall
  // through; a cure is worth a move or two.
  return 10.0 * taken + 1.0 * cleared + 2.0 * thawed + (cured ? 30.0 : 0.0);
}

bool AutoPlayer::BoardAtRest(Engine& engine) {
  for (TileController* tile : engine.FindAll<TileController>())
    if (!tile->destroyed && !tile->ReadyForMatching()) return false;
  return true;
}

double AutoPlayer::BestNextWorth(const VisibleBoard& after) const {
  double best = 0;
  VisibleBoard probe = after;
  for (size_t i = 0; i < probe.size(); ++i) {
    for (const int j : {probe.right(i), probe.below(i)}) {
      if (j < 0 || !probe.SwapMakesRun(i, static_cast<size_t>(j))) continue;
      VisibleBoard next = after;
      const auto o = next.Play(i, static_cast<size_t>(j), true);
      best = std::max(best, Worth(o.cleared, o.taken, o.thawed, o.cured));
    }
  }
  return best;
}

bool AutoPlayer::ChooseSwap(Engine& engine, TileCellController*& from, TileCellController*& to) {
  const VisibleBoard seen = VisibleBoard::Read(engine);
  const GameState* state = engine.Find<GameState>();
  const int movesLeft = state ? state->moves : 1;
  struct Candidate {
    size_t a, b;
  };
  std::vector<Candidate> best;
  double bestWorth = 0;
  VisibleBoard probe = seen;
  for (size_t i = 0; i < probe.size(); ++i) {
    // Each neighbouring pair once: with the cell to the right and the one below.
    for (const int jn : {probe.right(i), probe.below(i)}) {
      if (jn < 0) continue;
      const size_t j = static_cast<size_t>(jn);
      if (!probe.SwapMakesRun(i, j)) continue;
      VisibleBoard after = seen;
      double worth = 0;
      if (strength == Strength::Greedy) {
        const auto o = after.Play(i, j, false);
        worth = Worth(o.cleared, o.taken, 0, false);
      } else {
        const auto o = after.Play(i, j, true);
        worth = Worth(o.cleared, o.taken, o.thawed, o.cured);
        if (movesLeft > 1 && !o.cured) worth += kNextMoveShare * BestNextWorth(after);
      }
      if (!best.empty() && worth < bestWorth - 1e-9) continue;
      if (best.empty() || worth > bestWorth + 1e-9) {
        best.clear();
        bestWorth = worth;
      }
      best.push_back({i, j});
    }
  }
  if (best.empty()) return false;
  const size_t pick = best.size() > 1 ? static_cast<size_t>(random_.Range(0, static_cast<int32_t>(best.size()))) : 0;
  from = seen.controller(best[pick].a);
  to = seen.controller(best[pick].b);
  return from && to;
}

bool AutoPlayer::Step(Engine& engine) {
  PointerInput& pointer = engine.pointer();
  if (pointer.queued() > 0 || pointer.pressed()) return false;
  if (sentAny_ && engine.frameCount() < lastGestureFrame_ + static_cast<uint64_t>(settleFrames)) return false;
  const GameState* state = engine.Find<GameState>();
  if (!state || state->moves <= 0) return false;
  if (!BoardAtRest(engine)) return false;

  TileCellController* from = nullptr;
  TileCellController* to = nullptr;
  if (!ChooseSwap(engine, from, to)) {
    ++stuckCalls_;
    return false;
  }
  const Vec2 a = CentreOf(*from), b = CentreOf(*to);
  pointer.Move(a);
  pointer.Press(a);
  pointer.Move(b);
  pointer.Release(b);
  ++swapsSent_;
  sentAny_ = true;
  lastGestureFrame_ = engine.frameCount();
  return true;
}

}  // namespace wm
