// Hints after idle time and the reshuffle of a board without moves, on the
// real board with laid-out tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "board/build_board.h"
#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "board/tile_falling.h"
#include "events/event_listener.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/particle_emitter.h"
#include "rules/hinting.h"
#include "tests/support/board_world.h"

namespace wm {
namespace {

using test::BoardOptions;
using test::BoardWorld;

// Idle time passes in single long frames, so that the sums are exactly the
// seconds named (2.9 + 0.1 reaches 3.0; thirty frames of 0.1 do not quite).
void Idle(BoardWorld& w, float seconds) { w.Step(1, seconds); }

// The board of the play scene with Hinting on it, answering moveMade.
BoardOptions WithHinting(BoardOptions options = {}) {
  options.beforeBoard = [](PlayScene& s) {
    s.hinting = &s.boardArea->Add<Hinting>();
    auto& listener = s.canvas->engine().CreateObject("moveMade", s.canvas).Add<EventListener>();
    listener.gameEvent = &GetSceneContext().channels->moveMade;
    listener.actions.Add(*s.hinting, "MoveMade");
  };
  return options;
}

bool Throbbing(const TileController* t) { return t->GetAnimator()->GetBool("Throbbing"); }

std::set<TileController*> ThrobbingTiles(const BoardWorld& w) {
  std::set<TileController*> out;
  for (TileController* t : w.engine.FindAll<TileController>())
    if (Throbbing(t)) out.insert(t);
  return out;
}

// Only one swap makes a run: the red pill at (1, 1) moving up into row 0.
// N matches nothing, so the fillers never form or join a run.
BoardWorld& OneMoveBoard(std::unique_ptr<BoardWorld>& holder) {
  holder = std::make_unique<BoardWorld>(std::initializer_list<std::string_view>{
                                            "R N R N",
                                            "N R N N",
                                            "N N N N",
                                        },
                                        WithHinting());
  holder->scene.hinting->timeSinceLastMove = 0;
  return *holder;
}

std::set<TileController*> TheOneMove(const BoardWorld& w) { return {w.TileAt(0, 0), w.TileAt(2, 0), w.TileAt(1, 1)}; }

TEST(Hinting, AHintComesAfterTheIdleTimeAndNotBefore) {
  std::unique_ptr<BoardWorld> holder;
  BoardWorld& w = OneMoveBoard(holder);
  Hinting& hinting = *w.scene.hinting;
  Idle(w, 2.9f);
  EXPECT_TRUE(ThrobbingTiles(w).empty()) << "2.9 s idle";
  EXPECT_FALSE(hinting.hasHints);
  Idle(w, 0.1f);
  EXPECT_EQ(ThrobbingTiles(w), TheOneMove(w)) << "3.0 s idle";
  EXPECT_TRUE(hinting.hasHints);
  EXPECT_FALSE(hinting.enabled()) << "the check rests while the hint shows";
  Idle(w, 10.0f);
  EXPECT_EQ(ThrobbingTiles(w), TheOneMove(w)) << "the hint stays until a move";
}

TEST(Hinting, AMoveHidesTheHintAndTheNextComesAFullIdleTimeLater) {
  std::unique_ptr<BoardWorld> holder;
  BoardWorld& w = OneMoveBoard(holder);
  Idle(w, 3.0f);
  ASSERT_FALSE(ThrobbingTiles(w).empty());
  // A tile outside the hint throbs too (e.g. set by the scene): a move clears every tile.
  w.TileAt(3, 2)->Throbbing(true);
  w.channels.moveMade.Raise(nullptr);
  EXPECT_TRUE(ThrobbingTiles(w).empty());
  EXPECT_TRUE(w.scene.hinting->enabled());
  Idle(w, 2.9f);
  EXPECT_TRUE(ThrobbingTiles(w).empty());
  Idle(w, 0.1f);
  EXPECT_EQ(ThrobbingTiles(w), TheOneMove(w));
}

TEST(Hinting, TheOnlyMoveIsHintedWhateverTheRandomOrder) {
  for (int seed : {1, 2, 3, 17, 99, 1234}) {
    std::unique_ptr<BoardWorld> holder;
    BoardWorld& w = OneMoveBoard(holder);
    w.engine.random().Seed(seed);
    Idle(w, 3.0f);
    EXPECT_EQ(ThrobbingTiles(w), TheOneMove(w)) << "seed " << seed;
  }
}

TEST(Hinting, NoHintWhileATileOfTheMoveIsStillMatched) {
  std::unique_ptr<BoardWorld> holder;
  BoardWorld& w = OneMoveBoard(holder);
  Idle(w, 2.9f);
  Animator& matched = *w.TileAt(2, 0)->GetAnimator();
  matched.Play("Matched");
  Idle(w, 0.1f);  // the attempt; the matched animation is longer than this
  ASSERT_EQ(matched.CurrentStateName(), "Matched");
  EXPECT_TRUE(ThrobbingTiles(w).empty());
  EXPECT_FLOAT_EQ(w.scene.hinting->timeSinceLastMove, 0.0f) << "the count starts again";
  EXPECT_TRUE(w.scene.hinting->enabled());
}

// A board of fillers has no move at all, and refills with fillers only.
BoardOptions NoMoves() {
  BoardOptions o = WithHinting();
  o.editContent = [](Content& c) {
    const Tile* n = c.FindTile("N");
    c.allTiles = {n};
    for (Sickness& s : c.sicknesses) s.tiles = {n, n, n};
  };
  return o;
}

// A hint shown while a cascade goes on: the one possible move (the red at
// (1, 1) up into row 0) throbs while three fillers of one column are still
// in their matched animation (fillers, so no swap among them counts as a
// move). Which column decides whether the cascade that follows keeps the
// move: under the red at (0, 0) it drops that red three rows and fillers
// come in, leaving no move at all; at the right edge only fillers move.
// The white bursts each cell has played: the reshuffle plays one in every
// cell it clears.
std::vector<int> WhiteBursts(BoardWorld& w) {
  std::vector<int> out;
  for (TileCellController* c : w.board().AllCells()) out.push_back(c->object().Get<ParticleEmitter>()->playCount);
  return out;
}

std::unique_ptr<BoardWorld> HintDuringACascade(bool underTheMove) {
  auto w = std::make_unique<BoardWorld>(std::initializer_list<std::string_view>{"R N R N", "N R N N", "N N N N", "N N N N"},
                                        NoMoves());
  w->scene.hinting->timeSinceLastMove = 0;
  Idle(*w, 2.9f);
  for (int row = 1; row <= 3; ++row) w->TileAt(underTheMove ? 0 : 3, row)->Matched();
  Idle(*w, 0.1f);  // the attempt, while the three play their matched animation
  return w;
}

TEST(Hinting, AHintShownDuringACascadeThatTakesTheLastMoveGivesWayToAReshuffle) {
  auto holder = HintDuringACascade(true);
  BoardWorld& w = *holder;
  ASSERT_EQ(ThrobbingTiles(w), TheOneMove(w)) << "hinted while the fillers are matched";
  ASSERT_FALSE(w.AllTilesReady());
  ASSERT_GE(w.Settle(), 0);
  w.Step();
  EXPECT_TRUE(ThrobbingTiles(w).empty()) << "the move it showed is gone";
  const std::vector<int> bursts = WhiteBursts(w);
  Idle(w, 3.0f);
  const std::vector<int> after = WhiteBursts(w);
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], bursts[i] + 1) << "a board without moves is cleared";
  ASSERT_GE(w.Settle(), 0);
}

