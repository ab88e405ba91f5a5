// Tile motion: falling one cell at a time, waiting, frozen tiles as floors,
// swap travel and the channels raised on arrival.
#include <gtest/gtest.h>

#include <vector>

#include "board/build_board.h"
#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "board/tile_falling.h"
#include "board/tile_swap_tile_cell.h"
#include "tests/support/board_world.h"

namespace wm::test {
namespace {

// A tile changes its parent cell first and then travels to it, so these tests read the parent for
// where a tile belongs and localPosition for how far it still has to go. Each one builds a small
// board from text, starts a swap or a fall by hand, and steps frames of a chosen length to stop
// before or after the arrival. The channels are recorded before any motion starts, so that the
// arrival report is caught. A mover that is done switches itself off, which is what makes the tile
// ready for matching again.
TEST(BoardMotion, ALongFrameCoversTheWholeWayInOneStep) {
  BoardWorld w({"R B", "N N"});
  auto& arrived = RecordChannel(w, w.channels.onSwapComplete);
  TileController* r = w.TileAt(0, 0);
  r->tileSwapTileCell->SwapToTileCell(&w.Cell(1, 0));
  EXPECT_EQ(r->object().parent(), &w.Cell(1, 0).object()) << "it belongs to its new cell at once";
  EXPECT_FALSE(r->ReadyForMatching());
  w.Step(1, 10.0f);
  EXPECT_EQ(r->object().localPosition, (Vec3{0, 0, 0}));
  EXPECT_FALSE(r->tileSwapTileCell->enabled());
  EXPECT_EQ(arrived.args, (std::vector<SceneObject*>{&r->object()}));
}

// The tile keeps its place on screen when it changes parent, so it starts at x = -100 in its new
// cell, one cell width to the left. One frame adds speed * 0.05, and the test holds only while
// that is less than 100, which means a speed below 2000.
TEST(BoardMotion, AShortFrameMovesByOneStepAlongTheStraightLine) {
  BoardWorld w({"R B", "N N"});
  TileController* r = w.TileAt(0, 0);
  r->tileSwapTileCell->SwapToTileCell(&w.Cell(1, 0));
  const float speed = r->tileSwapTileCell->tileSwapSpeed;
  w.Step(1, 0.05f);
  EXPECT_NEAR(r->object().localPosition.x, -100.0f + speed * 0.05f, 1e-3f);
  EXPECT_NEAR(r->object().localPosition.y, 0.0f, 1e-4f);
  EXPECT_TRUE(r->tileSwapTileCell->enabled());
}

// Each long frame covers at most one cell: the first hands the tile to row 1, the second brings it
// there and hands it to row 2, and the third finds no cell further down and ends the fall. Passing
// through row 1 raises nothing on tileCellFull.
TEST(BoardMotion, ATileFallsOneCellAtATimeAndReportsTheCellWhereItRests) {
  BoardWorld w({"R", ".", "."});
  auto& landed = RecordChannel(w, w.channels.tileCellFull);
  TileController* r = w.TileAt(0, 0);
  r->tileFalling->SetEnabled(true);
  w.Step(1, 10.0f);  // on its cell already: moves on to the next one down
  EXPECT_EQ(r->object().parent(), &w.Cell(0, 1).object());
  w.Step(1, 10.0f);
  EXPECT_EQ(r->object().parent(), &w.Cell(0, 2).object());
  EXPECT_TRUE(landed.args.empty());
  w.Step(1, 10.0f);
  EXPECT_FALSE(r->tileFalling->enabled());
  ASSERT_FALSE(landed.args.empty());
  EXPECT_EQ(landed.args.front(), &w.Cell(0, 2).object()) << "the bottom cell's object";
}

// The cell below is empty, so the frost alone holds the tile here.
TEST(BoardMotion, AFrozenTileSwitchesItsFallOffWithoutMovingOrReporting) {
  BoardWorld w({"R*", "."});
  auto& landed = RecordChannel(w, w.channels.tileCellFull);
  TileController* r = w.TileAt(0, 0);
  r->tileFalling->SetEnabled(true);
  w.Step();
  EXPECT_FALSE(r->tileFalling->enabled());
  EXPECT_EQ(r->object().parent(), &w.Cell(0, 0).object());
  EXPECT_TRUE(landed.args.empty());
  EXPECT_FALSE(w.Cell(0, 1).HasTile());
}

// Waiting differs from resting: the fall stays switched on, so the tile moves by itself once the
// cell below is free, and until then it cannot match.
TEST(BoardMotion, ATileWaitsOnItsCellWhileTheCellBelowIsStillTaken) {
  BoardWorld w({"R", "B", "."});
  TileController* r = w.TileAt(0, 0);
  r->tileFalling->SetEnabled(true);  // the blue one below is not woken
  w.Step(30);
  EXPECT_EQ(r->object().parent(), &w.Cell(0, 0).object());
  EXPECT_TRUE(r->tileFalling->enabled()) << "still waiting to fall";
  EXPECT_FALSE(r->ReadyForMatching());
  w.TileAt(0, 1)->tileFalling->SetEnabled(true);
  // Settle gives a negative number when the board does not come to rest.
  ASSERT_GE(w.Settle(), 0);
  EXPECT_EQ(w.TileAt(0, 2)->GetTileKind(), w.Kind("B"));
  EXPECT_EQ(w.TileAt(0, 1), r);
}

TEST(BoardMotion, CellsBelowAFrozenTileStayEmptyUntilItThaws) {
  BoardWorld w({"B", "R*", "Y", "G"});
  // The two lower tiles leave (as if matched); the column above is woken.
  w.engine.DestroyImmediate(w.TileAt(0, 3)->object());
  w.engine.DestroyImmediate(w.TileAt(0, 2)->object());
  w.Cell(0, 3).HandleFalling();
  ASSERT_GE(w.Settle(), 0);
  EXPECT_EQ(w.Text(), "B\nR*\n.\n.") << "nothing falls past the frozen tile and nothing new enters";
  TileController* frozen = w.TileAt(0, 1);
  frozen->SetFrozen(false);
  // Thawing alone does not start the fall here, so the test switches it on. The blue tile above is
  // not woken by hand and still follows, to row 2.
  frozen->tileFalling->SetEnabled(true);
  ASSERT_GE(w.Settle(), 0);
  EXPECT_EQ(w.TileAt(0, 3), frozen);
  EXPECT_EQ(w.TileAt(0, 2)->GetTileKind(), w.Kind("B"));
  EXPECT_TRUE(w.Cell(0, 1).HasTile() && w.Cell(0, 0).HasTile()) << "the top refilled once room opened";
}

// With no cell as its parent, the tile has nothing below it to look up, so the fall has to end
// rather than wait.
TEST(BoardMotion, ATileWithoutACellComesToRestAtOnce) {
  BoardWorld w({"R"});
  TileController* r = w.TileAt(0, 0);
  r->object().SetParent(w.scene.canvas, true);
  r->tileFalling->SetEnabled(true);
  EXPECT_FALSE(r->tileFalling->CanFallFurther());
  w.Step(1, 10.0f);
  EXPECT_FALSE(r->tileFalling->enabled());
}

}  // namespace
}  // namespace wm::test
