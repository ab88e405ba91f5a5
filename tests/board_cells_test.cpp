// Cells: their tile, matching by colour, runs, match groups, the swap
// look-ahead, rows and columns, the falling wake-up and the bursts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/build_board.h"
#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "board/tile_falling.h"
#include "platform/particle_emitter.h"
#include "tests/support/board_world.h"

namespace wm::test {
namespace {

using Place = std::pair<int, int>;  // col, row

// A set hides both order and repeats, so callers that care about either must look at the vector
// itself. The pointers must not be null.
std::set<Place> Places(const std::vector<TileCellController*>& cells) {
  std::set<Place> out;
  for (const TileCellController* c : cells) out.insert({c->col, c->row});
  return out;
}

// Collects the match group starting from one cell. The size comparison catches a cell listed
// twice, which the returned set alone would hide.
std::set<Place> GroupOf(BoardWorld& w, int col, int row) {
  std::vector<TileCellController*> group;
  w.Cell(col, row).GetMatches(group);
  EXPECT_EQ(Places(group).size(), group.size()) << "a group lists each cell once";
  return Places(group);
}

TEST(BoardCells, CellMatchingFollowsTheKindsColours) {
  struct Case {
    const char* left;
    const char* right;
    bool matches;
  };
  // In these layouts "*" marks a frozen tile, "!" a bomb and "." an empty cell. X matches both R
  // and B, while N matches nothing, not even another N, which makes it a filler. Marks leave the
  // colour as it is, so "R*" still matches "R!".
  const Case cases[] = {
      {"R", "R", true},   {"R", "B", false},  {"R", "X", true}, {"X", "B", true},
      {"N", "N", false},  {"R*", "R!", true}, {"R", ".", false}, {".", ".", false},
  };
  for (const Case& c : cases) {
    BoardWorld w({std::string(c.left) + " " + c.right});
    EXPECT_EQ(w.Cell(0, 0).Matches(&w.Cell(1, 0)), c.matches) << c.left << " vs " << c.right;
    // Matching must not depend on which cell asks, so each pair is tried from both sides.
    EXPECT_EQ(w.Cell(1, 0).Matches(&w.Cell(0, 0)), c.matches) << c.right << " vs " << c.left;
    EXPECT_EQ(w.Cell(0, 0).MatchRight(), c.matches ? &w.Cell(1, 0) : nullptr);
  }
  BoardWorld w({"R"});
  // Cells at the edge have null neighbours, so a null partner has to count as no match.
  EXPECT_FALSE(w.Cell(0, 0).Matches(nullptr));
  EXPECT_EQ(w.Cell(0, 0).MatchAbove(), nullptr);
}

TEST(BoardCells, ThreeInAColumnIsOneGroupFromEachOfItsCells) {
  BoardWorld w({"R N", "R N", "R N"});
  const std::set<Place> column{{0, 0}, {0, 1}, {0, 2}};
  for (int row = 0; row < 3; ++row) {
    EXPECT_TRUE(w.Cell(0, row).HasMatches());
    EXPECT_EQ(GroupOf(w, 0, row), column);
    // Three N in a column form no run, because N does not match itself.
    EXPECT_FALSE(w.Cell(1, row).HasMatches());
    EXPECT_TRUE(GroupOf(w, 1, row).empty());
  }
}

// There are three reds in the column, but the gap splits them into a run of two and a single one,
// both too short.
TEST(BoardCells, AnEmptyCellEndsARun) {
  BoardWorld w({"R", "R", ".", "R"});
  for (int row : {0, 1, 3}) EXPECT_FALSE(w.Cell(0, row).HasMatches()) << row;
  EXPECT_FALSE(w.Cell(0, 2).HasTile());
}

TEST(BoardCells, AnLOfFiveIsOneGroupFromAnyOfItsCells) {
  BoardWorld w({"R N N", "R N N", "R R R"});
  // Two runs of three share the corner (0, 2). Starting at (0, 0), the search reaches (2, 2) only
  // by following the second run from that corner.
  const std::set<Place> ell{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}};
  for (auto [c, r] : ell) EXPECT_EQ(GroupOf(w, c, r), ell) << c << "," << r;
}

TEST(BoardCells, SideBySideColumnsAreSeparateGroups) {
  // The rows hold only pairs, too short to be runs, so nothing links the two columns even though
  // all six tiles match.
  BoardWorld w({"R R", "R R", "R R"});
  EXPECT_EQ(GroupOf(w, 0, 1), (std::set<Place>{{0, 0}, {0, 1}, {0, 2}}));
  EXPECT_EQ(GroupOf(w, 1, 0), (std::set<Place>{{1, 0}, {1, 1}, {1, 2}}));
}

TEST(BoardCells, TwoColourKindsLinkARunOfKindsThatDoNotMatchEachOther) {
  // A run is built from neighbour to neighbour: R matches X and X matches B, which is enough
  // although R and B do not match.
  BoardWorld w({"R N", "X N", "B N"});
  EXPECT_TRUE(w.Cell(0, 0).HasMatches());
  EXPECT_EQ(GroupOf(w, 0, 2), (std::set<Place>{{0, 0}, {0, 1}, {0, 2}}));
  BoardWorld row({"R X B"});
  EXPECT_TRUE(row.Cell(2, 0).HasMatches());
}

TEST(BoardCells, AGroupIsFoundInOrderOfDiscoveryStartingWithTheCell) {
  BoardWorld w({"N R N", "R R R", "N R N"});
  std::vector<TileCellController*> group;
  w.Cell(1, 1).GetMatches(group);
  ASSERT_EQ(group.size(), 5u);
  // The cell's column first (itself, up, down), then its row (left, right).
  EXPECT_EQ(group[0], &w.Cell(1, 1));
  EXPECT_EQ(group[1], &w.Cell(1, 0));
  EXPECT_EQ(group[2], &w.Cell(1, 2));
  EXPECT_EQ(group[3], &w.Cell(0, 1));
  EXPECT_EQ(group[4], &w.Cell(2, 1));
}

TEST(BoardCells, ATileMarkedDestroyedNoLongerBelongsToItsCell) {
  BoardWorld w({"R", "R", "R"});
  TileController* middle = w.TileAt(0, 1);
  // Only the flag changes and the object stays under its cell. The cell counts as empty at once,
  // which breaks the run, and clearing the flag brings the tile and the run back.
  middle->destroyed = true;
  EXPECT_EQ(w.Cell(0, 1).GetTile(), nullptr);
  EXPECT_FALSE(w.Cell(0, 1).HasTile());
  EXPECT_FALSE(w.Cell(0, 0).HasMatches());
  EXPECT_FALSE(w.Cell(0, 1).ReadyForMatching());
  middle->destroyed = false;
  EXPECT_TRUE(w.Cell(0, 0).HasMatches());
}

TEST(BoardCells, LookAheadNamesTheMovingTileAndLeavesTheBoardAsItWas) {
  BoardWorld w({"R R B R"});
  TileController* r0 = w.TileAt(0, 0);
  TileController* r1 = w.TileAt(1, 0);
  TileController* b = w.TileAt(2, 0);
  TileController* r3 = w.TileAt(3, 0);
  const std::string before = w.Text();
  // The red from column 3 is tried in column 2, where it would complete R R R with columns 0 and
  // 1. The result holds tiles rather than cells, so it includes r3, which still lies in column 3.
  const std::vector<TileController*> tiles = w.Cell(3, 0).MatchesIfMoved(&w.Cell(2, 0));
  EXPECT_EQ(std::set<TileController*>(tiles.begin(), tiles.end()), (std::set<TileController*>{r0, r1, r3}));
  EXPECT_EQ(tiles.size(), 3u);
  EXPECT_EQ(std::find(tiles.begin(), tiles.end(), b), tiles.end());
  // Nothing moved: same tiles in the same cells at exactly the same places.
  EXPECT_EQ(w.Text(), before);
  EXPECT_EQ(w.TileAt(2, 0), b);
  EXPECT_EQ(w.TileAt(3, 0), r3);
  // Compared exactly, without tolerance: a trial move must put back the very same positions, or
  // tiles would drift with each look-ahead.
  EXPECT_EQ(r3->object().localPosition, (Vec3{0, 0, 0}));
  EXPECT_EQ(b->object().localPosition, (Vec3{0, 0, 0}));
  // Only the match the moved tile would make counts, not the other one's.
  EXPECT_TRUE(w.Cell(2, 0).MatchesIfMoved(&w.Cell(3, 0)).empty());
}

TEST(BoardCells, LookAheadGivesNothingForFrozenTilesMissingTilesOrNoMatch) {
  // In turn: the moving tile is frozen, the tile it would swap with is frozen, the target cell is
  // empty, and a free swap makes no run.
  const std::initializer_list<std::string_view> layouts[] = {
      {"R R B R*"}, {"R R B* R"}, {"R R . R"}, {"R R B Y"}};
  for (const auto& layout : layouts) {
    BoardWorld w(layout);
    EXPECT_TRUE(w.Cell(3, 0).MatchesIfMoved(&w.Cell(2, 0)).empty()) << w.Text();
  }
  BoardWorld w({"R R"});
  EXPECT_TRUE(w.Cell(0, 0).MatchesIfMoved(nullptr).empty());
}

TEST(BoardCells, RowAndColumnOfACornerCellOnTheDefaultBoard) {
  BoardWorld w;
  std::vector<TileCellController*> all;
  w.Cell(0, 0).AllTileCellsOnColAndRow(all);
  // The cell itself, 5 more in its row and 7 more in its column make 13, so the cell is counted
  // once though it lies on both lines.
  ASSERT_EQ(all.size(), 13u);
  EXPECT_EQ(all[0], &w.Cell(0, 0));
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(all[static_cast<size_t>(i)], &w.Cell(i, 0));
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(all[static_cast<size_t>(5 + i)], &w.Cell(0, i));
  // Cells already listed are skipped.
  w.Cell(3, 0).AllTileCellsOnColAndRow(all);
  // Row 0 is already in the list, with (3, 0) itself, so only the 7 cells below it are added. This
  // lets several crossing lines be gathered in one vector without repeats.
  EXPECT_EQ(all.size(), 13u + 7u);
}

TEST(BoardCells, RowAndColumnGoOutwardsFromTheCell) {
  BoardWorld w;
  std::vector<TileCellController*> all;
  w.Cell(2, 3).AllTileCellsOnColAndRow(all);
  std::vector<std::pair<int, int>> order;
  for (auto* c : all) order.push_back({c->col, c->row});
  // The order is the cell, then left, right, up and down, each direction from the nearest cell to
  // the edge.
  const std::vector<std::pair<int, int>> expected{{2, 3}, {1, 3}, {0, 3}, {3, 3}, {4, 3}, {5, 3}, {2, 2},
                                                  {2, 1}, {2, 0}, {2, 4}, {2, 5}, {2, 6}, {2, 7}};
  EXPECT_EQ(order, expected);
}

TEST(BoardCells, WakeUpAddsATileOnlyWhenTheTopCellIsEmpty) {
  BoardWorld full({"R", "B", "Y"});
  const size_t before = full.Cell(0, 0).object().childCount();
  // Called on the bottom cell, it still wakes each tile up to row 0. Counting the children of the
  // top cell would reveal a second tile put in beside the first.
  full.Cell(0, 2).HandleFalling();
  EXPECT_EQ(full.Cell(0, 0).object().childCount(), before);
  for (int row = 0; row < 3; ++row) EXPECT_TRUE(full.TileAt(0, row)->tileFalling->enabled()) << row;

  BoardWorld gap({".", "B", "Y"});
  TileCellController& top = gap.Cell(0, 0);
  // The gap is two rows above the cell that is called, so the call has to work its way up to the
  // top cell to fill it.
  gap.Cell(0, 2).HandleFalling();
  TileController* made = top.GetTile();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->tileFalling->enabled());
  // A resting tile has local position 0, so the new one starts one and a half cells above the
  // centre of its cell and falls in from there; with a cell size of 100 that is y = 150.
  EXPECT_FLOAT_EQ(made->object().localPosition.y, 1.5f * gap.board().tileSize);
  gap.Cell(0, 2).HandleFalling();
  EXPECT_EQ(top.GetTile(), made) << "a second call adds nothing while the top cell holds the new tile";
}

TEST(BoardCells, BurstsPlayInWhiteAndYellow) {
  BoardWorld w({"R"});
  auto* ps = w.Cell(0, 0).object().Get<ParticleEmitter>();
  ASSERT_NE(ps, nullptr);
  w.Cell(0, 0).PlayYellow();
  EXPECT_EQ(ps->playCount, 1);
  EXPECT_EQ(ps->lastPlayedColor, (Color{1, 1, 0, 1}));
  w.Cell(0, 0).PlayWhite();
  // The count adds up over both colours, so a burst in one colour does not reset the other's.
  EXPECT_EQ(ps->playCount, 2);
  EXPECT_EQ(ps->lastPlayedColor, (Color{1, 1, 1, 1}));
}

}  // namespace
}  // namespace wm::test
