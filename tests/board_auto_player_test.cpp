// The built-in board player: it plays only visible, possible swaps, the
// biggest first, as pointer gestures, and only when the board is at rest.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/lib/auto_player.h"
#include "board/board_dump.h"
#include "board/build_board.h"
#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "board/tile_falling.h"
#include "platform/pointer_input.h"
#include "platform/ui.h"
#include "rules/target_controller.h"
#include "state/game_state.h"
#include "tests/support/board_world.h"

namespace wm::test {
namespace {

// Three counters above the board; for "Ann" (Flu) they want R, B and Y.
BoardOptions WithCounters() {
  BoardOptions o;
  o.patient = kAnn;
  o.beforeBoard = AddTargetCounters;
  return o;
}

TileCellController* Chosen(AutoPlayer& player, BoardWorld& w, TileCellController*& to) {
  TileCellController* from = nullptr;
  to = nullptr;
  return player.ChooseSwap(w.engine, from, to) ? from : nullptr;
}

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

TEST(BoardAutoPlayer, GreedyPrefersPillsTheCountersNeedOverMorePillsTheyDoNot) {
  // Five greens (wanted by no counter) against three blues (wanted).
  BoardWorld w({"N N G N N", "G G P G G", "N N N N N", "B Y B B N"}, WithCounters());
  AutoPlayer player;
  TileCellController* to = nullptr;
  EXPECT_EQ(Chosen(player, w, to), &w.Cell(0, 3));
  EXPECT_EQ(to, &w.Cell(1, 3));
}

TEST(BoardAutoPlayer, SearchSeesTheCascadeThatGreedyCannotTellApart) {
  // Both swaps clear three wanted pills at once: the reds at the left, or the
  // yellows at the right. Only the reds' swap brings two blues down onto the
  // blue it swaps across, a second wanted run. Greedy picks either; search
  // always the reds.
  const std::initializer_list<std::string_view> layout = {
      "N N N G N N N N", "Y B B N N N Y N", "R R B R N Y N Y"};
  std::set<std::pair<int, int>> greedyPicks;  // the first cell of each pick
  for (int seed = 1; seed <= 12; ++seed) {
    BoardWorld w(layout, WithCounters());
    AutoPlayer greedy, search;
    greedy.Seed(seed);
    search.Seed(seed);
    search.strength = AutoPlayer::Strength::Search;
    TileCellController* to = nullptr;
    if (const TileCellController* from = Chosen(greedy, w, to)) greedyPicks.insert({from->col, from->row});
    EXPECT_EQ(Chosen(search, w, to), &w.Cell(2, 2)) << "seed " << seed;
    EXPECT_EQ(to, &w.Cell(3, 2));
  }
  EXPECT_EQ(greedyPicks.size(), 2u) << "the greedy player's seed breaks the tie both ways";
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
