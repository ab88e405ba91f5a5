/*
 * Walks the grid cell by cell, asks each cell for its tile and each tile for its kind and marks,
 * and serialises the result to a string.
 */
#include "board/board_dump.h"

#include <nlohmann/json.hpp>

#include "board/build_board.h"
#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "content/content_model.h"
#include "platform/engine.h"

namespace wm {

std::string DumpBoardJson(Engine& engine) {
  nlohmann::json out;
  nlohmann::json cells = nlohmann::json::array();
  const BuildBoard* board = engine.Find<BuildBoard>();
  out["cols"] = board ? board->cols : 0;
  out["rows"] = board ? board->rows : 0;
  if (board) {
    for (int32_t row = 0; row < board->rows; ++row) {
      for (int32_t col = 0; col < board->cols; ++col) {
        const TileCellController* cell = board->CellAt(col, row);
        // Positions without a cell are left out, so the array can be shorter than cols * rows; a
        // reader must go by col and row, not by index.
        if (!cell) continue;
        const TileController* tile = cell->GetTile();
        const Tile* kind = tile ? tile->GetTileKind() : nullptr;
        // An empty cell still gets an entry, with a null tile and both marks false. The json
        // wrappers give both branches of the conditional one type.
        cells.push_back({{"col", cell->col},
                         {"row", cell->row},
                         {"name", cell->object().name()},
                         {"spawnFrozen", cell->spawnFrozen},
                         {"spawnBomb", cell->spawnBomb},
                         {"tile", kind ? nlohmann::json(kind->name) : nlohmann::json(nullptr)},
                         {"frozen", tile ? tile->IsFrozen() : false},
                         {"bomb", tile ? tile->IsBomb() : false}});
      }
    }
  }
  out["cells"] = std::move(cells);
  return out.dump();
}

}  // namespace wm
