// Match resolution: the readiness gate, bomb chains, the yellow flashes, the
// board's shake and the matched animation of every tile concerned.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "board/build_board.h"
#include "board/matching.h"
#include "board/matching_stats.h"
#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "board/tile_falling.h"
#include "platform/animator.h"
#include "platform/particle_emitter.h"
#include "platform/pointer_input.h"
#include "tests/support/board_world.h"

namespace wm::test {
namespace {

using Place = std::pair<int, int>;  // col, row

std::set<Place> MatchedTiles(BoardWorld& w) {
  std::set<Place> out;
  for (TileCellController* c : w.board().AllCells())
    if (TileController* t = c->GetTile(); t && t->GetAnimator()->IsTriggerSet("Matched")) out.insert({c->col, c->row});
  return out;
}

std::set<Place> FlashedYellow(BoardWorld& w) {
  std::set<Place> out;
  for (TileCellController* c : w.board().AllCells()) {
    const auto* ps = c->object().Get<ParticleEmitter>();
    if (ps->playCount > 0 && ps->lastPlayedColor == Color{1, 1, 0, 1}) out.insert({c->col, c->row});
  }
  return out;
}

std::set<Place> RowAndColumn(int col, int row, int cols = 6, int rows = 8) {
  std::set<Place> out;
  for (int c = 0; c < cols; ++c) out.insert({c, row});
  for (int r = 0; r < rows; ++r) out.insert({col, r});
  return out;
}

void Check(BoardWorld& w, int col, int row) { w.scene.matching->CheckForMatches(&w.Cell(col, row).object()); }

// The default 8 x 6 board, all fillers but for a column of three reds at
// column 2, rows 2 to 4; `edits` then change single cells.
std::initializer_list<std::string_view> kColumnOfThree = {
    "N N N N N N", "N N N N N N", "N N R N N N", "N N R N N N",
    "N N R N N N", "N N N N N N", "N N N N N N", "N N N N N N",
};

TEST(BoardMatching, ARestingRowOfThreeIsMatchedWithoutFlashOrShake) {
  BoardWorld w({"N N N N", "N R R R", "N N N N"});
  Check(w, 2, 1);
  EXPECT_EQ(MatchedTiles(w), (std::set<Place>{{1, 1}, {2, 1}, {3, 1}}));
  EXPECT_TRUE(FlashedYellow(w).empty());
  EXPECT_FALSE(w.scene.boardAnimator->IsTriggerSet("Shaking"));
}

TEST(BoardMatching, ACellInNoRunChangesNothing) {
  BoardWorld w({"N R R B", "N N N N"});
  Check(w, 1, 0);
  Check(w, 3, 0);
  EXPECT_TRUE(MatchedTiles(w).empty());
  EXPECT_TRUE(FlashedYellow(w).empty());
  EXPECT_FALSE(w.scene.boardAnimator->IsTriggerSet("Shaking"));
}

TEST(BoardMatching, ABombClearsItsRowAndColumnAndShakesTheBoardOnce) {
  BoardWorld w(kColumnOfThree);
  w.TileAt(2, 3)->SetBomb(true);
  Check(w, 2, 4);
  const std::set<Place> lines = RowAndColumn(2, 3);
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(FlashedYellow(w), lines);
  EXPECT_EQ(MatchedTiles(w), lines);
  EXPECT_TRUE(w.scene.boardAnimator->IsTriggerSet("Shaking"));
  w.Step();
  EXPECT_EQ(w.scene.boardAnimator->EnterCount("Shaking"), 1);
}

TEST(BoardMatching, BombsGoOffInChainThroughEachOthersLines) {
  struct Case {
    const char* what;
    std::vector<Place> extraBombs;
    std::set<Place> expected;
    long exploded;                    // bombs counted as gone off
    std::vector<Place> resolving = {};  // bombs whose matched animation already plays
  };
  auto unite = [](std::initializer_list<std::set<Place>> sets) {
    std::set<Place> out;
    for (const auto& s : sets) out.insert(s.begin(), s.end());
    return out;
  };
  const Case cases[] = {
      {"one bomb", {}, RowAndColumn(2, 3), 1},
      {"a second bomb in its row adds that column", {{4, 3}}, unite({RowAndColumn(2, 3), RowAndColumn(4, 3)}), 2},
      {"a third bomb in that column adds its row",
       {{4, 3}, {4, 6}},
       unite({RowAndColumn(2, 3), RowAndColumn(4, 3), RowAndColumn(4, 6)}),
       3},
      {"a bomb in no line of a bomb stays", {{5, 0}}, RowAndColumn(2, 3), 1},
      {"a bomb caught again while its match plays went off before: not counted again",
       {{4, 3}},
       unite({RowAndColumn(2, 3), RowAndColumn(4, 3)}),
       1,
       {{4, 3}}},
  };
  for (const Case& c : cases) {
    BoardWorld w(kColumnOfThree);
    w.TileAt(2, 3)->SetBomb(true);
    for (auto [col, row] : c.extraBombs) w.TileAt(col, row)->SetBomb(true);
    for (auto [col, row] : c.resolving) w.TileAt(col, row)->GetAnimator()->Play("Matched");
    const long before = MatchingStats::bombsExploded;
    Check(w, 2, 2);
    EXPECT_EQ(MatchedTiles(w), c.expected) << c.what;
    EXPECT_EQ(FlashedYellow(w), c.expected) << c.what;
    EXPECT_EQ(MatchingStats::bombsExploded - before, c.exploded) << c.what;
  }
}

TEST(BoardMatching, AnEmptyCellOnABombsLineFlashesButHoldsNothingToMatch) {
  BoardWorld w(kColumnOfThree);
  w.TileAt(2, 3)->SetBomb(true);
  w.engine.DestroyImmediate(w.TileAt(0, 3)->object());
  Check(w, 2, 3);
  std::set<Place> lines = RowAndColumn(2, 3);
  EXPECT_EQ(FlashedYellow(w), lines);
  lines.erase({0, 3});
  EXPECT_EQ(MatchedTiles(w), lines);
}

TEST(BoardMatching, BombLinesTakeTilesWhateverTheyAreDoing) {
  BoardWorld w(kColumnOfThree);
  w.TileAt(2, 3)->SetBomb(true);
  w.TileAt(0, 3)->tileFalling->SetEnabled(true);       // falling through the row
  w.TileAt(2, 7)->SetFrozen(true);                     // frozen, down the column
  w.TileAt(5, 3)->GetAnimator()->Play("Matched");      // already matched
  Check(w, 2, 3);
  EXPECT_EQ(MatchedTiles(w), RowAndColumn(2, 3));
}

TEST(BoardMatching, AFrozenTileOnABombsColumnThawsAndStays) {
  BoardWorld w(kColumnOfThree);
  w.TileAt(2, 3)->SetBomb(true);
  TileController* frozen = w.TileAt(2, 7);
  frozen->SetFrozen(true);
  Check(w, 2, 3);
  ASSERT_GE(w.Settle(), 0);
  EXPECT_EQ(w.TileAt(2, 7), frozen);
  EXPECT_FALSE(frozen->IsFrozen());
  EXPECT_EQ(frozen->GetTileKind(), w.Kind("N"));
}

TEST(BoardMatching, AGroupWithAFallingTileWaitsForItToLand) {
  BoardWorld w({"N R N", "N R N", "N R N"});
  auto& landed = RecordChannel(w, w.channels.tileCellFull);
  w.TileAt(1, 1)->tileFalling->SetEnabled(true);
  Check(w, 1, 0);
  EXPECT_TRUE(MatchedTiles(w).empty());
  w.Step();  // it has nowhere to fall: it comes to rest and its cell reports full
  ASSERT_EQ(landed.args.size(), 1u);
  EXPECT_EQ(landed.args[0], &w.Cell(1, 1).object());
  for (int row = 0; row < 3; ++row) EXPECT_EQ(w.TileAt(1, row)->GetAnimator()->CurrentStateName(), "Matched");
}

bool AnyRunLeft(BoardWorld& w) {
  for (TileCellController* c : w.board().AllCells())
    if (c->HasMatches()) return true;
  return false;
}

// A resting column of three reds at column 0, rows 2 to 4, whose bottom red
// lies in a row with a resting red and, for a few frames, a red that only
// falls through (2, 4) on its way to (2, 5). The last red of the column lands
// while that happens, for one of the start delays below: its group is held
// up by the passing red, which then lands in a cell of no run. The frozen
// fillers on top keep the columns from drawing new tiles.
TEST(BoardMatching, AGroupHeldUpByATileFallingThroughIsResolvedOnceItHasGoneOn) {
  const std::initializer_list<std::string_view> layout = {
      "N* N N*", "R  N R", ".  N .", "R  N .", "R  R .", "N  N .",
  };
  bool heldUp = false;
  for (int delay = 0; delay <= 16; ++delay) {
    SCOPED_TRACE("the column's last red starts " + std::to_string(delay) + " frames later");
    BoardWorld w(layout);
    auto& landed = RecordChannel(w, w.channels.tileCellFull);
    w.TileAt(2, 1)->tileFalling->SetEnabled(true);
    w.Step(delay);
    w.TileAt(0, 1)->tileFalling->SetEnabled(true);
    for (int i = 0; i < 120 && !(w.engine.pointer().queued() == 0 && w.AllTilesReady()); ++i) {
      const size_t before = landed.args.size();
      w.Step();
      const TileController* passing = w.TileAt(2, 4);
      for (size_t k = before; k < landed.args.size(); ++k)
        if (landed.args[k] == &w.Cell(0, 2).object() && passing && passing->tileFalling->enabled()) heldUp = true;
    }
    ASSERT_GE(w.Settle(), 0);
    EXPECT_FALSE(AnyRunLeft(w)) << w.Text();
  }
  EXPECT_TRUE(heldUp) << "the fixture must reach the hold-up it is about";
}

// A frozen pill in a resting row of three is woken with its column when a
// cell below it empties, though it never falls. The row's last pill lands in
// that frame: the frozen pill must not hold the group up, since it announces
// nothing when it goes back to sleep.
TEST(BoardMatching, AFrozenTileWokenWithItsColumnDoesNotHoldUpItsGroup) {
  BoardWorld w({"N  N* N", "R  R* R", "N  .  N"});
  TileController* frozen = w.TileAt(1, 1);
  w.TileAt(0, 1)->tileFalling->SetEnabled(true);  // nowhere to fall: lands in the next frame
  w.Cell(1, 2).HandleFalling();
  ASSERT_GE(w.Settle(), 0);
  EXPECT_FALSE(AnyRunLeft(w)) << w.Text();
  EXPECT_FALSE(frozen->IsFrozen()) << "matched with its row, it thaws";
  EXPECT_EQ(w.TileAt(1, 2), frozen) << "and drops into the gap below";
}

TEST(BoardMatching, ASwapThatJoinsBothTilesInOneGroupIsResolvedOnce) {
  BoardWorld w({"R B X", "N N N"});
  auto& arrived = RecordChannel(w, w.channels.onSwapComplete);
  TileController* b = w.TileAt(1, 0);
  TileController* x = w.TileAt(2, 0);
  w.Swipe(1, 0, 2, 0);
  for (int i = 0; i < 60 && arrived.args.size() < 2; ++i) w.Step();
  ASSERT_EQ(arrived.args.size(), 2u);
  EXPECT_EQ(std::set<SceneObject*>(arrived.args.begin(), arrived.args.end()),
            (std::set<SceneObject*>{&b->object(), &x->object()}));
  for (TileController* t : {w.TileAt(0, 0), b, x}) EXPECT_EQ(t->GetAnimator()->EnterCount("Matched"), 1);
}

TEST(BoardMatching, TheHandlerTakesACellOrATileAndIgnoresAnythingElse) {
  BoardWorld w({"R R R"});
  w.scene.matching->CheckForMatches(nullptr);
  w.scene.matching->CheckForMatches(w.scene.canvas);
  EXPECT_TRUE(MatchedTiles(w).empty());
  w.scene.matching->CheckForMatches(&w.TileAt(1, 0)->object());
  EXPECT_EQ(MatchedTiles(w).size(), 3u);
}

}  // namespace
}  // namespace wm::test
