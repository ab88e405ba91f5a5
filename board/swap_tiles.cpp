/*
 * Turns pointer events into tile swaps: press, enter and exit only store cells, and the release
 * reads both to choose a neighbour of the pressed cell. It tests the swap by really trading the
 * tiles' parents, because a cell finds its tile among its children, then puts them back. An
 * accepted or refused swap starts tile motion, plays a sound and raises its event; the earlier
 * returns do none of this.
 */
#include "board/swap_tiles.h"

#include "board/board_sounds.h"
#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "board/tile_swap_tile_cell.h"
#include "events/game_event.h"
#include "platform/engine.h"
#include "state/game_state.h"

namespace wm {

std::span<const Operation> SwapTiles::Operations() const {
  static const Operation ops[] = {
      WM_OP_OBJ(SwapTiles, TileCellDown),
      WM_OP_OBJ(SwapTiles, TileCellUp),
      WM_OP_OBJ(SwapTiles, TileCellEnter),
      WM_OP_OBJ(SwapTiles, TileCellExit),
  };
  return ops;
}

void SwapTiles::OnFirstFrame() { gameState = engine().Find<GameState>(); }

void SwapTiles::TileCellDown(SceneObject* go) { lastDown = go ? go->Get<TileCellController>() : nullptr; }

void SwapTiles::TileCellEnter(SceneObject* go) { lastOver = go ? go->Get<TileCellController>() : nullptr; }

void SwapTiles::TileCellExit(SceneObject*) { lastOver = nullptr; }

void SwapTiles::TileCellUp(SceneObject*) {
  if (!gameState) gameState = engine().Find<GameState>();
  if (!gameState || gameState->moves <= 0 || gameState->levelWon || !lastOver || !lastDown) return;
  if (lastOver->col == lastDown->col && lastOver->row == lastDown->row) return;
  if (!lastOver->OnSameRow(lastDown) && !lastOver->OnSameCol(lastDown)) return;

  // Released anywhere along the row or column: the swap is always with the
  // adjacent cell in that direction.
  TileCellController* p;
  // Pressed at column 1 and released at column 4 of the same row, this picks column 2.
  if (lastOver->col != lastDown->col) p = lastOver->col > lastDown->col ? lastDown->right : lastDown->left;
  else p = lastOver->row > lastDown->row ? lastDown->below : lastDown->above;
  if (!p) return;

  TileController* t = p->GetTile();
  TileController* t2 = lastDown->GetTile();
  if (!t || !t2) return;
  // Both tiles must be at rest, as a tile that is moving or already matched cannot be traded.
  if (!p->ReadyForMatching() || !lastDown->ReadyForMatching()) return;

  // Try it: trade parents, look for a run at either cell, trade back.
  SceneObject& to = t->object();
  SceneObject& to2 = t2->object();
  const Vec3 pos = to.localPosition, pos2 = to2.localPosition;
  to.SetParent(&lastDown->object(), true);
  to2.SetParent(&p->object(), true);
  // Either tile may complete a run in its new cell, so both cells are tested.
  const bool makesRun = p->HasMatches() || lastDown->HasMatches();
  to.SetParent(&p->object(), true);
  to2.SetParent(&lastDown->object(), true);
  to.localPosition = pos;
  to2.localPosition = pos2;

  // A frozen tile refuses even a swap that would make a run.
  if (!makesRun || t->IsFrozen() || t2->IsFrozen()) {
    // Each starts towards the other and springs back: the swap was tried, and refused.
    t->RefuseToward(lastDown->col - p->col, lastDown->row - p->row);
    // With p one column to the right of the pressed cell, t is sent (-1, 0) and t2 (1, 0).
    t2->RefuseToward(p->col - lastDown->col, p->row - lastDown->row);
    t->Refuse();
    t2->Refuse();
    PlayBoardSound(object(), "refuse");
    if (badMoveMade) badMoveMade->Raise(nullptr);
    return;
  }
  t->tileSwapTileCell->SwapToTileCell(lastDown);
  t2->tileSwapTileCell->SwapToTileCell(p);
  PlayBoardSound(object(), "swap");
  if (moveMade) moveMade->Raise(nullptr);
}

}  // namespace wm
