#pragma once
// A grid layout with a fixed column count: child k (from 0) sits in column
// k mod columns and row k div columns, counted from the upper left, each in a
// cell of cellSize. The grid is centred in the object's rectangle.
#include "platform/component.h"
#include "platform/math.h"

namespace wm {

class GridLayout : public Component {
 public:
  WM_COMPONENT(GridLayout)
  Vec2 cellSize{100, 100};  // layout units
  int fixedColumns = 1;
  Vec2 spacing{0, 0};       // layout units between cells
  /// Places the children now (also sets each child's rect to the cell size).
  void Apply();
};

}  // namespace wm
