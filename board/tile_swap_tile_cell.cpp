#include "board/tile_swap_tile_cell.h"

#include "board/tile_cell_controller.h"
#include "board/tile_motion.h"
#include "events/game_event.h"
#include "platform/engine.h"

namespace wm {

void TileSwapTileCell::OnFirstFrame() {
  // A swap asked for before this first step must not be cut short.
  if (!sentToCell_) SetEnabled(false);
}

void TileSwapTileCell::SwapToTileCell(TileCellController* tileCell) {
  if (!tileCell) return;
  sentToCell_ = true;
  object().SetParent(&tileCell->object(), true);
  SetEnabled(true);
}

void TileSwapTileCell::OnFrame() {
  if (!StepTowardsParent(object(), tileSwapSpeed, engine().frameTime())) return;
  SetEnabled(false);
  if (onSwapComplete) onSwapComplete->Raise(&object());
}

}  // namespace wm
