// The first-time guide, through whole sessions as a player meets it: the
// hand on the first level points at a swap the board really allows; each
// card comes the first time a level shows its topic and never again, also
// after a restart on the same store file; the menu's Guide button brings it
// all back; a card closes with a tap or a key, and the board is not in play
// under it; recordings replay the guide as it was shown.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/lib/level_player.h"
#include "app/lib/options.h"
#include "app/lib/play_input.h"
#include "app/lib/recording.h"
#include "app/lib/replay.h"
#include "app/lib/session.h"
#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "platform/animator.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/pointer_input.h"
#include "platform/preferences.h"
#include "platform/ui.h"
#include "rules/guide_cards.h"
#include "rules/guide_hand.h"
#include "rules/play_controller.h"
#include "rules/sickness_progress.h"
#include "state/game_state.h"
#include "state/guide_progress.h"
#include "tests/support/temp_files.h"

namespace wm {
namespace {

/// A session with the keyboard wired as the window wires it.
class GuideRun {
 public:
  explicit GuideRun(Options o) : session_(std::make_unique<Session>(o, WM_SOURCE_ASSETS)), input_(*session_) {}

  Engine& engine() { return session_->engine(); }
  Session& session() { return *session_; }
  PlayInput& input() { return input_; }

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) session_->Frame(kFixedStep);
  }
  /// Runs until `done` holds; false when `maxFrames` passed first.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 60 * 20) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      session_->Frame(kFixedStep);
    }
    return done();
  }
  std::string PlayState() {
    const PlayController* pc = engine().Find<PlayController>();
    const Animator* a = pc ? pc->object().Get<Animator>() : nullptr;
    return a ? a->CurrentStateName() : "";
  }
  GuideCards& cards() {
    GuideCards* c = engine().Find<GuideCards>();
    if (!c) throw std::runtime_error("no guide cards in this scene");
    return *c;
  }
  GuideHand& hand() {
    GuideHand* h = engine().FindAllIncludingInactive<GuideHand>().front();
    return *h;
  }
  /// The topic of the open card, or "none".
  std::string OpenCard() {
    GuideCards* c = engine().Find<GuideCards>();
    return c && c->CardOpen() ? GuideKey(c->OpenTopic()) : "none";
  }
  /// From the treatment plan into play, with the Play button as a person presses it.
  bool StartPlaying() {
    if (!RunUntil([&] { return PlayState() == "Objective" && LevelPlayer::FindVisibleButton(engine(), "PlayButton"); }))
      return false;
    Run(30);  // the plan's own animation plays through before it takes a press
    if (!LevelPlayer::ClickButton(engine(), "PlayButton")) return false;
    return RunUntil([&] { return PlayState() == "Playing"; });
  }
  /// Waits for a card to open and to take a tap; returns its topic or "none".
  std::string NextCard(int maxFrames = 120) {
    RunUntil([&] { return cards().CardOpen(); }, maxFrames);
    const std::string open = OpenCard();
    if (open != "none") RunUntil([&] { return LevelPlayer::FindVisibleButton(engine(), "GuideGotIt") != nullptr; });
    return open;
  }
  /// Every card the level brings up before it goes quiet, each closed with its button.
  std::vector<std::string> CardsUntilQuiet() {
    std::vector<std::string> seen;
    for (std::string c = NextCard(); c != "none"; c = NextCard()) {
      seen.push_back(c);
      LevelPlayer::ClickButton(engine(), "GuideGotIt");
      Run(2);
    }
    return seen;
  }
  void Tap(Vec2 at) {
    engine().pointer().Move(at);
    engine().pointer().Press(at);
    engine().pointer().Release(at);
  }
  void Swipe(Vec2 from, Vec2 to) {
    engine().pointer().Move(from);
    engine().pointer().Press(from);
    engine().pointer().Move(to);
    engine().pointer().Release(to);
  }
  int Moves() {
    const GameState* gs = engine().Find<GameState>();
    return gs ? gs->moves : -1;
  }

 private:
  std::unique_ptr<Session> session_;
  PlayInput input_;
};

Options Level(int hospital, int patient, const std::string& prefs = "") {
  Options o;
  o.headless = true;
  o.hospital = hospital;
  o.patient = patient;
  o.prefsPath = prefs;
  return o;
}

