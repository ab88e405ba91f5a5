#include "app/lib/auto_player.h"

#include <algorithm>
#include <vector>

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

/// Tiles a swap of a and b would clear: the match each moved tile would make
/// in its new cell, counted once.
int TilesCleared(TileCellController& a, TileCellController& b) {
  std::vector<TileController*> cleared = a.MatchesIfMoved(&b);
  for (TileController* t : b.MatchesIfMoved(&a))
    if (std::find(cleared.begin(), cleared.end(), t) == cleared.end()) cleared.push_back(t);
  return static_cast<int>(cleared.size());
}

}  // namespace

bool AutoPlayer::BoardAtRest(Engine& engine) {
  for (TileController* tile : engine.FindAll<TileController>())
    if (!tile->destroyed && !tile->ReadyForMatching()) return false;
  return true;
}

bool AutoPlayer::ChooseSwap(Engine& engine, TileCellController*& from, TileCellController*& to) {
  struct Candidate {
    TileCellController* a;
    TileCellController* b;
  };
  std::vector<Candidate> best;
  int bestCount = 0;
  for (TileCellController* cell : engine.FindAll<TileCellController>()) {
    // Each neighbouring pair once: with the cell to the right and the one below.
    for (TileCellController* other : {cell->right, cell->below}) {
      if (!other) continue;
      const int count = TilesCleared(*cell, *other);
      if (count == 0 || count < bestCount) continue;
      if (count > bestCount) {
        best.clear();
        bestCount = count;
      }
      best.push_back({cell, other});
    }
  }
  if (best.empty()) return false;
  const size_t pick = best.size() > 1 ? static_cast<size_t>(random_.Range(0, static_cast<int32_t>(best.size()))) : 0;
  from = best[pick].a;
  to = best[pick].b;
  return true;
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
