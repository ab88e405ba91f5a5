/*
 * Reads boards written as text into cells, writes them back, and checks the exact message of each
 * refused layout. Tokens are split at blanks, and each becomes a kind with a frozen and a bomb
 * flag, stored row by row. The tests work on strings alone and need no board.
 */
#include "tests/support/board_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace wm::test {
namespace {

TEST(BoardLayout, ReadsKindsMarksAndEmptyCells) {
  const BoardLayout l = ParseBoardLayout({"R  B\tXY", "R*! . Y!*", " G* N  B! "});
  ASSERT_EQ(l.cols, 3);
  ASSERT_EQ(l.rows, 3);
  const std::vector<LayoutCell> expected = {
      {"R", false, false}, {"B", false, false}, {"XY", false, false},
      {"R", true, true},   {"", false, false},  {"Y", true, true},
      {"G", true, false},  {"N", false, false}, {"B", false, true},
  };
  EXPECT_EQ(l.cells, expected);
  // The column comes first, so this is entry 1 * 3 + 2 = 5.
  EXPECT_EQ(l.At(2, 1), (LayoutCell{"Y", true, true}));
  // Writing normalises: single blanks, "*" before "!", and no line break at the end, so "Y!*"
  // comes back as "Y*!".
  EXPECT_EQ(FormatBoardLayout(l), "R B XY\nR*! . Y*!\nG* N B!");
  EXPECT_EQ(ParseBoardLayout({"R*! . Y*!"}).cells, ParseBoardLayout({"R!* . Y!*"}).cells) << "marks in either order";
}

TEST(BoardLayout, RefusesWithLineCellAndReason) {
  struct Case {
    std::vector<std::string_view> lines;
    std::string message;
  } cases[] = {
      {{}, "board layout: empty"},
      {{"", " "}, "board layout: empty"},
      {{"R B", "R"}, "board layout: line 2 has 1 cell, line 1 has 2 cells"},
      {{"", "R"}, "board layout: line 2 has 1 cell, line 1 has 0 cells"},
      {{"R *"}, "board layout: line 1, cell 2: token \"*\" names no tile kind"},
      {{"R B", "!R B"}, "board layout: line 2, cell 1: token \"!R\" names no tile kind"},
      {{"R*B"}, "board layout: line 1, cell 1: token \"R*B\" goes on after its marks"},
      {{"R B**"}, "board layout: line 1, cell 2: token \"B**\" repeats a mark"},
      {{".*"}, "board layout: line 1, cell 1: token \".*\" marks an empty cell"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      ParseBoardLayout(c.lines);
      // Reached only when nothing was thrown; without it, a layout wrongly accepted would pass
      // unnoticed.
      ADD_FAILURE() << "parsed without complaint";
    } catch (const BoardLayoutError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace wm::test
