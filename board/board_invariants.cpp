/*
 * Checks the board in two passes and returns the first broken rule as text, or an empty string.
 * The first pass goes from cells down to their child tiles and counts the owners of each tile; the
 * second goes from tiles up to their parents and uses those counts. Some rules apply only when the
 * caller passes atRest.
 */
#include "board/board_invariants.h"

#include <map>

#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "board/tile_goal.h"
#include "platform/engine.h"
#include "platform/pointer_input.h"
#include "platform/scene_object.h"

namespace wm {
namespace {

// Starts one cell up, so the cell's own tile does not count; a frozen tile at any height above
// excuses an empty cell.
bool FrozenAbove(const TileCellController* cell) {
  for (const TileCellController* c = cell->above; c; c = c->above)
    if (const TileController* t = c->GetTile(); t && t->IsFrozen()) return true;
  return false;
}

}  // namespace

bool BoardAtRestForInvariants(Engine& engine) {
  // A gesture still queued may yet move tiles, so the board is not at rest even if each tile is
  // ready.
  if (engine.pointer().queued() > 0) return false;
  for (TileController* t : engine.FindAll<TileController>())
    if (!t->destroyed && !t->ReadyForMatching()) return false;
  return true;
}

std::string CheckBoardInvariants(Engine& engine, bool atRest) {
  std::map<const TileController*, int> owners;
  for (TileCellController* cell : engine.FindAll<TileCellController>()) {
    int live = 0;
    for (size_t i = 0; i < cell->object().childCount(); ++i) {
      const SceneObject& child = *cell->object().child(i);
      const auto* tile = child.Get<TileController>();
      if (!tile || tile->destroyed || child.destroyed()) continue;
      ++live;
      ++owners[tile];
    }
    if (live > 1) return cell->object().name() + " holds " + std::to_string(live) + " live tiles";
    if (atRest && live == 0 && !FrozenAbove(cell)) return cell->object().name() + " is empty at rest";
    if (atRest && live == 1 && !(cell->GetTile()->object().localPosition == Vec3{0, 0, 0}))
      return cell->object().name() + "'s tile rests off its cell";
    if (atRest && live == 1 && cell->HasMatches())
      return cell->object().name() + " lies in a run of three left unresolved at rest";
  }
  for (TileController* tile : engine.FindAll<TileController>()) {
    if (tile->destroyed) continue;
    const SceneObject* parent = tile->object().parent();
    const bool inCell = parent && parent->Get<TileCellController>();
    // A flying tile hangs two levels below its counter, hence the parent's parent.
    const bool flying = parent && parent->parent() && parent->parent()->Get<TileGoal>();
    if (!inCell && !flying) return "a live tile is neither in a cell nor flying to a counter";
    // The lookup gives 0 for a tile the first pass did not count, so that is reported too.
    if (inCell && owners[tile] != 1) return "a tile is counted by " + std::to_string(owners[tile]) + " cells";
  }
  return {};
}

}  // namespace wm
