/*
 * Turns key actions into pointer gestures on board cells and reports where to draw the cursor.
 * Handle keeps a column, a row and a picked flag between calls: Select presses, and the next arrow
 * or Select releases. The state belongs to one scene load, so a new load resets it at the next
 * key.
 */
#include "app/lib/keyboard_play.h"

#include <algorithm>

#include "board/build_board.h"
#include "board/tile_cell_controller.h"
#include "platform/engine.h"
#include "platform/pointer_input.h"

namespace wm {
namespace {

Vec2 CentreOf(const SceneObject& o) {
  const Vec3 w = o.worldPosition();
  return {w.x, w.y};
}

}  // namespace

TileCellController* KeyboardPlay::CellAt(Engine& engine, int col, int row) const {
  for (TileCellController* c : engine.FindAll<TileCellController>())
    if (c->col == col && c->row == row) return c;
  return nullptr;
}

void KeyboardPlay::Handle(Engine& engine, KeyAction action) {
  // The stored count starts at -1, so the first key ever handled normally takes this branch too.
  if (engine.sceneLoadCount() != sceneLoads_) {
    // A new board: start at its centre, nothing picked.
    sceneLoads_ = engine.sceneLoadCount();
    picked_ = false;
    visible_ = false;
    col_ = 2;
    row_ = 3;
  }
  const BuildBoard* board = engine.Find<BuildBoard>();
  if (!board) return;
  if (!visible_) {
    // This holds for any action, so a first Select or Back does nothing else.
    visible_ = true;  // the first key only shows the cursor
    return;
  }
  int dc = 0, dr = 0;
  switch (action) {
    case KeyAction::Up: dr = -1; break;
    case KeyAction::Down: dr = 1; break;
    case KeyAction::Left: dc = -1; break;
    case KeyAction::Right: dc = 1; break;
    case KeyAction::Select: {
      TileCellController* c = CellAt(engine, col_, row_);
      if (!c) return;
      if (picked_) {
        engine.pointer().Release(CentreOf(c->object()));
        picked_ = false;
      } else {
        engine.pointer().Move(CentreOf(c->object()));
        engine.pointer().Press(CentreOf(c->object()));
        picked_ = true;
      }
      return;
    }
    case KeyAction::Back:
      Cancel(engine);
      return;
    case KeyAction::Options:
      return;
  }
  // Rows count downwards. At column 0, Left gives -1, clamped to 0: a picked cell is then released
  // on itself, which ends the pick without a swap.
  const int nc = std::clamp(col_ + dc, 0, board->cols - 1), nr = std::clamp(row_ + dr, 0, board->rows - 1);
  if (picked_) {
    // The swap: release over the neighbour, as a drag would.
    TileCellController* target = CellAt(engine, nc, nr);
    if (target) {
      engine.pointer().Move(CentreOf(target->object()));
      engine.pointer().Release(CentreOf(target->object()));
    }
    picked_ = false;
  }
  col_ = nc;
  row_ = nr;
}

bool KeyboardPlay::Cancel(Engine& engine) {
  if (!picked_) return false;
  // The cursor has not moved since the press, so this releases on the pressed cell. The pick ends
  // even if that cell is no longer found.
  if (TileCellController* c = CellAt(engine, col_, row_)) engine.pointer().Release(CentreOf(c->object()));
  picked_ = false;
  return true;
}

std::optional<CursorHighlight> KeyboardPlay::Highlight(Engine& engine) const {
  // After a scene change the old position is stale, so no cursor is drawn until Handle has reset
  // it.
  if (!visible_ || engine.sceneLoadCount() != sceneLoads_) return std::nullopt;
  const BuildBoard* board = engine.Find<BuildBoard>();
  TileCellController* c = board ? CellAt(engine, col_, row_) : nullptr;
  if (!c) return std::nullopt;
  const float s = board->tileSize;
  return CursorHighlight{CentreOf(c->object()), {s, s}, picked_};
}

}  // namespace wm
