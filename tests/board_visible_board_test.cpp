// The visible board the search player thinks on: what a swap clears, what
// the counters take, what thaws, how the rest falls and cascades, and that
// nothing is guessed about the pills still to drop in from the top.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/lib/visible_board.h"
#include "content/content_model.h"
#include "tests/support/test_content.h"

namespace wm::test {
namespace {

// The board fixture's notation: a letter per cell, "*" frozen, "!" a bomb.
VisibleBoard Lay(const Content& content, const std::vector<std::string_view>& rows) {
  std::vector<std::vector<std::string>> tokens;
  for (std::string_view row : rows) {
    tokens.emplace_back();
    for (size_t at = 0; at < row.size();) {
      // The last word of a row has no space after it, so find gives npos and min brings the end
      // back to the row's length. Two spaces together give an empty word, which the next line
      // skips.
      const size_t end = std::min(row.find(' ', at), row.size());
      if (end > at) tokens.back().emplace_back(row.substr(at, end - at));
      at = end + 1;
    }
  }
  // The width comes from the first row, so a layout needs at least one row, and each row the same
  // number of words.
  VisibleBoard b = VisibleBoard::Grid(static_cast<int>(tokens[0].size()), static_cast<int>(tokens.size()));
  for (size_t r = 0; r < tokens.size(); ++r)
    for (size_t c = 0; c < tokens[r].size(); ++c) {
      const std::string& t = tokens[r][c];
      VisibleBoard::Cell& cell = b.cell(b.IndexOf(static_cast<int>(c), static_cast<int>(r)));
      // The marks follow the letter: "R*" is kind R with frozen set, "R!" is kind R with bomb set.
      // The letter must be one that Kind knows, as the next line reads through the pointer.
      cell.kind = Kind(content, t.substr(0, 1));
      cell.picture = cell.kind->tileSprite;
      cell.frozen = t.find('*') != std::string::npos;
      cell.bomb = t.find('!') != std::string::npos;
    }
  return b;
}

struct Counter {
  const char* wants;
  int needs;
};

// One swap and the outcome it must give. Cells are written column first, counted from 0 at the top
// left. The swap has to make a run, or the test stops before Play.
struct PlayCase {
  const char* name;
  std::vector<std::string_view> rows;
  int c1, r1, c2, r2;
  std::vector<Counter> counters;
  bool cascade;
  int cleared, taken, thawed, waves;
  bool cured;
};

class VisibleBoardPlay : public testing::TestWithParam<PlayCase> {
 protected:
  std::unique_ptr<Content> content = MakeTestContent();
};

TEST_P(VisibleBoardPlay, CountsWhatTheSwapDoes) {
  const PlayCase& p = GetParam();
  VisibleBoard b = Lay(*content, p.rows);
  for (const Counter& k : p.counters) b.counters().push_back({Kind(*content, k.wants)->tileSprite, k.needs});
  const size_t i = b.IndexOf(p.c1, p.r1), j = b.IndexOf(p.c2, p.r2);
  ASSERT_TRUE(b.SwapMakesRun(i, j));
  const VisibleBoard::Outcome o = b.Play(i, j, p.cascade);
  EXPECT_EQ(o.cleared, p.cleared);
  EXPECT_EQ(o.taken, p.taken);
  EXPECT_EQ(o.thawed, p.thawed);
  EXPECT_EQ(o.waves, p.waves);
  EXPECT_EQ(o.cured, p.cured);
}

// The cascade board: the reds go, columns 0-2 drop one row and the blues
// that come down line up with the blue swapped into column 3.
const std::vector<std::string_view> kCascade = {"N N N G", "Y B B N", "R R B R"};

// After the strings come the swap, the counters, the cascade flag, then cleared, taken, thawed,
// waves and cured. On kCascade the swap makes R R R B (3 cleared); the drop makes Y B B B (3
// more), so 6 in 2 waves. Counters R 5 and B 2 take 3 + 2 = 5 and R still needs 2, so no cure; R 1
// and B 3 take 4 and cure. N does not match N, or the row above would clear as well. The bomb's
// run clears 3, its column 2 more.
INSTANTIATE_TEST_SUITE_P(
    Swaps, VisibleBoardPlay,
    testing::Values(
        PlayCase{"PlainRun", {"R B R", "N R N"}, 1, 0, 1, 1, {}, true, 3, 0, 0, 1, false},
        PlayCase{"CascadeOfSeenPills", kCascade, 2, 2, 3, 2, {}, true, 6, 0, 0, 2, false},
        PlayCase{"NoCascadeWhenAskedForTheSwapAlone", kCascade, 2, 2, 3, 2, {}, false, 3, 0, 0, 1, false},
        PlayCase{"CountersTakeNoMoreThanTheyNeed", kCascade, 2, 2, 3, 2, {{"R", 5}, {"B", 2}}, true, 6, 5, 0, 2, false},
        PlayCase{"TheLastNeededPillCures", kCascade, 2, 2, 3, 2, {{"R", 1}, {"B", 3}}, true, 6, 4, 0, 2, true},
        PlayCase{"AFrozenPillThawsAndStays", {"G R N", "R* B R"}, 1, 0, 1, 1, {{"R", 9}}, true, 2, 2, 1, 1, false},
        PlayCase{"ABombClearsItsRowAndColumn", {"G N Y", "N G R", "R R! B"}, 2, 2, 2, 1, {}, true, 5, 0, 0, 1, false},
        PlayCase{"TwoColourPillsLinkPillsThatDoNotMatch", {"R X N", "N N B"}, 2, 0, 2, 1, {}, true, 3, 0, 0, 1, false}),
    [](const testing::TestParamInfo<PlayCase>& info) { return std::string(info.param.name); });

TEST(VisibleBoard, NothingFallsPastAFrozenPillAndRefillsStayUnknown) {
  auto content = MakeTestContent();
  VisibleBoard b = Lay(*content, {"G N N", "Y* N R", "R R B"});
  // The swap completes R R R in the bottom row. In columns 1 and 2 everything drops one row; in
  // column 0 the frozen Y holds the G above it, so the gap below stays.
  b.Play(b.IndexOf(2, 2), b.IndexOf(2, 1), true);
  const auto& under = b.cell(b.IndexOf(0, 2));
  EXPECT_TRUE(!under.kind && !under.unknown) << "the cell under the frozen pill stays empty";
  EXPECT_TRUE(b.cell(b.IndexOf(0, 1)).frozen);
  EXPECT_EQ(b.cell(b.IndexOf(1, 2)).kind, Kind(*content, "N")) << "the column without a frozen pill settles";
  EXPECT_TRUE(b.cell(b.IndexOf(1, 0)).unknown) << "the top cell waits for a pill nobody has seen";
  EXPECT_FALSE(b.cell(b.IndexOf(1, 0)).kind);
}

TEST(VisibleBoard, SwapsThatTheInputWouldRefuseAreNotOffered) {
  auto content = MakeTestContent();
  VisibleBoard b = Lay(*content, {"R B* R", "N R N", "R B R"});
  // Moved down, the B would leave R R R in the top row, so the frozen mark alone is what refuses
  // this swap.
  EXPECT_FALSE(b.SwapMakesRun(b.IndexOf(1, 0), b.IndexOf(1, 1))) << "frozen pills do not move";
  EXPECT_FALSE(b.SwapMakesRun(b.IndexOf(0, 2), b.IndexOf(1, 2))) << "no run either way";
  // With a known pill here the R coming down from the centre would make R R R in the bottom row,
  // so the refusal can come only from the unknown mark.
  b.cell(b.IndexOf(1, 2)) = VisibleBoard::Cell{};
  b.cell(b.IndexOf(1, 2)).unknown = true;
  EXPECT_FALSE(b.SwapMakesRun(b.IndexOf(1, 1), b.IndexOf(1, 2))) << "an unseen pill cannot be planned with";
}

}  // namespace
}  // namespace wm::test
