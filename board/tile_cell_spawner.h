#pragma once
// Fills its cell: on its first frame with a tile that matches none of the
// neighbours already filled (frozen or a bomb when the board marked the
// cell), and during play, for the top cell of a column, with new tiles made
// above the cell that fall into it.
#include <cstdint>
#include <vector>

#include "platform/component.h"

namespace wm {

class BuildBoard;
class GameState;
class SceneObject;
class TileCellController;
class TileGoal;
struct Prefab;
struct Tile;

class TileCellSpawner : public Component {
 public:
  WM_COMPONENT(TileCellSpawner)
  const Prefab* tilePrefab = nullptr;  // the tile template; must outlive the board
  int32_t bombSpawnChance = 3;         // a tile made above the board is a bomb when a draw in [0, 100) is at most this

  /// Makes a new tile 1.5 cells above this cell and returns its object; the
  /// caller sets it falling.
  SceneObject* SpawnTileAbove();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  void SpawnInitialTile();
  SceneObject* CreateTile();
  const Tile* GetRandomTile();

  GameState* gameState = nullptr;
  TileCellController* tileCell = nullptr;
  BuildBoard* board = nullptr;
  std::vector<TileGoal*> goals;  // the counters tiles may fly to, handed to every tile made
};

}  // namespace wm
