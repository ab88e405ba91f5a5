// Board construction: the grid, its names and links, the seeded marks and the cell size.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "board/build_board.h"
#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "content/content_model.h"
#include "tests/support/board_world.h"

namespace wm::test {
namespace {

using Place = std::pair<int, int>;  // col, row

// Ordered sets let two boards be compared with == whatever order their cells were visited in.
struct Marks {
  std::set<Place> frozen, bombs;
};

// Reads the spawn flags on the cells, not the state of their tiles, so the result tells what
// construction chose even if a tile later thaws or goes off.
Marks MarksOf(const BoardWorld& w) {
  Marks m;
  for (TileCellController* c : w.board().AllCells()) {
    if (c->spawnFrozen) m.frozen.insert({c->col, c->row});
    if (c->spawnBomb) m.bombs.insert({c->col, c->row});
  }
  return m;
}

TEST(BoardBuild, NamesLinksAndChildOrderFollowTheGrid) {
  BoardWorld w;
  const BuildBoard& b = w.board();
  ASSERT_EQ(b.cols, 6);
  ASSERT_EQ(b.rows, 8);
  // Fatal on a mismatch, because the loop below dereferences children 0 to 47.
  ASSERT_EQ(b.object().childCount(), 48u);
  for (int k = 0; k < 48; ++k) {
    const SceneObject& child = *b.object().child(static_cast<size_t>(k));
    const auto* cell = child.Get<TileCellController>();
    ASSERT_NE(cell, nullptr);
    // Children run row by row: child 13 is column 13 % 6 = 1, row 13 / 6 = 2, named "(1, 2)".
    EXPECT_EQ(cell->col, k % 6);
    EXPECT_EQ(cell->row, k / 6);
    EXPECT_EQ(child.name(), "(" + std::to_string(k % 6) + ", " + std::to_string(k / 6) + ")");
  }
  // Row 0 is the top row, so this is the bottom left corner: it has neighbours above and to the
  // right only, and the missing links are null.
  TileCellController& corner = w.Cell(0, 7);
  EXPECT_EQ(corner.object().name(), "(0, 7)");
  ASSERT_NE(corner.above, nullptr);
  EXPECT_EQ(corner.above->object().name(), "(0, 6)");
  EXPECT_EQ(corner.below, nullptr);
  EXPECT_EQ(corner.left, nullptr);
  EXPECT_EQ(corner.right, &w.Cell(1, 7));
  EXPECT_EQ(w.Cell(5, 0).right, nullptr);
  EXPECT_EQ(w.Cell(5, 0).above, nullptr);
  EXPECT_EQ(w.Cell(2, 3).below, &w.Cell(2, 4));
}

TEST(BoardBuild, CellSizeIsTheSmallerFitAndTheLayoutPlacesCellsLeftToRightFromTheTop) {
  BoardOptions o;
  o.boardSize = {600, 1000};
  BoardWorld w(o);
  // The width allows 600 / 6 = 100 per cell and the height 1000 / 8 = 125. Cells are square, so
  // the smaller value wins and the columns still fit.
  EXPECT_FLOAT_EQ(w.board().tileSize, 100.0f);
  for (TileCellController* c : w.board().AllCells()) {
    EXPECT_FLOAT_EQ(c->object().size.x, 100.0f);
    EXPECT_FLOAT_EQ(c->object().size.y, 100.0f);
  }
  EXPECT_LT(w.CellCentre(0, 0).x, w.CellCentre(1, 0).x);
  // Scene y grows upwards while row numbers grow downwards, so row 0 has the larger y.
  EXPECT_GT(w.CellCentre(0, 0).y, w.CellCentre(0, 1).y);
  EXPECT_FLOAT_EQ(w.CellCentre(1, 0).x - w.CellCentre(0, 0).x, 100.0f);
}

TEST(BoardBuild, CellSizeFollowsTheHeightWhenThatIsTighter) {
  BoardOptions o;
  o.boardSize = {600, 400};
  BoardWorld w(o);
  // Here the height decides: 400 / 8 = 50 against 600 / 6 = 100.
  EXPECT_FLOAT_EQ(w.board().tileSize, 50.0f);
}

TEST(BoardBuild, OneSicknessMarksNothing) {
  // The rule of n frozen and n - 1 bomb cells does not reach down to n = 1, where it would still
  // give one frozen cell; these patients get no marks at all.
  for (int patient : {kAnn, kEve}) {
    BoardOptions o;
    o.patient = patient;
    BoardWorld w(o);
    const Marks m = MarksOf(w);
    EXPECT_TRUE(m.frozen.empty());
    EXPECT_TRUE(m.bombs.empty());
  }
}

TEST(BoardBuild, MarksStayInsideTheirRangesAndNeverShareACell) {
  // Bob 2, Cat 3, Dan 8 sicknesses: n frozen and n - 1 bomb cells.
  for (auto [patient, n] : {std::pair{kBob, 2}, {kCat, 3}, {kDan, 8}}) {
    BoardOptions o;
    o.patient = patient;
    BoardWorld w(o);
    const Marks m = MarksOf(w);
    EXPECT_EQ(static_cast<int>(m.frozen.size()), n) << "patient " << patient;
    EXPECT_EQ(static_cast<int>(m.bombs.size()), n - 1) << "patient " << patient;
    // Both ranges take in rows 3 to 5 of columns 1 to 4, so a cell could be drawn for both marks;
    // the lookup in the bomb set rules that out.
    for (auto [c, r] : m.frozen) {
      EXPECT_GE(r, 3);
      EXPECT_LE(r, 6);
      EXPECT_FALSE(m.bombs.count({c, r}));
    }
    for (auto [c, r] : m.bombs) {
      EXPECT_GE(c, 1);
      EXPECT_LE(c, 4);
      EXPECT_GE(r, 2);
      EXPECT_LE(r, 5);
    }
  }
}

TEST(BoardBuild, MarkedCellsStartWithFrozenAndBombTiles) {
  BoardOptions o;
  o.patient = kCat;
  BoardWorld w(o);
  for (TileCellController* c : w.board().AllCells()) {
    TileController* t = c->GetTile();
    // A new board is already full, so each cell must hold a tile before its marks can be compared.
    ASSERT_NE(t, nullptr);
    // Equality checks both directions: a marked cell gets a marked tile, and an unmarked cell must
    // not.
    EXPECT_EQ(t->IsFrozen(), c->spawnFrozen) << c->object().name();
    EXPECT_EQ(t->IsBomb(), c->spawnBomb) << c->object().name();
  }
}

TEST(BoardBuild, SamePatientAndSameKeyLettersGiveTheSameBoard) {
  BoardOptions cat;
  cat.patient = kCat;
  BoardWorld first(cat), second(cat);
  // "General_Tac" holds the letters of "General_Cat" in another order: same seed.
  BoardOptions anagram = cat;
  anagram.editContent = [](Content& c) { c.patients[kCat].name = "Tac"; };
  BoardWorld third(anagram);
  const Marks a = MarksOf(first), b = MarksOf(second), c = MarksOf(third);
  EXPECT_EQ(a.frozen, b.frozen);
  EXPECT_EQ(a.bombs, b.bombs);
  EXPECT_EQ(a.frozen, c.frozen);
  EXPECT_EQ(a.bombs, c.bombs);
  // Equal marks alone would not show that the tiles agree, so the whole board text is compared
  // too.
  EXPECT_EQ(first.Text(), second.Text());
  EXPECT_EQ(first.Text(), third.Text());
}

TEST(BoardBuild, DifferentPatientsGetDifferentBoards) {
  BoardOptions bob, cat;
  bob.patient = kBob;
  cat.patient = kCat;
  BoardWorld a(bob), b(cat);
  EXPECT_NE(a.Text(), b.Text());
}

}  // namespace
}  // namespace wm::test

namespace wm::test {
namespace {

// The expected candidates fit bounds that shrink with the board: bombs in columns 1 to cols - 2
// and rows 2 to rows - 3, frozen cells in rows 3 to rows - 2. On 6 x 8 that gives columns 1 to 4,
// rows 2 to 5 and rows 3 to 6.
TEST(BoardBuild, ABoardTooSmallForItsPatientMarksWhatFitsInsteadOfHanging) {
  // 3 x 5: one bomb candidate at (1, 2), three frozen candidates in row 3;
  // Cat asks for 3 frozen and 2 bomb cells.
  BoardOptions o;
  o.patient = kCat;
  o.cols = 3;
  o.rows = 5;
  BoardWorld w(o);
  int frozen = 0, bombs = 0;
  for (TileCellController* c : w.board().AllCells()) {
    frozen += c->spawnFrozen;
    bombs += c->spawnBomb;
  }
  EXPECT_EQ(frozen, 3);
  // The second bomb has no cell left and is dropped; drawing again until a free candidate turned
  // up would never end.
  EXPECT_EQ(bombs, 1);
}

}  // namespace
}  // namespace wm::test