Vec2 Centre(const SceneObject& o) {
  const Vec3 w = o.worldPosition();
  return {w.x, w.y};
}

/// Marks every topic but the listed ones as shown, in the session's store.
void AllSeenBut(Engine& engine, std::initializer_list<GuideTopic> still) {
  for (GuideTopic t : kGuideTopics) {
    bool keep = false;
    for (GuideTopic s : still) keep = keep || s == t;
    engine.prefs().SetInt(GuideKey(t), keep ? 0 : 1);
  }
}

TEST(Guide, FirstLevelShowsTheCountersCardThenTheHandOnceAndKeepsItAcrossARestart) {
  test::TempDir dir("wm-guide");
  const std::string store = dir.File("progress.db");
  {
    GuideRun run(Level(0, 0, store));
    ASSERT_TRUE(run.StartPlaying());
    // The first patient has one sickness, no marked cells, and single-colour pills only.
    EXPECT_EQ(run.CardsUntilQuiet(), std::vector<std::string>{"GUIDE_COUNTERS"});
    ASSERT_TRUE(run.RunUntil([&] { return run.hand().Showing().has_value(); }));
    // Leaving the level without a swap keeps the hand for next time.
  }
  {
    GuideRun run(Level(0, 0, store));
    ASSERT_TRUE(run.StartPlaying());
    EXPECT_EQ(run.NextCard(), "none");
    ASSERT_TRUE(run.RunUntil([&] { return run.hand().Showing().has_value(); }));
    const GuideSwap swap = *run.hand().Showing();
    const int before = run.Moves();
    run.Swipe(Centre(swap.from->object()), Centre(swap.to->object()));
    run.Run(3);
    EXPECT_EQ(run.Moves(), before - 1);
    run.Run(60);
    EXPECT_FALSE(run.hand().Showing().has_value());
  }
  // Read back from the file itself: everything the first level showed is kept.
  auto disk = OpenSqliteStore(store);
  EXPECT_EQ(disk->GetInt("GUIDE_COUNTERS", 0), 1);
  EXPECT_EQ(disk->GetInt("GUIDE_SWAP", 0), 1);
  EXPECT_FALSE(disk->HasKey("GUIDE_BOMBS"));
  disk.reset();
  {
    GuideRun run(Level(0, 0, store));
    ASSERT_TRUE(run.StartPlaying());
    EXPECT_EQ(run.NextCard(), "none");
    run.Run(60 * 5);
    EXPECT_FALSE(run.hand().Showing().has_value());
  }
}

TEST(Guide, HandSlidesFromOnePillToANeighbourItCanReallySwapWith) {
  GuideRun run(Level(0, 0));
  ASSERT_TRUE(run.StartPlaying());
  run.CardsUntilQuiet();
  ASSERT_TRUE(run.RunUntil([&] { return run.hand().Showing().has_value(); }));
  const GuideSwap swap = *run.hand().Showing();
  ASSERT_NE(swap.from, nullptr);
  ASSERT_NE(swap.to, nullptr);
  const int steps = std::abs(swap.from->col - swap.to->col) + std::abs(swap.from->row - swap.to->row);
  EXPECT_EQ(steps, 1) << "not neighbours";

  // Over one cycle the fingertip rests on the first pill and ends on the second.
  const Vec2 a = Centre(swap.from->object()), b = Centre(swap.to->object());
  float nearA = 1e9f, nearB = 1e9f;
  for (int f = 0; f < 150; ++f) {
    const Vec3 tip = run.hand().Fingertip();
    nearA = std::min(nearA, std::hypot(tip.x - a.x, tip.y - a.y));
    nearB = std::min(nearB, std::hypot(tip.x - b.x, tip.y - b.y));
    run.Run(1);
  }
  EXPECT_LT(nearA, 2.0f);
  EXPECT_LT(nearB, 2.0f);

  // The swap it shows is one the board takes: a move is spent and pills go.
  const int before = run.Moves();
  run.Swipe(a, b);
  run.Run(3);
  EXPECT_EQ(run.Moves(), before - 1);
  EXPECT_GT(run.session().channels().moveMade.raiseCount(), 0);
  EXPECT_EQ(run.session().channels().badMoveMade.raiseCount(), 0);
}

