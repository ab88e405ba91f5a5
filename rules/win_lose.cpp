#include "rules/win_lose.h"

#include <cassert>

#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "platform/engine.h"
#include "rules/play_controller.h"
#include "rules/targets_controller.h"
#include "state/game_state.h"

namespace wm {

std::span<const Operation> WinLose::Operations() const {
  static const Operation ops[] = {WM_OP(WinLose, CheckForWinOrLoss)};
  return ops;
}

void WinLose::OnFirstFrame() {
  gameState = engine().Find<GameState>();
  assert(gameState && "WinLose: no GameState in the loaded scenes; build one with the scene");
  // Idle until asked, unless a request already came before this first frame.
  if (!requested_) SetEnabled(false);
}

void WinLose::CheckForWinOrLoss() {
  tileCells = engine().FindAll<TileCellController>();
  requested_ = true;
  SetEnabled(true);
}

void WinLose::OnLateFrame() {
  for (TileCellController* cell : tileCells) {
    if (cell->IsDestroyed()) continue;
    TileController* tile = cell->GetTile();
    if (tile && !tile->ReadyForMatching()) return;
  }
  // Tiles flying to a counter belong to no cell any more; they count too.
  for (TileController* tile : engine().FindAll<TileController>())
    if (!tile->ReadyForMatching()) return;
  // All counters read 0 here while the cured animation has yet to bring the
  // next sickness's counters; deciding now would call a half-treated patient
  // cured. Wait for the switch.
  if (targets && targets->SwitchingSickness()) return;
  SetEnabled(false);
  BoardIsStill();
}

void WinLose::BoardIsStill() {
  if (!gameState) gameState = engine().Find<GameState>();
  assert(targets && playController && "WinLose needs its targets and playController set in the scene");
  if (targets->AllCured()) {
    playController->Won();
  } else if (gameState->moves <= 0) {
    playController->Loss();
  }
  // Otherwise moves are left (a rewarded video granted some): play goes on.
}

}  // namespace wm
