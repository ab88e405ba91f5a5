#include "board/build_board.h"

#include <cassert>
#include <string>

#include "board/tile_cell_controller.h"
#include "content/content_model.h"
#include "platform/engine.h"
#include "platform/grid_layout.h"
#include "platform/prefab.h"
#include "state/game_state.h"

namespace wm {

TileCellController* BuildBoard::CellAt(int32_t col, int32_t row) const {
  if (col < 0 || row < 0 || col >= cols || row >= rows || tileCells.empty()) return nullptr;
  return tileCells[static_cast<size_t>(col) * static_cast<size_t>(rows) + static_cast<size_t>(row)];
}

void BuildBoard::OnCreate() {
  assert(tileCellPrefab && "BuildBoard: set tileCellPrefab to the cell template before the board is created");
  assert(rows > 0 && cols > 0 && "BuildBoard: rows and cols must be at least 1");
  assert(rows <= 64 && cols <= 64 && "BuildBoard: runs are collected in fixed buffers of 64 cells; keep rows and cols at most 64");
  tileCells.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), nullptr);
  cellsInOrder_.clear();
  cellsInOrder_.reserve(tileCells.size());

  // Row by row, left to right: the grid layout places child k at column
  // k mod cols and row k div cols, which is then the cell's own place.
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t col = 0; col < cols; ++col) {
      SceneObject& copy = engine().Instantiate(*tileCellPrefab, object());
      // Appended piece by piece: GCC 12 takes "(" + std::string for an overlapping copy (-Wrestrict).
      std::string name = "(";
      name += std::to_string(col);
      name += ", ";
      name += std::to_string(row);
      name += ')';
      copy.SetName(name);
      auto* cell = copy.Get<TileCellController>();
      assert(cell && "BuildBoard: the cell template must carry a TileCellController");
      cell->col = col;
      cell->row = row;
      tileCells[static_cast<size_t>(col) * static_cast<size_t>(rows) + static_cast<size_t>(row)] = cell;
      cellsInOrder_.push_back(cell);
    }
  }
  for (TileCellController* cell : cellsInOrder_) {
    cell->below = CellAt(cell->col, cell->row + 1);
    cell->above = CellAt(cell->col, cell->row - 1);
    cell->right = CellAt(cell->col + 1, cell->row);
    cell->left = CellAt(cell->col - 1, cell->row);
  }

  auto* gameState = engine().Find<GameState>();
  assert(gameState && "BuildBoard: no GameState in the loaded scenes; build it before the board");
  const Patient* patient = gameState->CurrentPatient();
  const int32_t n = static_cast<int32_t>(patient->sicknesses.size());
  // Seeded once per board, before any tile exists, so a patient's marks and
  // first tiles are the same on every visit.
  engine().random().Seed(gameState->currentHospital->GetSeedNumber(patient));
  if (n >= 2) MarkFrozenCells(n);
  if (n >= 2) MarkBombCells(n - 1);
}

// The placements redraw until a free candidate comes up. The content and the
// board size must leave room; where they do not (the content loader checks
// the default board, a smaller one can still be too small), marking stops once
// every candidate is taken instead of drawing for ever (with room, the draws
// are exactly the same). That is a handled case, not a wiring fault, so it
// does not assert.
void BuildBoard::MarkFrozenCells(int32_t count) {
  assert(rows >= 5 && cols >= 3 && "BuildBoard: a patient with 2 or more sicknesses needs at least 5 rows and 3 columns");
  Random& random = engine().random();
  for (int32_t i = 0; i < count; ++i) {
    int32_t free = 0;
    for (int32_t c = 0; c < cols; ++c)
      for (int32_t r = 3; r < rows - 1; ++r) free += CellAt(c, r)->spawnFrozen ? 0 : 1;
    if (free == 0) return;
    for (;;) {
      const int32_t c = random.Range(0, cols);
      const int32_t r = random.Range(3, rows - 1);
      TileCellController* cell = CellAt(c, r);
      if (!cell || cell->spawnFrozen) continue;
      cell->spawnFrozen = true;
      break;
    }
  }
}

void BuildBoard::MarkBombCells(int32_t count) {
  Random& random = engine().random();
  for (int32_t i = 0; i < count; ++i) {
    int32_t free = 0;
    for (int32_t c = 1; c < cols - 1; ++c)
      for (int32_t r = 2; r < rows - 2; ++r) free += (CellAt(c, r)->spawnFrozen || CellAt(c, r)->spawnBomb) ? 0 : 1;
    if (free == 0) return;
    for (;;) {
      const int32_t c = random.Range(1, cols - 1);
      const int32_t r = random.Range(2, rows - 2);
      TileCellController* cell = CellAt(c, r);
      if (!cell || cell->spawnFrozen || cell->spawnBomb) continue;
      cell->spawnBomb = true;
      break;
    }
  }
}

void BuildBoard::OnFirstFrame() {
  const float w = object().size.x, h = object().size.y;
  const float byHeight = h / static_cast<float>(rows);
  const float byWidth = w / static_cast<float>(cols);
  tileSize = byHeight < byWidth ? byHeight : byWidth;
  if (auto* grid = object().Get<GridLayout>()) {
    grid->cellSize = {tileSize, tileSize};
    grid->fixedColumns = cols;
    // Place the cells now: the spawners' first tiles sit on them this frame.
    grid->Apply();
  }
}

}  // namespace wm