struct TopicCase {
  const char* name;
  int hospital, patient;
  std::vector<std::string> cards;  // in the order they come, counters and hand already seen
};

TEST(Guide, EachCardComesOnTheFirstLevelThatShowsItsTopic) {
  const TopicCase cases[] = {
      // One sickness, no marked cells, single-colour pills: nothing new.
      {"first patient", 0, 0, {}},
      // The first patient with two sicknesses: a bomb cell and two frozen cells.
      {"first with two sicknesses", 0, 10, {"GUIDE_BOTTOM_ROW", "GUIDE_BOMBS", "GUIDE_FROZEN"}},
      // The first whose first board holds two-colour pills.
      {"first with two-colour pills", 0, 28, {"GUIDE_BOTTOM_ROW", "GUIDE_BOMBS", "GUIDE_FROZEN", "GUIDE_TWO_COLOUR"}},
  };
  for (const TopicCase& c : cases) {
    SCOPED_TRACE(c.name);
    GuideRun run(Level(c.hospital, c.patient));
    AllSeenBut(run.engine(), {GuideTopic::bottomRow, GuideTopic::bombs, GuideTopic::frozen, GuideTopic::twoColour});
    ASSERT_TRUE(run.StartPlaying());
    EXPECT_EQ(run.CardsUntilQuiet(), c.cards);
    // Shown ones are kept; the others wait for a level that has them.
    for (const char* key : {"GUIDE_BOTTOM_ROW", "GUIDE_BOMBS", "GUIDE_FROZEN", "GUIDE_TWO_COLOUR"}) {
      const bool shown = std::find(c.cards.begin(), c.cards.end(), key) != c.cards.end();
      EXPECT_EQ(run.engine().prefs().GetInt(key, 0), shown ? 1 : 0) << key;
    }
  }
}

TEST(Guide, ABombFallingInLaterBringsItsCardAtTheNextRest) {
  // The first patient starts without a bomb; pills dropping in are bombs now
  // and then. Played by the built-in player until one rests on the board.
  Options o = Level(0, 0);
  o.autoplay = true;
  o.seed = 1;
  GuideRun run(o);
  AllSeenBut(run.engine(), {GuideTopic::bombs});
  auto bombOnBoard = [&] {
    for (TileCellController* cell : run.engine().FindAll<TileCellController>())
      if (const TileController* t = cell->GetTile(); t && t->IsBomb()) return true;
    return false;
  };
  // The built-in player presses Play itself.
  ASSERT_TRUE(run.RunUntil([&] { return run.PlayState() == "Playing"; }));
  EXPECT_FALSE(bombOnBoard());
  EXPECT_EQ(run.NextCard(30), "none");
  bool restedWithBomb = false, cardShown = false;
  for (int f = 0; f < 60 * 120 && !cardShown && !run.session().done(); ++f) {
    const bool quiet = run.cards().QuietMoment() && bombOnBoard();
    run.Run(1);
    cardShown = run.OpenCard() == "GUIDE_BOMBS";
    if (cardShown) {
      EXPECT_TRUE(bombOnBoard()) << "the card came without a bomb in view";
    }
    if (quiet && !cardShown) ADD_FAILURE() << "a bomb rested on the board and no card came";
    restedWithBomb = restedWithBomb || quiet;
  }
  ASSERT_TRUE(cardShown || restedWithBomb) << "no bomb fell in this level: pick another seed";
  EXPECT_TRUE(cardShown);
}

