// The built-in board player: it plays only visible, possible swaps, the
// biggest first, as pointer gestures, and only when the board is at rest.
#include <gtest/gtest.h>

#include "app/lib/auto_player.h"
#include "board/board_dump.h"
#include "board/build_board.h"
#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "board/tile_falling.h"
#include "platform/pointer_input.h"
#include "state/game_state.h"
#include "tests/support/board_world.h"

namespace wm::test {
namespace {

TEST(BoardAutoPlayer, PlaysTheOnlyPossibleSwapThroughThePointer) {
  BoardWorld w({"B R B B", "N N N N", "N N N N"});
  AutoPlayer player;
  TileCellController *from = nullptr, *to = nullptr;
  ASSERT_TRUE(player.ChooseSwap(w.engine, from, to));
  EXPECT_EQ(from, &w.Cell(0, 0));
  EXPECT_EQ(to, &w.Cell(1, 0));
  EXPECT_TRUE(player.Step(w.engine));
  EXPECT_EQ(player.swapsSent(), 1);
  EXPECT_EQ(w.engine.pointer().queued(), 4u);
  EXPECT_FALSE(player.Step(w.engine)) << "its own gesture is still on its way";
  w.Step();
  EXPECT_EQ(w.channels.moveMade.raiseCount(), 1);
}

TEST(BoardAutoPlayer, PrefersTheSwapThatClearsTheMostTiles) {
  // The red dropping into (2, 1) makes a row of five; every other possible
  // swap (along row 1, or in row 3) clears three.
  BoardWorld w({"N N R N N", "R R B R R", "N N N N N", "B Y B B N"});
  AutoPlayer player;
  TileCellController *from = nullptr, *to = nullptr;
  ASSERT_TRUE(player.ChooseSwap(w.engine, from, to));
  EXPECT_EQ(from, &w.Cell(2, 0));
  EXPECT_EQ(to, &w.Cell(2, 1));
}

TEST(BoardAutoPlayer, WaitsForRestAndForMovesAndGivesUpWithoutAPossibleSwap) {
  BoardWorld w({"B R B B", "N N N N"});
  AutoPlayer player;
  w.TileAt(2, 1)->tileFalling->SetEnabled(true);
  EXPECT_FALSE(player.Step(w.engine)) << "a tile is still moving";
  w.TileAt(2, 1)->tileFalling->SetEnabled(false);
  w.state().moves = 0;
  EXPECT_FALSE(player.Step(w.engine)) << "no moves left";
  w.state().moves = 5;
  w.Lay({"B R Y B", "N N N N"});
  EXPECT_FALSE(player.Step(w.engine));
  EXPECT_EQ(player.stuckCalls(), 1);
  EXPECT_EQ(player.swapsSent(), 0);
  EXPECT_EQ(w.engine.pointer().queued(), 0u);
}

TEST(BoardAutoPlayer, FrozenTilesAreNotSwapped) {
  BoardWorld w({"B R* B B", "N N N N"});
  AutoPlayer player;
  TileCellController *from = nullptr, *to = nullptr;
  EXPECT_FALSE(player.ChooseSwap(w.engine, from, to));
}

TEST(BoardAutoPlayer, TheSameSeedReplaysTheSameGame) {
  auto play = [](int frames) {
    BoardOptions o;
    o.patient = kCat;
    auto w = std::make_unique<BoardWorld>(o);
    AutoPlayer player;
    for (int i = 0; i < frames; ++i) {
      player.Step(w->engine);
      w->Step();
    }
    return std::make_pair(DumpBoardJson(w->engine), player.swapsSent());
  };
  const auto first = play(900), second = play(900);
  EXPECT_GT(first.second, 3);
  EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace wm::test
