// The board snapshot as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "board/board_dump.h"
#include "board/build_board.h"
#include "board/tile_cell_controller.h"
#include "tests/support/board_world.h"

namespace wm::test {
namespace {

TEST(BoardDump, ListsEveryCellRowByRowWithItsTileAndMarks) {
  BoardWorld w({"R B* .", "X! N Y*!"});
  // Set on the cell alone, after its tile was made. The tile stays unfrozen, so the dump must
  // report "frozen" false and "spawnFrozen" true here, each from its own source.
  w.Cell(1, 1).spawnFrozen = true;
  const auto j = nlohmann::json::parse(DumpBoardJson(w.engine));
  EXPECT_EQ(j["cols"], 3);
  EXPECT_EQ(j["rows"], 2);
  ASSERT_EQ(j["cells"].size(), 6u);
  struct Want {
    int col, row;
    const char* name;
    const char* tile;  // null for an empty cell
    bool frozen, bomb;
  };
  const Want want[] = {{0, 0, "(0, 0)", "R", false, false}, {1, 0, "(1, 0)", "B", true, false},
                       {2, 0, "(2, 0)", nullptr, false, false}, {0, 1, "(0, 1)", "X", false, true},
                       {1, 1, "(1, 1)", "N", false, false},  {2, 1, "(2, 1)", "Y", true, true}};
  // Cells are listed as row * 3 + col, so (1, 1) is entry 4.
  for (size_t i = 0; i < 6; ++i) {
    const auto& cell = j["cells"][i];
    EXPECT_EQ(cell["col"], want[i].col);
    EXPECT_EQ(cell["row"], want[i].row);
    EXPECT_EQ(cell["name"], want[i].name);
    // The parsed document is const, and its operator[] needs the key to exist, so an empty cell
    // must still write "tile", with the value null.
    if (want[i].tile) EXPECT_EQ(cell["tile"], want[i].tile);
    else EXPECT_TRUE(cell["tile"].is_null());
    EXPECT_EQ(cell["frozen"], want[i].frozen) << i;
    EXPECT_EQ(cell["bomb"], want[i].bomb) << i;
    // Bomb tiles from a layout do not mark their cells as spawn cells, not even at (0, 1) and (2,
    // 1).
    EXPECT_EQ(cell["spawnBomb"], false);
  }
  EXPECT_EQ(j["cells"][4]["spawnFrozen"], true);
  EXPECT_EQ(j["cells"][0]["spawnFrozen"], false);
}

TEST(BoardDump, WithoutABoardTheDumpIsEmpty) {
  // An engine with no board built in it. The parse throws on malformed text, so the dump must be
  // valid JSON even then.
  Engine engine;
  const auto j = nlohmann::json::parse(DumpBoardJson(engine));
  EXPECT_EQ(j["cols"], 0);
  EXPECT_EQ(j["rows"], 0);
  EXPECT_TRUE(j["cells"].empty());
}

}  // namespace
}  // namespace wm::test
