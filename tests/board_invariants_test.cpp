// Long seeded games played by the built-in player, checking after every
// frame that the board never holds two tiles in a cell, never loses or
// duplicates a tile, and is full again whenever it comes to rest.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "app/lib/auto_player.h"
#include "board/board_invariants.h"
#include "platform/ui.h"
#include "rules/target_controller.h"
#include "tests/support/board_world.h"

namespace wm::test {
namespace {

constexpr int kSeeds = 30;
constexpr int kFrames = 2000;

TEST(BoardInvariants, SeededGamesKeepTheBoardWhole) {
  long swaps = 0, restChecks = 0;
  for (int seed = 0; seed < kSeeds; ++seed) {
    BoardOptions o;
    o.patient = seed % 3 == 0 ? kAnn : (seed % 3 == 1 ? kCat : kDan);
    // The patient's name is the seed: each game gets its own board.
    o.editContent = [seed, patient = o.patient](Content& c) { c.patients[patient].name = "Seed" + std::to_string(seed); };
    if (seed % 2 == 0) o.beforeBoard = AddTargetCounters;  // so tiles also fly off the board
    BoardWorld w(o);
    AutoPlayer player;
    // Frame -1 is the first fill, made while the world was built.
    for (int frame = -1; frame < kFrames; ++frame) {
      if (frame >= 0) {
        player.Step(w.engine);
        w.Step();
      }
      const bool atRest = BoardAtRestForInvariants(w.engine);
      restChecks += atRest;
      const std::string problem = CheckBoardInvariants(w.engine, atRest);
      ASSERT_TRUE(problem.empty()) << "seed " << seed << ", frame " << frame << ": " << problem << "\n" << w.Text();
    }
    swaps += player.swapsSent();
    // Cascades with two-colour kinds and bomb chains run long, but play goes on.
    EXPECT_GE(player.swapsSent(), 3) << "seed " << seed;
    EXPECT_EQ(player.stuckCalls(), 0) << "seed " << seed;
  }
  // The player moves at the first frame of rest, so each swap is preceded by
  // one frame checked at rest.
  EXPECT_GE(restChecks, swaps);
  RecordProperty("swaps", static_cast<int>(swaps));
}

TEST(BoardInvariants, ARunOfThreeAtRestIsAFault) {
  const struct {
    std::initializer_list<std::string_view> layout;
    bool fault;
  } cases[] = {
      {{"R R R", "N N N"}, true},
      {{"R N R", "R N N", "R N N"}, true},
      {{"R R N", "N N R"}, false},
      {{"R X B", "N N N"}, true},  // linked through the two-colour kind
  };
  for (const auto& k : cases) {
    BoardWorld w(k.layout);
    ASSERT_TRUE(BoardAtRestForInvariants(w.engine));
    const std::string problem = CheckBoardInvariants(w.engine, true);
    EXPECT_EQ(problem.find("run of three") != std::string::npos, k.fault) << w.Text() << "\n" << problem;
    EXPECT_TRUE(CheckBoardInvariants(w.engine, false).empty()) << "only a board at rest must be free of runs";
  }
}

}  // namespace
}  // namespace wm::test
