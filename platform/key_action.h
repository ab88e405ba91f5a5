#pragma once
// What the keyboard and gamepad ask of the game, and the cursor frame the
// game asks the backend to draw for them. No SDL: the backend turns keys
// into these, the game's input code works with them alone.
#include "platform/math.h"

namespace wm {

/// Arrows (and WASD) move the board cursor, Select picks the cell under it
/// (an arrow then swaps), Back undoes a pick, Options opens the pause menu.
enum class KeyAction { Up, Down, Left, Right, Select, Back, Options };

/// A frame drawn over everything, for the keyboard cursor: centre and size
/// in design units. `picked` draws it in the picked style. A ring with a
/// corner radius (design units) follows a button's outline, just outside it.
struct CursorHighlight {
  Vec2 centre;
  Vec2 size;
  bool picked = false;
  bool ring = false;
  float radius = 0;
};

}  // namespace wm