TEST(Guide, TheMenusGuideButtonShowsEverythingAgain) {
  test::TempDir dir("wm-guide");
  const std::string store = dir.File("progress.db");
  {
    Options o;
    o.headless = true;
    o.prefsPath = store;
    GuideRun run(o);
    AllSeenBut(run.engine(), {});
    ASSERT_TRUE(run.RunUntil([&] { return LevelPlayer::FindVisibleButton(run.engine(), "GuideButton") != nullptr; }));
    ASSERT_TRUE(LevelPlayer::ClickButton(run.engine(), "GuideButton"));
    run.Run(2);
    for (GuideTopic t : kGuideTopics) EXPECT_EQ(run.engine().prefs().GetInt(GuideKey(t), 1), 0) << GuideKey(t);
    ASSERT_FALSE(run.engine().notices().history().empty());
    // "How to play" beside it is still the link to the web.
    EXPECT_NE(LevelPlayer::FindVisibleButton(run.engine(), "HelpButton"), nullptr);
  }
  GuideRun run(Level(0, 0, store));
  ASSERT_TRUE(run.StartPlaying());
  EXPECT_EQ(run.CardsUntilQuiet(), std::vector<std::string>{"GUIDE_COUNTERS"});
  EXPECT_TRUE(run.RunUntil([&] { return run.hand().Showing().has_value(); }));
}

struct DismissCase {
  const char* name;
  std::function<void(GuideRun&)> act;
};

TEST(Guide, ACardClosesWithATapOrAKeyAndKeepsTheBoardOutOfPlayMeanwhile) {
  const DismissCase cases[] = {
      {"its button", [](GuideRun& r) { ASSERT_TRUE(LevelPlayer::ClickButton(r.engine(), "GuideGotIt")); }},
      {"a tap on the dim over the board", [](GuideRun& r) { r.Tap({0, -560}); }},
      {"a tap on the card", [](GuideRun& r) { r.Tap({-200, 100}); }},
      {"Select", [](GuideRun& r) { r.input().Action(KeyAction::Select); }},
      {"an arrow", [](GuideRun& r) { r.input().Action(KeyAction::Down); }},
      {"Back", [](GuideRun& r) { r.input().Back(); }},
      // A swipe across two pills lands on the card: a tap that closes it, no swap.
      {"a swipe over the board", [](GuideRun& r) { r.Swipe({-250, -500}, {-150, -500}); }},
  };
  for (const DismissCase& c : cases) {
    SCOPED_TRACE(c.name);
    GuideRun run(Level(0, 0));
    ASSERT_TRUE(run.StartPlaying());
    ASSERT_TRUE(run.RunUntil([&] { return run.cards().CardOpen(); }));
    // Just up: a tap meant for the board does not wave it away unread.
    run.Tap({0, -150});
    run.Run(2);
    EXPECT_TRUE(run.cards().CardOpen());
    run.Run(30);
    ASSERT_TRUE(run.cards().CardOpen());
    // The board is out of play under the card: neither a swipe nor the board's keys move a pill.
    EXPECT_FALSE(run.input().BoardHasKeys());
    const int moves = run.Moves();
    c.act(run);
    run.Run(3);
    EXPECT_FALSE(run.cards().CardOpen());
    EXPECT_EQ(run.PlayState(), "Playing") << "the key went past the card";
    EXPECT_EQ(run.Moves(), moves);
    EXPECT_EQ(run.session().channels().moveMade.raiseCount(), 0);
    EXPECT_TRUE(run.input().BoardHasKeys());
  }
}

TEST(Guide, NoCardComesUpUnderAFingerThatIsDown) {
  // Two cards due one after the other; the finger goes down during the
  // first and the first is closed with Back: the second waits for the finger
  // to lift, so a card never opens under a gesture in progress.
  GuideRun run(Level(0, 10));
  AllSeenBut(run.engine(), {GuideTopic::bottomRow, GuideTopic::bombs});
  ASSERT_TRUE(run.StartPlaying());
  ASSERT_EQ(run.NextCard(), "GUIDE_BOTTOM_ROW");
  run.engine().pointer().Move({-250, -500});
  run.engine().pointer().Press({-250, -500});
  run.Run(2);
  ASSERT_TRUE(run.engine().pointer().pressed());
  run.input().Back();
  run.Run(60);
  EXPECT_EQ(run.OpenCard(), "none") << "a card came up under the finger";
  run.engine().pointer().Release({-250, -500});
  EXPECT_EQ(run.NextCard(30), "GUIDE_BOMBS");
}

