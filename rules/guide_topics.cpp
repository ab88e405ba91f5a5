/*
 * Answers the guide's questions about the level by searching the engine's components anew on each
 * call; no result is kept here. FindSwapToShow picks a pair of cells, and SwapStillPossible later
 * puts that pair to the same test, a match of more than two tiles. The caller keeps the pair in
 * between, so its cells must still exist when it is tested again.
 */
#include "rules/guide_topics.h"

#include <limits>
#include <vector>

#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "content/content_model.h"
#include "platform/engine.h"
#include "rules/target_controller.h"
#include "state/game_state.h"

namespace wm {
namespace {

/// Some pill on the board (in a cell, not on its way to a counter) has it.
template <typename Pred>
bool AnyBoardTile(Engine& engine, Pred pred) {
  for (TileCellController* cell : engine.FindAll<TileCellController>())
    if (const TileController* tile = cell->GetTile(); tile && pred(*tile)) return true;
  return false;
}

bool TwoColour(const TileController& tile) {
  const Tile* kind = tile.GetTileKind();
  return kind && kind->colours.size() > 1;
}

}  // namespace

bool TopicInView(Engine& engine, GuideTopic topic) {
  switch (topic) {
    case GuideTopic::swap: return true;
    case GuideTopic::counters: return !engine.FindAll<TargetController>().empty();
    case GuideTopic::bottomRow: {
      const GameState* state = engine.Find<GameState>();
      return state && state->currentHospital && state->CurrentPatient()->sicknesses.size() > 1;
    }
    case GuideTopic::bombs: return AnyBoardTile(engine, [](const TileController& t) { return t.IsBomb(); });
    case GuideTopic::frozen: return AnyBoardTile(engine, [](const TileController& t) { return t.IsFrozen(); });
    case GuideTopic::twoColour: return AnyBoardTile(engine, TwoColour);
  }
  return false;
}

bool GuideBoardAtRest(Engine& engine) {
  // Tiles already marked destroyed are passed over, so they do not hold the guide back; with no
  // tiles at all the board counts as at rest.
  for (const TileController* tile : engine.FindAll<TileController>())
    if (!tile->destroyed && !tile->ReadyForMatching()) return false;
  return true;
}

bool SwapStillPossible(const GuideSwap& swap) {
  // A default GuideSwap has null cells and counts as not possible.
  if (!swap.from || !swap.to) return false;
  return swap.from->MatchesIfMoved(swap.to).size() > 2;
}

std::optional<GuideSwap> FindSwapToShow(Engine& engine) {
  const std::vector<TileCellController*> cells = engine.FindAll<TileCellController>();
  if (cells.empty()) return std::nullopt;
  // The board's middle, from the cells themselves (the board may be any size).
  Vec3 middle{0, 0, 0};
  for (const TileCellController* c : cells) middle = middle + c->object().worldPosition();
  middle = middle * (1.0f / static_cast<float>(cells.size()));

  std::optional<GuideSwap> best;
  float bestDistance = std::numeric_limits<float>::max();
  for (TileCellController* cell : cells) {
    // Neighbours that link to each other are tried in both directions, since MatchesIfMoved is
    // asked about one cell's move at a time. Cells at the edge have null links, skipped below.
    for (TileCellController* neighbour : {cell->above, cell->left, cell->right, cell->below}) {
      if (!neighbour || !cell->ReadyForMatching() || !neighbour->ReadyForMatching()) continue;
      if (cell->MatchesIfMoved(neighbour).size() <= 2) continue;
      const Vec3 a = cell->object().worldPosition(), b = neighbour->object().worldPosition();
      // Measured from the point halfway between the two cells: with cells at x 1 and 2 and the
      // middle at 0, dx is 1.5. The square is enough for comparing, so no root is taken.
      const float dx = (a.x + b.x) / 2 - middle.x, dy = (a.y + b.y) / 2 - middle.y;
      const float distance = dx * dx + dy * dy;
      // The margin keeps rounding noise from deciding between equally near swaps: against a best
      // of 2.25, a later 2.2495 does not replace it, while 2.24 does.
      if (distance < bestDistance - 1e-3f) {
        bestDistance = distance;
        best = GuideSwap{cell, neighbour};
      }
    }
  }
  return best;
}

}  // namespace wm
