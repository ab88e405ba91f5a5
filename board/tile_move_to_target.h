#pragma once
// Flies a matched tile to a target counter; on arrival the tile is destroyed
// and the counter credited. Enabled once in a tile's life.
#include "platform/component.h"

namespace wm {

class TileController;
class TileGoal;

class TileMoveToTarget : public Component {
 public:
  WM_COMPONENT(TileMoveToTarget)
  float moveToTargetSpeed = 6.0f;  // world units per second

  /// Re-parents the tile to the counter's image (keeping it where it is on screen) and sets it flying.
  void MoveToTarget(TileGoal* goal);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  TileGoal* goal_ = nullptr;
  TileController* tile = nullptr;
};

}  // namespace wm
