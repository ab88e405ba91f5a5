/*
 * Makes the tiles of one cell, drawing their kinds from the engine's shared random generator.
 * Creation looks up the goals, game state, cell and board that later steps use. The first frame
 * fills the cell with a kind chosen against its neighbours, while SpawnTileAbove makes refills
 * without that check, so a refill may match what it lands beside.
 */
#include "board/tile_cell_spawner.h"

#include <cassert>

#include "board/build_board.h"
#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "board/tile_goal.h"
#include "content/content_model.h"
#include "platform/engine.h"
#include "platform/prefab.h"
#include "state/game_state.h"

namespace wm {

void TileCellSpawner::OnCreate() {
  goals = engine().FindAll<TileGoal>();
  gameState = engine().Find<GameState>();
  tileCell = object().Get<TileCellController>();
  board = object().GetInParent<BuildBoard>();
  if (!board) board = engine().Find<BuildBoard>();
}

void TileCellSpawner::OnFirstFrame() { SpawnInitialTile(); }

SceneObject* TileCellSpawner::CreateTile() {
  assert(tilePrefab && "TileCellSpawner: set tilePrefab to the tile template");
  if (!tilePrefab) return nullptr;
  return &engine().Instantiate(*tilePrefab, object());
}

const Tile* TileCellSpawner::GetRandomTile() {
  assert(gameState && "TileCellSpawner: no GameState in the loaded scenes");
  Random& random = engine().random();
  // An even draw picks between the full kind list and the current sickness's kinds. Each draw
  // advances the shared generator, so adding or removing one changes the tiles that follow for the
  // same seed.
  if (random.Range(0, 2) == 1) {
    const auto& all = gameState->allTiles;
    assert(!all.empty() && "the game state's allTiles is empty; the scene must list every tile kind");
    return all[static_cast<size_t>(random.Range(0, static_cast<int32_t>(all.size())))];
  }
  const Patient* patient = gameState->CurrentPatient();
  const auto& sicknesses = patient->sicknesses;
  size_t index = gameState->currentSickness < 0 ? 0 : static_cast<size_t>(gameState->currentSickness);
  // Keeps the index in range: with 3 sicknesses, -1 was raised to 0 above and 3 becomes 2 here.
  if (index >= sicknesses.size()) index = sicknesses.size() - 1;
  const auto& kinds = sicknesses[index]->tiles;
  assert(!kinds.empty() && "a sickness lists no tile kinds");
  return kinds[static_cast<size_t>(random.Range(0, static_cast<int32_t>(kinds.size())))];
}

void TileCellSpawner::SpawnInitialTile() {
  SceneObject* made = CreateTile();
  if (!made) return;
  auto* tile = made->Get<TileController>();
  assert(tile && "TileCellSpawner: the tile template must carry a TileController");
  tile->SetTile(GetRandomTile());
  tile->goals = goals;
  // Redraw until the kind matches no neighbour filled so far, so the board
  // starts without a run. Content that cannot satisfy this would hang the
  // level; after many draws the cell keeps what it has rather than freeze the game.
  constexpr int kMaxRedraws = 10000;
  for (int i = 0; i < kMaxRedraws; ++i) {
    // A neighbour without a tile counts as no match, so all four sides can be tested whatever
    // order the cells fill in.
    if (!tileCell->MatchAbove() && !tileCell->MatchBelow() && !tileCell->MatchLeft() && !tileCell->MatchRight())
      break;
    tile->SetTile(GetRandomTile());
  }
  if (tileCell->spawnFrozen) tile->SetFrozen(true);
  if (tileCell->spawnBomb) tile->SetBomb(true);
}

SceneObject* TileCellSpawner::SpawnTileAbove() {
  SceneObject* made = CreateTile();
  if (!made) return nullptr;
  auto* tile = made->Get<TileController>();
  assert(tile && "TileCellSpawner: the tile template must carry a TileController");
  tile->goals = goals;
  tile->SetTile(GetRandomTile());
  const float size = board ? board->tileSize : 0.0f;
  // The tile starts one and a half cells from its place, 60 units for a size of 40, but is already
  // this cell's child, so the cell counts as filled while it falls.
  made->localPosition = {0, 1.5f * size, 0};
  if (engine().random().Range(0, 100) <= bombSpawnChance) tile->SetBomb(true);
  return made;
}

}  // namespace wm
