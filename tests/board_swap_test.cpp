// Swap input through real pointer gestures: which gestures are ignored,
// refused or accepted, and the tap throb on every press.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/build_board.h"
#include "board/swap_tiles.h"
#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "board/tile_falling.h"
#include "board/tile_swap_tile_cell.h"
#include "events/game_event.h"
#include "platform/animator.h"
#include "platform/audio_service.h"
#include "platform/pointer_input.h"
#include "platform/ui.h"
#include "state/game_state.h"
#include "tests/support/board_world.h"

namespace wm::test {
namespace {

// Row 0: pressing (0, 0) towards (1, 0) turns "B R B B" into "R B B B".
std::initializer_list<std::string_view> kSwapRow = {"B R B B", "N N N N", "N N N N"};

// Totals since the board was built, not since the last gesture, which is why each case builds a
// fresh BoardWorld before it swipes.
struct Outcome {
  long moves = 0, refusals = 0;
  int refuseAnimations = 0;
};

// Sums the "Refuse" entries over the tiles present at the time of the call. One refused swap adds
// 1 to refusals but 2 to refuseAnimations, since both tiles shake.
Outcome Watch(BoardWorld& w) {
  Outcome o;
  o.moves = w.channels.moveMade.raiseCount();
  o.refusals = w.channels.badMoveMade.raiseCount();
  for (TileController* t : w.engine.FindAll<TileController>()) o.refuseAnimations += t->GetAnimator()->EnterCount("Refuse");
  return o;
}

// Asks the tile that is in the cell now. After an accepted swap that is the partner, so this fits
// only gestures that leave the pressed tile in place.
int Taps(BoardWorld& w, int col, int row) { return w.TileAt(col, row)->GetAnimator()->EnterCount("SingleThrob"); }

// The -1 stands for an audio service that keeps no counts. It can equal no expected count, so such
// a setup fails the test instead of passing as silence.
int EffectCount(BoardWorld& w, const std::string& clip) {
  auto* audio = dynamic_cast<SilentAudio*>(&w.engine.audio());
  return audio ? audio->effects[clip] : -1;
}

// All three gestures turn "B R B B" into "R B B B", with the run in columns 1 to 3. Pressing the
// blue tile puts the run at the partner cell, while pressing the red one puts it at the pressed
// cell, so both ends have to be checked for a match. A release three cells away gives only the
// direction.
TEST(BoardSwap, AcceptedSwapsTradeTheTwoTilesAndSpendNothingElse) {
  struct Case {
    const char* what;
    int fromCol, fromRow, toCol, toRow;
  };
  const Case cases[] = {
      {"run at the partner cell", 0, 0, 1, 0},
      {"run only at the pressed cell", 1, 0, 0, 0},
      {"released three cells along the row", 0, 0, 3, 0},
  };
  for (const Case& c : cases) {
    BoardWorld w(kSwapRow);
    TileController* b = w.TileAt(0, 0);
    TileController* r = w.TileAt(1, 0);
    TileController* last = w.TileAt(3, 0);
    w.Swipe(c.fromCol, c.fromRow, c.toCol, c.toRow);
    w.Step();
    EXPECT_EQ(w.channels.moveMade.raiseCount(), 1) << c.what;
    EXPECT_EQ(w.channels.badMoveMade.raiseCount(), 0) << c.what;
    EXPECT_EQ(w.TileAt(0, 0), r) << c.what;
    EXPECT_EQ(w.TileAt(1, 0), b) << c.what;
    EXPECT_EQ(w.TileAt(3, 0), last) << c.what << ": the swap is with the adjacent cell";
    // The tiles belong to their new cells already, yet after one frame both are still on their
    // way.
    EXPECT_TRUE(r->tileSwapTileCell->enabled() && b->tileSwapTileCell->enabled()) << c.what;
    EXPECT_EQ(EffectCount(w, "swap"), 1) << c.what;
  }
}

// The first two layouts would make the same blue run as an accepted swap, so only the frost
// refuses them. In the third, "R B Y B" has no run.
TEST(BoardSwap, RefusedSwapsShakeBothTilesAndMoveNothing) {
  const std::initializer_list<std::string_view> layouts[] = {
      {"B R* B B", "N N N N", "N N N N"},  // would match, but a tile is frozen
      {"B* R B B", "N N N N", "N N N N"},
      {"B R Y B", "N N N N", "N N N N"},   // no run either way
  };
  for (const auto& layout : layouts) {
    BoardWorld w(layout);
    const std::string before = w.Text();
    w.Swipe(0, 0, 1, 0);
    w.Step(2);
    const Outcome o = Watch(w);
    EXPECT_EQ(o.moves, 0) << before;
    EXPECT_EQ(o.refusals, 1) << before;
    EXPECT_EQ(w.TileAt(0, 0)->GetAnimator()->EnterCount("Refuse"), 1) << before;
    EXPECT_EQ(w.TileAt(1, 0)->GetAnimator()->EnterCount("Refuse"), 1) << before;
    EXPECT_EQ(w.Text(), before);
    // A refusal costs no move: the count stays at its full 99.
    EXPECT_EQ(w.state().moves, 99);
    EXPECT_EQ(EffectCount(w, "refuse"), 1);
  }
}

// A refusal a player notices: both tiles set off towards each other, flush
// red, and spring back to their places, along the row or the column swiped.
TEST(BoardSwap, ARefusedSwapNudgesBothTilesTowardsEachOtherAndBack) {
  struct Case {
    const char* what;
    int fromCol, fromRow, toCol, toRow;
  };
  const Case cases[] = {
      {"right", 1, 0, 2, 0}, {"left", 2, 0, 1, 0}, {"down", 1, 0, 1, 1}, {"up", 1, 1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoardWorld w({"B R Y B", "Y G R G", "N N N N"});  // no swap among these makes a run
    TileController* from = w.TileAt(c.fromCol, c.fromRow);
    TileController* to = w.TileAt(c.toCol, c.toRow);
    // The nudge moves the child "Visual", so the offset is read there and not on the tile's own
    // object.
    SceneObject* fromVisual = from->object().FindChild("Visual");
    SceneObject* toVisual = to->object().FindChild("Visual");
    ASSERT_TRUE(fromVisual && toVisual);
    // The way from the pressed tile to its partner on screen (y up).
    const float dx = static_cast<float>(c.toCol - c.fromCol), dy = static_cast<float>(c.fromRow - c.toRow);
    w.Swipe(c.fromCol, c.fromRow, c.toCol, c.toRow);
    // White has green at 1, and a flush towards red lowers it, so the smallest green value seen
    // marks the reddest frame.
    float fromReach = 0, toReach = 0, reddest = 1;
    for (int f = 0; f < 30; ++f) {
      w.Step();
      // The offset is projected on the direction of the swipe. For "left", dx is -1, so a visual
      // at x = -25 counts as a reach of 25. The partner moves the opposite way, hence the minus
      // sign for toReach.
      fromReach = std::max(fromReach, fromVisual->localPosition.x * dx + fromVisual->localPosition.y * dy);
      toReach = std::max(toReach, -(toVisual->localPosition.x * dx + toVisual->localPosition.y * dy));
      reddest = std::min(reddest, from->tileImage->color.g);
    }
    EXPECT_EQ(w.channels.badMoveMade.raiseCount(), 1);
    EXPECT_GE(fromReach, 20.0f) << "the pressed tile should start towards its partner";
    EXPECT_GE(toReach, 20.0f) << "the partner should start towards the pressed tile";
    EXPECT_LT(reddest, 0.8f) << "the refused tile should flush red";
    // The 30 frames must outlast the whole animation, because the offsets are compared with
    // exactly zero afterwards.
    for (SceneObject* v : {fromVisual, toVisual}) {
      EXPECT_EQ(v->localPosition.x, 0.0f) << "back in its place";
      EXPECT_EQ(v->localPosition.y, 0.0f) << "back in its place";
    }
    EXPECT_EQ(from->tileImage->color.g, 1.0f) << "its colour back";
    EXPECT_TRUE(from->ReadyForMatching() && to->ReadyForMatching());
  }
}

// The four cases with a setup use the swipe from (0, 0) to (1, 0), which is accepted on an
// untouched board, so the setup alone stops it. Ignored is not refused: neither channel is raised
// and no tile shakes.
TEST(BoardSwap, IgnoredGesturesDoNothingButTheTapThrob) {
  struct Case {
    const char* what;
    void (*setUp)(BoardWorld&);
    int fromCol, fromRow, toCol, toRow;
  };
  const Case cases[] = {
      {"released on the pressed cell", [](BoardWorld&) {}, 0, 0, 0, 0},
      {"released on a diagonal neighbour", [](BoardWorld&) {}, 0, 0, 1, 1},
      {"no moves left", [](BoardWorld& w) { w.state().moves = 0; }, 0, 0, 1, 0},
      {"partner still falling", [](BoardWorld& w) { w.TileAt(1, 0)->tileFalling->SetEnabled(true); }, 0, 0, 1, 0},
      {"pressed tile still travelling",
       [](BoardWorld& w) { w.TileAt(0, 0)->tileSwapTileCell->SetEnabled(true); }, 0, 0, 1, 0},
      {"partner in its matched animation",
       [](BoardWorld& w) { w.TileAt(1, 0)->GetAnimator()->Play("Matched"); }, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    BoardWorld w(kSwapRow);
    // The setup comes right before the gesture, since a stepped frame could end the fall or the
    // travel it has just switched on.
    c.setUp(w);
    const std::string before = w.Text();
    w.Swipe(c.fromCol, c.fromRow, c.toCol, c.toRow);
    w.Step();
    const Outcome o = Watch(w);
    EXPECT_EQ(o.moves, 0) << c.what;
    EXPECT_EQ(o.refusals, 0) << c.what;
    EXPECT_EQ(o.refuseAnimations, 0) << c.what;
    EXPECT_EQ(w.Text(), before) << c.what;
    EXPECT_EQ(Taps(w, c.fromCol, c.fromRow), 1) << c.what << ": every press throbs the pressed tile";
    EXPECT_EQ(EffectCount(w, "tap"), 1) << c.what;
  }
}

// A swap with the left neighbour would give "B R R R", so a match is within reach and only the
// release point prevents it. The gesture is spelt out because Swipe takes a cell as its end.
TEST(BoardSwap, ReleasingAboveTheBoardDoesNothing) {
  BoardWorld w({"R B R R", "N N N N"});
  PointerInput& pointer = w.engine.pointer();
  const Vec2 top = w.CellCentre(1, 0);
  pointer.Move(top);
  pointer.Press(top);
  pointer.Move({top.x, top.y + 300});  // over no cell
  pointer.Release({top.x, top.y + 300});
  w.Step();
  EXPECT_EQ(w.scene.swapTiles->LastOver(), nullptr);
  EXPECT_EQ(w.scene.swapTiles->LastDown(), &w.Cell(1, 0));
  const Outcome o = Watch(w);
  // Neither count can be negative, so a sum of 0 means that both are 0.
  EXPECT_EQ(o.moves + o.refusals, 0);
  EXPECT_EQ(Taps(w, 1, 0), 1);
}

TEST(BoardSwap, ATouchThatEndsOnACellStillSwaps) {
  // A finger lifted over a cell reports the release before leaving it.
  BoardWorld w(kSwapRow);
  PointerInput& pointer = w.engine.pointer();
  pointer.Move(w.CellCentre(0, 0));
  pointer.Press(w.CellCentre(0, 0));
  pointer.Move(w.CellCentre(1, 0));
  // The order matters: if the cell were left first, LastOver would be null at the release and the
  // swap would be dropped, as with a release above the board.
  pointer.TouchEnd(w.CellCentre(1, 0));
  w.Step();
  EXPECT_EQ(w.channels.moveMade.raiseCount(), 1);
  EXPECT_EQ(w.scene.swapTiles->LastOver(), nullptr) << "leaving the cell cleared it after the release";
}

TEST(BoardSwap, AnAcceptedSwapResolvesOnArrivalAndTheBoardRefills) {
  BoardWorld w(kSwapRow);
  auto& arrived = RecordChannel(w, w.channels.onSwapComplete);
  // Taken now: both tiles leave the board, and their objects are freed, later.
  SceneObject* b = &w.TileAt(0, 0)->object();
  SceneObject* r = &w.TileAt(1, 0)->object();
  w.Swipe(0, 0, 1, 0);
  ASSERT_GE(w.Settle(), 0);
  // One arrival for each tile. Their order is left open, so each is searched for, and only the
  // pointers are compared because the objects may be gone by now.
  EXPECT_EQ(arrived.args.size(), 2u);
  EXPECT_NE(std::find(arrived.args.begin(), arrived.args.end(), r), arrived.args.end());
  EXPECT_NE(std::find(arrived.args.begin(), arrived.args.end(), b), arrived.args.end());
  // The blue run alone gives 3. Refilled tiles are drawn at random and may match again, so the
  // count can be higher.
  EXPECT_GE(w.channels.nonScoreMatchMade.raiseCount(), 3);
  for (TileCellController* c : w.board().AllCells()) EXPECT_TRUE(c->HasTile()) << c->object().name();
}

}  // namespace
}  // namespace wm::test
