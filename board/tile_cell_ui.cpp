/*
 * Forwards each pointer callback to its channel; a channel left null is skipped, so a cell works
 * with only some of them wired.
 */
#include "board/tile_cell_ui.h"

#include "events/game_event.h"

namespace wm {

void TileCellUI::OnPointerDown() {
  pressedHere.Invoke(&object());
  if (onPointerDown) onPointerDown->Raise(&object());
}

void TileCellUI::OnPointerUp() {
  if (onPointerUp) onPointerUp->Raise(&object());
}

void TileCellUI::OnPointerEnter() {
  if (onPointerEnter) onPointerEnter->Raise(&object());
}

void TileCellUI::OnPointerExit() {
  if (onPointerExit) onPointerExit->Raise(&object());
}

}  // namespace wm
