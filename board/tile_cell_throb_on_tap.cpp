/*
 * Turns a press on a cell into a throb of whichever tile the cell holds at that moment; an empty
 * cell still plays the tap sound.
 */
#include "board/tile_cell_throb_on_tap.h"

#include "board/board_sounds.h"
#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "platform/scene_object.h"

namespace wm {

std::span<const Operation> TileCellThrobOnTap::Operations() const {
  static const Operation ops[] = {WM_OP(TileCellThrobOnTap, Tapped)};
  return ops;
}

void TileCellThrobOnTap::OnFirstFrame() { tileCell = object().Get<TileCellController>(); }

void TileCellThrobOnTap::Tapped() {
  // A press can come before the first frame has filled the pointer, so the lookup is repeated
  // here.
  if (!tileCell) tileCell = object().Get<TileCellController>();
  if (!tileCell) return;
  PlayBoardSound(object(), "tap");
  if (TileController* tile = tileCell->GetTile()) tile->SingleThrob();
}

}  // namespace wm
