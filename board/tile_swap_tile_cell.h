#pragma once
// Carries a swapped tile into its new cell; raises onSwapComplete with the
// tile's object on arrival. Enabled while the tile travels.
#include "platform/component.h"

namespace wm {

class GameEvent;
class TileCellController;

class TileSwapTileCell : public Component {
 public:
  WM_COMPONENT(TileSwapTileCell)
  float tileSwapSpeed = 3.0f;           // world units per second
  GameEvent* onSwapComplete = nullptr;  // raised with the tile's object on arrival

  /// Re-parents the tile to `tileCell` (keeping it where it is on screen) and sets it moving.
  void SwapToTileCell(TileCellController* tileCell);

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  bool sentToCell_ = false;  // a swap was asked for at least once
};

}  // namespace wm