// A card that falls due while the banner of a cured sickness is up (the
// banner sits over the top of the board, where a card's panel comes) comes
// as it would without the banner, so play goes the same; the banner waits
// unseen under it and shows once it closes. Neither ever covers the other.
TEST(Guide, TheBannerOfACureWaitsForAGuideCardAndNeitherCoversTheOther) {
  Options o = Level(0, 10);  // two sicknesses
  o.autoplay = true;
  o.seed = 1;
  GuideRun run(o);
  AllSeenBut(run.engine(), {});
  ASSERT_TRUE(run.RunUntil([&] { return run.PlayState() == "Playing"; }));
  SicknessProgress* progress = run.engine().Find<SicknessProgress>();
  ASSERT_NE(progress, nullptr);
  Animator& banner = *progress->banner;
  auto bannerUp = [&] { return EffectiveAlpha(banner.object()) > 0; };
  auto cardUp = [&] {
    for (const GuideCards::Card& c : run.cards().cards)
      if (c.root->activeInHierarchy() && c.root->Get<FadeGroup>()->alpha > 0) return true;
    return false;
  };
  ASSERT_TRUE(run.RunUntil([&] { return banner.IsInState("Cured"); }, 60 * 120)) << "the first sickness was not cured";
  // The counters card falls due now: the counters are in view all along.
  run.engine().prefs().SetInt(GuideKey(GuideTopic::counters), 0);
  bool cardCame = false, cameOverBanner = false, cardClosed = false, bannerAfter = false;
  for (int f = 0; f < 60 * 30 && !bannerAfter; ++f) {
    const bool bannerShowing = progress->BannerShowing();
    run.Run(1);
    const bool open = run.cards().CardOpen();
    if (bannerUp() && cardUp()) {  // as drawn: a card opens from transparent
      ADD_FAILURE() << "the card and the banner show together, frame " << f;
      break;
    }
    if (open && !cardCame) cameOverBanner = bannerShowing;
    cardCame = cardCame || open;
    cardClosed = cardClosed || (cardCame && !open);
    bannerAfter = cardClosed && bannerUp();
  }
  ASSERT_TRUE(cardCame) << "the card never came";
  EXPECT_TRUE(cameOverBanner) << "the card came after the banner: this level does not show the case";
  EXPECT_TRUE(bannerAfter) << "the banner did not come back after the card";
  // The rest of the level: never the two together.
  for (int f = 0; f < 60 * 60 && !run.session().done(); ++f) {
    run.Run(1);
    if (bannerUp() && cardUp()) {
      ADD_FAILURE() << "the card and the banner show together later on";
      break;
    }
  }
}

TEST(Guide, RecordingsCarryTheGuideAndOldOnesReplayWithout) {
  test::TempDir dir("wm-guide");
  Options o = Level(0, 0);
  o.autoplay = true;
  o.seed = 5;
  o.record = dir.File("run.wmr");
  std::string live;
  {
    GuideRun run(o);
    bool sawCard = false;
    for (int f = 0; f < 60 * 60 * 10 && !run.session().done(); ++f) {
      run.Run(1);
      sawCard = sawCard || run.cards().CardOpen();
    }
    EXPECT_TRUE(sawCard) << "the built-in player on a fresh store meets the counters card";
    live = run.session().ReportJson();
  }
  const Replay header = LoadReplayFile(o.record);
  for (GuideTopic t : kGuideTopics) {
    const auto it = std::find_if(header.prefs.begin(), header.prefs.end(),
                                 [&](const auto& kv) { return kv.first == GuideKey(t); });
    ASSERT_NE(it, header.prefs.end()) << GuideKey(t) << " missing from the header";
    EXPECT_EQ(it->second, 0);
  }
  Options r;
  r.replay = o.record;
  {
    GuideRun replay(r);
    bool sawCard = false;
    while (!replay.session().done()) {
      replay.Run(1);
      sawCard = sawCard || (replay.engine().Find<GuideCards>() && replay.cards().CardOpen());
    }
    EXPECT_TRUE(sawCard);
    EXPECT_EQ(replay.session().ReportJson(), live);
  }
  // A header from before the guide: nothing of it shows.
  Replay old = header;
  old.prefs.clear();
  const auto prefs = ReplayPreferences(old);
  for (GuideTopic t : kGuideTopics) EXPECT_TRUE(GuideSeen(*prefs, t)) << GuideKey(t);
}

}  // namespace
}  // namespace wm
