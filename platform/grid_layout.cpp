/*
 * Places an object's children in rows of equal cells, working from the grid's whole size to its
 * upper left corner and from there to each cell's centre.
 */
#include "platform/grid_layout.h"

#include <algorithm>

#include "platform/scene_object.h"

namespace wm {

void GridLayout::Apply() {
  SceneObject& o = object();
  const int n = static_cast<int>(o.childCount());
  const int cols = std::max(1, fixedColumns);
  // Rounds up so that a part-filled last row counts: 5 children in 2 columns give (5 + 1) / 2 = 3
  // rows.
  const int rows = (n + cols - 1) / cols;
  const float gridW = cols * cellSize.x + (cols - 1) * spacing.x;
  const float gridH = rows * cellSize.y + (rows - 1) * spacing.y;
  // Centre of the rectangle in local units (the pivot may be off-centre).
  const auto b = o.LocalBounds();
  const float cx = o.hasRect ? (b.left + b.right) / 2 : 0, cy = o.hasRect ? (b.bottom + b.top) / 2 : 0;
  const float left = cx - gridW / 2, top = cy + gridH / 2;
  for (int k = 0; k < n; ++k) {
    SceneObject* ch = o.child(static_cast<size_t>(k));
    const int col = k % cols, row = k / cols;
    ch->localPosition.x = left + col * (cellSize.x + spacing.x) + cellSize.x / 2;
    ch->localPosition.y = top - row * (cellSize.y + spacing.y) - cellSize.y / 2;
    ch->SetRect(cellSize.x, cellSize.y);
  }
}

}  // namespace wm
