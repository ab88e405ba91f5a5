// Tile pieces: readiness, and what becomes of a matched tile — it thaws and
// stays, flies to the first counter that takes it, or vanishes.
#include <gtest/gtest.h>

#include <string>

#include "board/build_board.h"
#include "board/matching.h"
#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "board/tile_falling.h"
#include "board/tile_move_to_target.h"
#include "board/tile_swap_tile_cell.h"
#include "content/content_model.h"
#include "events/game_event.h"
#include "platform/animator.h"
#include "platform/particle_emitter.h"
#include "platform/ui.h"
#include "rules/target_controller.h"
#include "tests/support/board_world.h"

namespace wm::test {
namespace {

// Adds target counters to the header, one per x position, in that creation
// order; each wants the tile of the current sickness at its place in the row.
std::function<void(PlayScene&)> Counters(std::vector<float> xs) {
  return [xs](PlayScene& s) {
    for (size_t i = 0; i < xs.size(); ++i) {
      Engine& e = s.hud->engine();
      SceneObject& counter = e.CreateObject("Counter" + std::to_string(i), s.hud);
      counter.localPosition = {xs[i], 330, 0};
      SceneObject& image = e.CreateObject("Target", &counter);
      image.SetRect(80, 80);
      auto& tc = counter.Add<TargetController>();
      tc.targetImage = &image.Add<Image>();
    }
  };
}

TargetController& CounterNo(BoardWorld& w, size_t i) { return *w.engine.FindAll<TargetController>().at(i); }

void Check(BoardWorld& w, int col, int row) { w.scene.matching->CheckForMatches(&w.Cell(col, row).object()); }

TEST(BoardTiles, ReadyOnlyAtRestAndOutsideTheMatchedAndVanishingAnimations) {
  struct Case {
    const char* what;
    void (*set)(TileController&);
    bool ready;
  };
  const Case cases[] = {
      {"at rest", [](TileController&) {}, true},
      {"falling", [](TileController& t) { t.tileFalling->SetEnabled(true); }, false},
      {"travelling after a swap", [](TileController& t) { t.tileSwapTileCell->SetEnabled(true); }, false},
      {"matched", [](TileController& t) { t.GetAnimator()->Play("Matched"); }, false},
      {"vanishing", [](TileController& t) { t.GetAnimator()->Play("NonScoreMatch"); }, false},
      {"throbbing as a hint", [](TileController& t) { t.GetAnimator()->Play("Throbbing"); }, true},
      {"refusing a swap", [](TileController& t) { t.GetAnimator()->Play("Refuse"); }, true},
      {"frozen", [](TileController& t) { t.SetFrozen(true); }, true},
      {"flying to a counter (its own mover is not consulted)",
       [](TileController& t) { t.tileMoveToTarget->SetEnabled(true); }, true},
  };
  for (const Case& c : cases) {
    BoardWorld w({"R"});
    TileController& t = *w.TileAt(0, 0);
    c.set(t);
    EXPECT_EQ(t.ReadyForMatching(), c.ready) << c.what;
    EXPECT_EQ(w.Cell(0, 0).ReadyForMatching(), c.ready) << c.what;
  }
}

TEST(BoardTiles, MarksAreTheOverlaysOwnActiveFlags) {
  BoardWorld w({"R"});
  TileController& t = *w.TileAt(0, 0);
  EXPECT_FALSE(t.IsFrozen());
  EXPECT_FALSE(t.IsBomb());
  t.SetFrozen(true);
  t.SetBomb(true);
  EXPECT_TRUE(t.frozen->activeSelf());
  EXPECT_TRUE(t.bomb->activeSelf());
  EXPECT_TRUE(t.IsFrozen() && t.IsBomb());
  t.SetTile(w.Kind("B"));
  EXPECT_EQ(t.tileImage->sprite, w.Kind("B")->tileSprite);
  EXPECT_EQ(t.GetTileKind(), w.Kind("B"));
}

TEST(BoardTiles, AFrozenTileInAGroupThawsStaysAndFallsWhenThereIsRoom) {
  BoardWorld w({"R*", "R", "R"});
  TileController* frozen = w.TileAt(0, 0);
  auto* burst = w.Cell(0, 0).object().Get<ParticleEmitter>();
  Check(w, 0, 2);
  // Through its matched animation; the two plain reds vanish meanwhile.
  for (int i = 0; i < 40 && frozen->IsFrozen(); ++i) w.Step();
  EXPECT_FALSE(frozen->IsFrozen());
  EXPECT_FALSE(frozen->destroyed);
  EXPECT_EQ(frozen->GetAnimator()->EnterCount("Default"), 2) << "back to rest once thawed";
  EXPECT_EQ(burst->lastPlayedColor, (Color{1, 1, 1, 1}));
  EXPECT_GE(burst->playCount, 1);
  ASSERT_GE(w.Settle(), 0);
  // Only the two plain tiles counted; the thawed one dropped to the bottom.
  EXPECT_EQ(w.channels.nonScoreMatchMade.raiseCount(), 2);
  EXPECT_EQ(w.TileAt(0, 2), frozen);
  EXPECT_EQ(frozen->GetTileKind(), w.Kind("R"));
}

TEST(BoardTiles, ATileNoCounterTakesVanishesEmptiesItsCellAndRefillsTheColumn) {
  BoardWorld w({"R", "R", "R"});
  auto& vanished = RecordChannel(w, w.channels.nonScoreMatchMade);
  TileController* bottom = w.TileAt(0, 2);
  Check(w, 0, 0);
  // Up to the frame in which they finish vanishing; they are freed at its end.
  while (vanished.args.empty()) w.engine.Step(kFrame);
  EXPECT_EQ(vanished.args, (std::vector<SceneObject*>{nullptr, nullptr, nullptr}));
  EXPECT_EQ(w.engine.FindAll<TileController>().size(), 1u) << "the column refills one tile at a time";
  (void)bottom;
  ASSERT_GE(w.Settle(), 0);
  for (int row = 0; row < 3; ++row) EXPECT_TRUE(w.Cell(0, row).HasTile()) << row;
  EXPECT_EQ(w.engine.FindAll<TileController>().size(), 3u);
}

TEST(BoardTiles, AMatchedTileFliesToTheFirstCounterThatTakesIt) {
  BoardOptions o;
  o.beforeBoard = Counters({-100, 100});
  // Both counters want red: the first counter of Flu and the second.
  o.editContent = [](Content& c) {
    c.sicknesses[0].tiles = {c.FindTile("R"), c.FindTile("R"), c.FindTile("Y")};
  };
  BoardWorld w({"R", "R", "R"}, o);
  TargetController& first = CounterNo(w, 0);
  TargetController& second = CounterNo(w, 1);
  auto& scored = RecordChannel(w, w.channels.scoreMatchMade);
  first.scoreMatchMade = &w.channels.scoreMatchMade;
  second.scoreMatchMade = &w.channels.scoreMatchMade;
  TileController* tile = w.TileAt(0, 0);
  Check(w, 0, 0);
  for (int i = 0; i < 40 && tile->object().parent() != &first.targetImage->object(); ++i) w.Step();
  ASSERT_EQ(tile->object().parent(), &first.targetImage->object()) << "it flies to the first of the two";
  EXPECT_FALSE(w.Cell(0, 0).HasTile() && w.Cell(0, 0).GetTile() == tile) << "a flying tile belongs to no cell";
  ASSERT_GE(w.Settle(), 0);
  EXPECT_EQ(first.currentCount, 9);
  EXPECT_EQ(second.currentCount, 12);
  EXPECT_EQ(scored.args.size(), 3u);
  EXPECT_EQ(w.channels.nonScoreMatchMade.raiseCount(), 0);
  for (int row = 0; row < 3; ++row) EXPECT_TRUE(w.Cell(0, row).HasTile()) << "refilled";
}

TEST(BoardTiles, ACounterWhoseLastTileIsInFlightTakesNoMore) {
  BoardOptions o;
  o.beforeBoard = Counters({0});
  BoardWorld w({"R", "R", "R"}, o);
  TargetController& counter = CounterNo(w, 0);
  ASSERT_EQ(counter.targetTile, w.Kind("R"));
  counter.currentCount = 1;
  Check(w, 0, 1);
  ASSERT_GE(w.Settle(), 0);
  EXPECT_EQ(counter.currentCount, 0);
  EXPECT_EQ(w.channels.nonScoreMatchMade.raiseCount(), 2);
}

TEST(BoardTiles, ATileCaughtTwiceDuringItsMatchedAnimationIsResolvedOnce) {
  // A bomb line reaching a frozen tile that is already being matched must
  // not match it again after it thaws.
  BoardWorld w({"R*", "R", "R"});
  TileController* frozen = w.TileAt(0, 0);
  Check(w, 0, 2);
  w.Step(5);
  frozen->Matched();  // caught again, as by a bomb's column
  ASSERT_GE(w.Settle(), 0);
  EXPECT_FALSE(frozen->destroyed);
  EXPECT_EQ(frozen->GetAnimator()->EnterCount("Matched"), 1);
  EXPECT_EQ(w.TileAt(0, 2), frozen);
}

}  // namespace
}  // namespace wm::test
