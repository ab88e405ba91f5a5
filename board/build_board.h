#pragma once
// The board: makes the grid of cells from the cell template, links each cell
// to its four neighbours, seeds the shared generator with the patient seed and
// marks the cells whose first tile starts frozen or as a bomb. On its first
// frame it sizes the cells to the board's rectangle and lays them out. It
// makes no tiles itself: every cell's spawner fills its own cell.
#include <cstdint>
#include <vector>

#include "platform/component.h"

namespace wm {

class TileCellController;
struct Prefab;

class BuildBoard : public Component {
 public:
  WM_COMPONENT(BuildBoard)
  const Prefab* tileCellPrefab = nullptr;  // the cell template; must outlive the board
  int32_t rows = 8;                        // cells per column
  int32_t cols = 6;                        // cells per row
  float tileSize = 0;                      // side of one cell in layout units; set on the first frame

  /// The cell at [col, row], or null outside the grid.
  TileCellController* CellAt(int32_t col, int32_t row) const;
  /// Every cell in the order they were made: row 0 left to right, then row 1, ...
  const std::vector<TileCellController*>& AllCells() const { return cellsInOrder_; }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  void MarkFrozenCells(int32_t count);
  void MarkBombCells(int32_t count);

  std::vector<TileCellController*> tileCells;      // cols x rows, index col * rows + row
  std::vector<TileCellController*> cellsInOrder_;  // creation order (row-major)
};

}  // namespace wm
