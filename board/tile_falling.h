#pragma once
// Moves a tile down its column one cell at a time while there is an empty
// cell below it before the next frozen tile; raises tileCellFull with the
// cell's object when the tile comes to rest. Enabled while the tile falls or
// waits to fall.
#include "platform/component.h"

namespace wm {

class GameEvent;
class TileController;

class TileFalling : public Component {
 public:
  WM_COMPONENT(TileFalling)
  GameEvent* tileCellFull = nullptr;  // raised with the cell's object when the tile comes to rest
  float tileFallSpeed = 3.0f;         // world units per second

  /// Sets the tile falling (the same as enabling the mover).
  void CheckForFalling();
  /// Whether there is an empty cell below before the next frozen tile.
  bool CanFallFurther() const;

  std::span<const Operation> Operations() const override;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void Arrive();

  TileController* tile = nullptr;
};

}  // namespace wm
