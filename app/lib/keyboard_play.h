#pragma once
// Keyboard and gamepad play on the board (PlayInput routes both here): the
// arrows move a visible cursor over the cells; Select presses the pointer on
// the cell under it, and an arrow then releases it over the neighbour in that
// direction — the very gesture a mouse makes, so swaps take the same path.
// Select again, or Back, releases on the same cell, which changes nothing.
#include <optional>

#include "platform/key_action.h"

namespace wm {

class Engine;
class TileCellController;

class KeyboardPlay {
 public:
  void Handle(Engine& engine, KeyAction action);
  /// Drops a pick; true when there was one to drop.
  bool Cancel(Engine& engine);
  /// The cursor frame to draw, or none while the keyboard is unused or off the board.
  std::optional<CursorHighlight> Highlight(Engine& engine) const;

  int col() const { return col_; }
  int row() const { return row_; }
  bool picked() const { return picked_; }

 private:
  TileCellController* CellAt(Engine& engine, int col, int row) const;
  bool visible_ = false;
  bool picked_ = false;
  int col_ = 0, row_ = 0;
  int sceneLoads_ = -1;
};

}  // namespace wm
