// Tile spawning: the first fill never starts with a run, and tiles made above
// the board draw their kind and their bomb chance in a fixed order.
#include <gtest/gtest.h>

#include <vector>

#include "board/build_board.h"
#include "board/tile_cell_controller.h"
#include "board/tile_cell_spawner.h"
#include "board/tile_controller.h"
#include "board/tile_falling.h"
#include "content/content_model.h"
#include "platform/random.h"
#include "state/game_state.h"
#include "tests/support/board_world.h"

namespace wm::test {
namespace {

TEST(BoardSpawn, TheFirstFillHasNoRunAndNoMatchingNeighbours) {
  struct Size {
    int cols, rows;
  };
  for (int patient : {kAnn, kBob, kCat, kDan, kEve}) {
    for (Size size : {Size{6, 8}, Size{4, 6}, Size{9, 9}}) {
      if (patient == kDan && size.cols == 4) continue;  // no room for its 8 frozen cells
      BoardOptions o;
      o.patient = patient;
      o.cols = size.cols;
      o.rows = size.rows;
      BoardWorld w(o);
      for (TileCellController* c : w.board().AllCells()) {
        ASSERT_TRUE(c->HasTile());
        EXPECT_FALSE(c->HasMatches()) << c->object().name() << "\n" << w.Text();
        EXPECT_EQ(c->MatchRight(), nullptr) << c->object().name();
        EXPECT_EQ(c->MatchBelow(), nullptr) << c->object().name();
        EXPECT_TRUE(c->GetTile()->ReadyForMatching()) << "first tiles rest in their cells";
      }
    }
  }
}

// What the spawner's draws must be, replayed on a copy of the generator:
// half the kinds from every kind, half from the current sickness, then the
// bomb draw against the threshold.
struct Drawn {
  const Tile* kind;
  bool bomb;
};
Drawn Replay(Random& r, const GameState& gs, int chance) {
  Drawn d{};
  if (r.Range(0, 2) == 1) {
    d.kind = gs.allTiles[static_cast<size_t>(r.Range(0, static_cast<int32_t>(gs.allTiles.size())))];
  } else {
    const auto& sick = gs.CurrentPatient()->sicknesses;
    const size_t i = std::min(static_cast<size_t>(gs.currentSickness), sick.size() - 1);
    const auto& kinds = sick[i]->tiles;
    d.kind = kinds[static_cast<size_t>(r.Range(0, static_cast<int32_t>(kinds.size())))];
  }
  d.bomb = r.Range(0, 100) <= chance;
  return d;
}

TEST(BoardSpawn, TilesAboveTheBoardDrawKindThenBombInThatOrder) {
  struct Case {
    int chance;
    int patient;
    int sickness;  // currentSickness during the draws
  };
  const Case cases[] = {{3, kAnn, 0},  {0, kAnn, 0},  {-1, kAnn, 0},
                        {99, kAnn, 0}, {3, kBob, 2},  {50, kCat, 1}};
  for (const Case& c : cases) {
    BoardOptions o;
    o.patient = c.patient;
    BoardWorld w(o);
    w.state().currentSickness = c.sickness;
    auto* spawner = w.Cell(0, 0).object().Get<TileCellSpawner>();
    spawner->bombSpawnChance = c.chance;
    Random replica = w.engine.random();
    int bombs = 0;
    for (int i = 0; i < 400; ++i) {
      const Drawn want = Replay(replica, w.state(), c.chance);
      SceneObject* made = spawner->SpawnTileAbove();
      auto* tile = made->Get<TileController>();
      ASSERT_EQ(tile->GetTileKind(), want.kind) << "draw " << i << " chance " << c.chance;
      ASSERT_EQ(tile->IsBomb(), want.bomb) << "draw " << i << " chance " << c.chance;
      EXPECT_FALSE(tile->IsFrozen());
      EXPECT_FALSE(tile->tileFalling->enabled()) << "the caller sets it falling";
      bombs += want.bomb;
      w.engine.DestroyImmediate(*made);
    }
    if (c.chance < 0) {
      EXPECT_EQ(bombs, 0);
    } else if (c.chance >= 99) {
      EXPECT_EQ(bombs, 400);
    } else if (c.chance == 0) {
      EXPECT_LT(bombs, 400 / 10) << "1 draw in 100";
    }
  }
}

TEST(BoardSpawn, PastTheLastSicknessHalfTheDrawsComeFromTheLastOne) {
  BoardOptions o;
  o.patient = kBob;  // Flu, then Rash {G, P, R}
  BoardWorld w(o);
  w.state().currentSickness = 2;
  auto* spawner = w.Cell(0, 0).object().Get<TileCellSpawner>();
  const auto& rash = w.content->FindSickness("Rash")->tiles;
  int fromRash = 0;
  for (int i = 0; i < 300; ++i) {
    SceneObject* made = spawner->SpawnTileAbove();
    const Tile* kind = made->Get<TileController>()->GetTileKind();
    fromRash += std::find(rash.begin(), rash.end(), kind) != rash.end();
    ASSERT_NE(kind, w.Kind("N"));
    w.engine.DestroyImmediate(*made);
  }
  // Half the draws are Rash's, and some of the other half happen to be too.
  EXPECT_GT(fromRash, 150);
}

TEST(BoardSpawn, ANewTileStartsOneAndAHalfCellsAboveAndFallsIn) {
  BoardWorld w({".", "B", "Y"});
  auto& landed = RecordChannel(w, w.channels.tileCellFull);
  w.Cell(0, 0).HandleFalling();
  TileController* made = w.TileAt(0, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->object().localPosition, (Vec3{0, 150, 0}));
  ASSERT_GE(w.Settle(), 0);
  EXPECT_EQ(made->object().localPosition, (Vec3{0, 0, 0}));
  EXPECT_EQ(landed.args, (std::vector<SceneObject*>{&w.Cell(0, 0).object()}));
}

}  // namespace
}  // namespace wm::test