TEST(Hinting, AHintShownDuringACascadeThatKeepsItsMoveStaysUntilTheNextMove) {
  auto holder = HintDuringACascade(false);
  BoardWorld& w = *holder;
  const std::set<TileController*> hinted = TheOneMove(w);
  ASSERT_EQ(ThrobbingTiles(w), hinted);
  ASSERT_GE(w.Settle(), 0);
  const std::vector<int> bursts = WhiteBursts(w);
  Idle(w, 3.0f);
  Idle(w, 3.0f);
  EXPECT_EQ(ThrobbingTiles(w), hinted);
  EXPECT_FALSE(w.scene.hinting->enabled()) << "at rest the hint waits for the move";
  EXPECT_EQ(WhiteBursts(w), bursts) << "nothing is cleared";
}

TEST(Hinting, ABoardWithoutMovesIsClearedOnlyOnceItIsAtRest) {
  BoardWorld w({"N N N", "N N N", "N . N"}, NoMoves());
  Hinting& hinting = *w.scene.hinting;
  hinting.timeSinceLastMove = 0;
  std::vector<TileController*> before = w.engine.FindAll<TileController>();
  ASSERT_EQ(before.size(), 8u);

  // The middle tile drops into the gap, slowly enough to be falling at the attempt.
  TileController& falling = *w.TileAt(1, 1);
  falling.tileFalling->tileFallSpeed = 1.0f;
  falling.tileFalling->SetEnabled(true);
  Idle(w, 3.0f);
  ASSERT_TRUE(falling.tileFalling->enabled());
  for (TileController* t : before) EXPECT_FALSE(t->destroyed) << "nothing is cleared while a tile falls";
  EXPECT_EQ(hinting.timeSinceLastMove, 0.0f) << "the count starts again";

  falling.tileFalling->tileFallSpeed = 5000.0f;
  ASSERT_GE(w.Settle(), 0);
  for (TileController* t : before) ASSERT_FALSE(t->destroyed);
  before = w.engine.FindAll<TileController>();  // the column has refilled from the top

  hinting.timeSinceLastMove = 0;
  Idle(w, 2.9f);
  for (TileController* t : before) EXPECT_FALSE(t->destroyed) << "2.9 s at rest";
  Idle(w, 0.1f);
  // Every tile went; cleared tiles are gone at the end of the frame.
  const std::vector<TileController*> after = w.engine.FindAll<TileController>();
  for (TileController* t : after) EXPECT_EQ(std::find(before.begin(), before.end(), t), before.end());
  ASSERT_GE(w.Settle(), 0);
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) EXPECT_NE(w.TileAt(col, row), nullptr) << "the board refills";
}

}  // namespace
}  // namespace wm
