// A level's rules on the real play scene: target counters and the cure of
// each sickness, moves and score, the win-or-loss decision, the won dialog's
// stars and the play screen's guarded states.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/lib/auto_player.h"
#include "board/build_board.h"
#include "board/swap_tiles.h"
#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "characters/character_controller.h"
#include "characters/eyes_controller.h"
#include "content/content.h"
#include "events/channels.h"
#include "menus/scene_controller.h"
#include "platform/animator.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/pointer_input.h"
#include "platform/preferences.h"
#include "platform/ui.h"
#include "rules/move_controller.h"
#include "rules/play_controller.h"
#include "rules/score_controller.h"
#include "rules/target_controller.h"
#include "rules/targets_controller.h"
#include "rules/win_lose.h"
#include "rules/won_dialog_controller.h"
#include "scenes/scene_context.h"
#include "scenes/scenes.h"
#include "state/game_state.h"
#include "tests/support/test_content.h"

namespace wm {
namespace {

using test::kAnn;
using test::kBob;
using test::kCat;
using test::kDan;
using test::kEve;

constexpr float kDt = 1.0f / 60.0f;  // seconds per frame

// The play scene as the game builds it, for one patient of the test hospital.
class PlayWorld {
 public:
  explicit PlayWorld(int patient, std::function<void(Content&)> editContent = {}) : content(test::MakeTestContent()) {
    if (editContent) editContent(*content);
    engine.SetPrefs(std::make_unique<MemoryPreferences>());
    content->BindStore(engine.prefs());
    context.content = content.get();
    context.channels = &channels;
    context.startPatient = patient;
    SetSceneContext(&context);
    SceneController::lastScene.clear();
    SceneController::currentScene.clear();
    RegisterScenes(engine);
    engine.LoadScene(kPlayScene);
  }
  ~PlayWorld() {
    if (&GetSceneContext() == &context) SetSceneContext(nullptr);
    SceneController::lastScene.clear();
    SceneController::currentScene.clear();
  }

  // Members in destruction order: the engine goes first.
  std::unique_ptr<Content> content;
  Channels channels;
  SceneContext context;
  Engine engine;

  void Step(int frames = 1, float dt = kDt) {
    for (int i = 0; i < frames; ++i) engine.Step(dt);
  }
  // Past the objective dialog's intro, so the screen takes requests.
  void Start() {
    Step(40);
    play().Play();
    Step(40);
    ASSERT_EQ(screen().CurrentStateName(), "Playing");
  }
  bool BoardReady() const {
    for (TileController* t : engine.FindAll<TileController>())
      if (!t->ReadyForMatching()) return false;
    return true;
  }

  GameState& state() const { return *engine.Find<GameState>(); }
  TargetsController& targets() const { return *engine.Find<TargetsController>(); }
  TargetController& counter(int i) const { return *targets().targetControllers[static_cast<size_t>(i)]; }
  WinLose& winLose() const { return *engine.Find<WinLose>(); }
  MoveController& moves() const { return *engine.Find<MoveController>(); }
  ScoreController& score() const { return *engine.Find<ScoreController>(); }
  PlayController& play() const { return *engine.Find<PlayController>(); }
  WonDialogController& wonDialog() const { return *play().wonDialog; }
  Animator& screen() const { return *play().object().Get<Animator>(); }
  TileCellController& cell(int col, int row) const { return *engine.Find<BuildBoard>()->CellAt(col, row); }
  const Hospital& hospital() const { return *state().currentHospital; }
  const Tile* Kind(const char* name) const { return test::Kind(*content, name); }
  int storedStars() const { return hospital().GetPatientStars(state().CurrentPatient()); }

  // Leaves `count` on the first counter and none on the others.
  void CountersAt(int first) {
    for (int i = 0; i < 3; ++i) counter(i).currentCount = i == 0 ? first : 0;
  }
  // The tile at the bottom of column 0, as the first counter's kind, plays
  // its matched animation; at its end the tile flies to that counter (still
  // in the matched state, so not ready) and the column refills above it.
  TileController& SendTileToFirstCounter() {
    TileController& tile = *cell(0, 7).GetTile();
    tile.SetTile(counter(0).targetTile);
    tile.Matched();
    SceneObject& image = counter(0).targetImage->object();
    for (int i = 0; i < 60 && tile.object().parent() != &image; ++i) Step();
    EXPECT_EQ(tile.object().parent(), &image);
    return tile;
  }
};

// --- targets ----------------------------------------------------------------

TEST(Targets, CountersTakeTheirTileByPositionFromTheLeft) {
  PlayWorld w(kCat);
  // Placed before their first frame, where each works out its place once.
  const float xs[3] = {100, -50, 20};
  auto counters = w.engine.FindAll<TargetController>();
  ASSERT_EQ(counters.size(), 3u);
  for (int i = 0; i < 3; ++i) counters[static_cast<size_t>(i)]->object().localPosition.x = xs[i];
  w.Step();
  const Sickness& flu = *w.state().CurrentPatient()->sicknesses[0];
  EXPECT_EQ(counters[1]->targetTile, flu.tiles[0]);  // x = -50
  EXPECT_EQ(counters[2]->targetTile, flu.tiles[1]);  // x = 20
  EXPECT_EQ(counters[0]->targetTile, flu.tiles[2]);  // x = 100
  EXPECT_EQ(counters[1]->targetImage->sprite, flu.tiles[0]->tileSprite);
  EXPECT_EQ(counters[0]->targetText->text, "x12");
}

TEST(Targets, ACounterTakesNoMoreThanItStillNeeds) {
  PlayWorld w(kAnn);
  w.Step();
  TargetController& c = w.counter(0);
  TileController& tile = *w.cell(3, 3).GetTile();
  tile.SetTile(c.targetTile);
  struct Case {
    int count, inFlight;
    bool takes;
  };
  // `arrived`: tiles that reached the counter in this frame, already counted
  // and only waiting for the end of the frame to be removed.
  struct ArrivedCase {
    int count, inFlight, arrived;
    bool takes;
  };
  const ArrivedCase cases[] = {{12, 0, 0, true}, {2, 1, 0, true}, {2, 2, 0, false}, {1, 1, 0, false},
                               {0, 0, 0, false}, {1, 0, 1, true},  {2, 1, 1, true},  {1, 1, 1, false}};
  for (const ArrivedCase& k : cases) {
    c.currentCount = k.count;
    SceneObject& image = c.targetImage->object();
    while (image.childCount() > 0) w.engine.DestroyImmediate(*image.child(0));
    for (int i = 0; i < k.inFlight; ++i) w.engine.CreateObject("inFlight", &image);
    for (int i = 0; i < k.arrived; ++i) w.engine.Destroy(w.engine.CreateObject("arrived", &image));
    EXPECT_EQ(c.Matches(&tile), k.takes)
        << "count " << k.count << ", in flight " << k.inFlight << ", arrived " << k.arrived;
  }
}

// Two wanted pills, the second matched a little after the first, for every
// delay around the one at which the first reaches the counter in the frame
// the second's matched animation ends: both count, none vanishes.
TEST(Targets, APillThatArrivesInTheFrameAnotherIsOfferedLeavesRoomForIt) {
  const auto flightAndAnimation = [] {
    PlayWorld w(kAnn);
    w.Step();
    TargetController& counter = w.counter(0);
    TileController& first = *w.cell(0, 7).GetTile();
    first.SetTile(counter.targetTile);
    first.Matched();
    const int count = counter.currentCount;
    int arrival = 0, leaves = 0;
    for (int f = 1; f < 300 && !arrival; ++f) {
      w.Step();
      if (!leaves && counter.targetImage->object().childCount() > 0) leaves = f;
      if (counter.currentCount < count) arrival = f;
    }
    return std::pair<int, int>{arrival, leaves};
  }();
  const int offset = flightAndAnimation.first - flightAndAnimation.second;
  ASSERT_GT(offset, 0);
  for (int delay = offset - 2; delay <= offset + 2; ++delay) {
    SCOPED_TRACE("second pill matched " + std::to_string(delay) + " frames after the first");
    PlayWorld w(kAnn);
    w.Step();
    w.CountersAt(2);
    TileController& first = *w.cell(0, 7).GetTile();
    TileController& second = *w.cell(5, 7).GetTile();
    for (TileController* t : {&first, &second}) t->SetTile(w.counter(0).targetTile);
    const int vanishedBefore = w.channels.nonScoreMatchMade.raiseCount();
    first.Matched();
    w.Step(delay);
    second.Matched();
    w.Step(120);  // both on their way and home, or the second vanished
    EXPECT_EQ(w.counter(0).currentCount, 0);
    EXPECT_EQ(w.channels.nonScoreMatchMade.raiseCount(), vanishedBefore);
  }
}

TEST(Targets, ACounterGoesByThePictureNotTheKind) {
  // A second kind with the red pill's picture but another colour.
  PlayWorld w(kAnn, [](Content& c) {
    Tile lookalike = *c.FindTile("R");
    lookalike.name = "R2";
    lookalike.colours = {c.FindColour("blue")};
    c.tiles.push_back(lookalike);
  });
  w.Step();
  TargetController& wantsRed = w.counter(0);
  ASSERT_EQ(wantsRed.targetTile, w.Kind("R"));
  TileController& tile = *w.cell(2, 2).GetTile();
  for (const char* kind : {"R", "R2"}) {
    tile.SetTile(w.Kind(kind));
    EXPECT_TRUE(wantsRed.Matches(&tile)) << kind;
  }
  tile.SetTile(w.Kind("X"));  // red too, but another picture
  EXPECT_FALSE(wantsRed.Matches(&tile));
}

TEST(Targets, TheLastSicknessCuredStartsTheCheckWithoutTheCuredAnimation) {
  // The eye colour shows whether the figure was told about the cure.
  PlayWorld w(kAnn, [](Content& c) { c.sicknesses[0].eyeColour = c.FindColour("green"); });
  w.Step();
  Image& eyes = *w.targets().characters.at(0)->eyes->object().Get<Image>();
  ASSERT_NE(eyes.color, Color::White());
  for (int i = 0; i < 3; ++i) w.counter(i).currentCount = 1;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(w.winLose().CheckPending()) << "not before the last counter";
    w.counter(i).Scored();
  }
  EXPECT_EQ(w.counter(2).targetText->text, "x0");
  EXPECT_TRUE(w.winLose().CheckPending());
  EXPECT_EQ(eyes.color, Color::White());
  EXPECT_FALSE(w.targets().animator->IsTriggerSet("Cured"));
  EXPECT_EQ(w.state().currentSickness, 0);
}

TEST(Targets, EachSicknessButTheLastPlaysTheCuredAnimationAndMovesOn) {
  PlayWorld w(kCat);
  w.Step();
  const Patient& cat = *w.state().CurrentPatient();
  for (int sickness = 0; sickness < 3; ++sickness) {
    ASSERT_EQ(w.state().currentSickness, sickness);
    for (int i = 0; i < 3; ++i) w.counter(i).currentCount = 1;
    w.counter(0).Scored();
    w.counter(1).Scored();
    // One counter done while another still counts: it takes no more of its kind.
    TileController& tile = *w.cell(1, 1).GetTile();
    tile.SetTile(w.counter(0).targetTile);
    EXPECT_FALSE(w.counter(0).Matches(&tile));
    w.counter(2).Scored();
    if (sickness < 2) {
      EXPECT_FALSE(w.winLose().CheckPending());
      w.Step();
      EXPECT_EQ(w.targets().animator->CurrentStateName(), "Cured");
      w.Step(90);  // the whole cured animation
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.counter(i).currentCount, 12);
        EXPECT_EQ(w.counter(i).targetTile, cat.sicknesses[static_cast<size_t>(sickness + 1)]->tiles[static_cast<size_t>(i)]);
        EXPECT_EQ(w.counter(i).targetText->text, "x12");
      }
    } else {
      EXPECT_TRUE(w.winLose().CheckPending());
    }
  }
  EXPECT_EQ(w.targets().animator->EnterCount("Cured"), 2);
  EXPECT_EQ(w.state().currentSickness, 2);
}

// --- moves and score ----------------------------------------------------------

TEST(MovesAndScore, MovesFollowTheNumberOfSicknesses) {
  const struct {
    int patient, moves;
  } cases[] = {{kAnn, 14}, {kBob, 20}, {kCat, 26}, {kDan, 56}};
  for (const auto& k : cases) {
    PlayWorld w(k.patient);
    w.Step();
    EXPECT_EQ(w.state().moves, k.moves);
    EXPECT_EQ(w.moves().text->text, std::to_string(k.moves));
    EXPECT_EQ(w.state().score, 0);
    EXPECT_EQ(w.score().score->text, "0");
  }
}

TEST(MovesAndScore, TheLastMoveAsksForADecisionAndFurtherMovesAreIgnored) {
  PlayWorld w(kAnn);
  w.Start();
  w.state().moves = 1;
  Animator& label = *w.moves().animator;
  w.channels.moveMade.Raise(nullptr);
  EXPECT_EQ(w.state().moves, 0);
  EXPECT_EQ(w.moves().text->text, "0");
  EXPECT_TRUE(label.IsTriggerSet("Moved"));
  EXPECT_TRUE(w.winLose().CheckPending());
  w.Step(5);
  EXPECT_EQ(w.screen().CurrentStateName(), "Lost");
  EXPECT_FALSE(w.winLose().CheckPending());

  label.ResetTrigger("Moved");
  w.channels.moveMade.Raise(nullptr);
  EXPECT_EQ(w.state().moves, 0);
  EXPECT_FALSE(label.IsTriggerSet("Moved"));
  EXPECT_FALSE(w.winLose().CheckPending());
}

TEST(MovesAndScore, EveryTilePaysWhenItsJourneyEnds) {
  PlayWorld w(kAnn);
  w.Step();
  Animator& label = *w.score().animator;
  const int before = label.EnterCount("Scored");
  // A match of three: two tiles reach counters, one vanishes.
  w.channels.scoreMatchMade.Raise(nullptr);
  EXPECT_EQ(w.state().score, 20);
  w.channels.scoreMatchMade.Raise(nullptr);
  EXPECT_EQ(w.state().score, 40);
  w.channels.nonScoreMatchMade.Raise(nullptr);
  EXPECT_EQ(w.state().score, 50);
  EXPECT_EQ(label.EnterCount("Scored"), before + 3);
  w.Step(30);
  EXPECT_EQ(w.score().score->text, "50");
}

// The label counts up to a new score within a fraction of a second, through
// numbers in between, never past it; the score itself is there at once.
TEST(MovesAndScore, TheScoreLabelCountsUpQuicklyToTheNewScore) {
  const struct {
    const char* name;
    int counted, vanished;  // tiles that reached a counter, and matched ones that counted for none
    int minSteps;           // different numbers shown on the way, the last included
  } cases[] = {{"a single tile", 1, 0, 2}, {"a big cascade", 25, 10, 8}, {"a tile for no counter", 0, 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayWorld w(kAnn);
    w.Step();
    ASSERT_EQ(w.score().score->text, "0");
    for (int i = 0; i < c.counted; ++i) w.channels.scoreMatchMade.Raise(nullptr);
    for (int i = 0; i < c.vanished; ++i) w.channels.nonScoreMatchMade.Raise(nullptr);
    const int points = w.state().score;
    ASSERT_EQ(points, 20 * c.counted + 10 * c.vanished) << "only the label counts";
    int last = std::stoi(w.score().score->text), steps = 0, frames = 0;
    EXPECT_LT(last, points) << "the label jumped to the new score";
    while (last != points && frames < 60) {
      w.Step();
      ++frames;
      const int shown = std::stoi(w.score().score->text);
      EXPECT_GE(shown, last) << "the label went down";
      EXPECT_LE(shown, points) << "the label went past the score";
      steps += shown != last ? 1 : 0;
      last = shown;
      EXPECT_EQ(w.state().score, points) << "only the label counts";
    }
    EXPECT_EQ(last, points);
    EXPECT_GE(steps, c.minSteps) << "it jumped rather than counted";
    EXPECT_LE(frames, 30) << "counting took more than half a second";
  }
  // A new start: the label goes back to 0 with the score, at once.
  PlayWorld w(kAnn);
  w.Step();
  for (int i = 0; i < 10; ++i) w.channels.scoreMatchMade.Raise(nullptr);
  w.Step(40);
  ASSERT_EQ(w.score().score->text, "200");
  w.state().score = 0;
  w.Step();
  EXPECT_EQ(w.score().score->text, "0");
}

TEST(MovesAndScore, GrantedMovesLetPlayGoOnUntilTheyRunOutAgain) {
  PlayWorld w(kAnn);
  w.Start();
  w.state().moves = 1;
  w.channels.moveMade.Raise(nullptr);
  w.Step(30);
  ASSERT_EQ(w.screen().CurrentStateName(), "Lost");

  // What a finished rewarded video does.
  w.state().moves = 5;
  w.moves().UpdateMoves();
  EXPECT_EQ(w.moves().text->text, "5");
  w.Step(30);
  EXPECT_EQ(w.screen().CurrentStateName(), "Playing") << "the lost dialog gives way once moves are back";

  for (int i = 0; i < 5; ++i) w.channels.moveMade.Raise(nullptr);
  EXPECT_TRUE(w.winLose().CheckPending());
  w.Step(5);
  EXPECT_EQ(w.screen().CurrentStateName(), "Lost");
  EXPECT_EQ(w.screen().EnterCount("Lost"), 2);
}

// --- win and loss -----------------------------------------------------------

TEST(WinLose, OutOfMovesWithACounterLeftIsALoss) {
  PlayWorld w(kAnn);
  w.Start();
  w.CountersAt(3);
  w.state().moves = 0;
  w.winLose().CheckForWinOrLoss();
  w.winLose().CheckForWinOrLoss();  // a second request refreshes, it does not decide twice
  w.Step(5);
  EXPECT_EQ(w.screen().CurrentStateName(), "Lost");
  EXPECT_EQ(w.screen().EnterCount("Lost"), 1);
  EXPECT_EQ(w.storedStars(), 0);
}

TEST(WinLose, MovesLeftAndNothingCuredDecidesNothing) {
  PlayWorld w(kAnn);
  w.Start();
  w.state().moves = 4;
  w.winLose().CheckForWinOrLoss();
  w.Step(5);
  EXPECT_FALSE(w.winLose().CheckPending());
  EXPECT_EQ(w.screen().CurrentStateName(), "Playing");
}

TEST(WinLose, TheLastMoveWinsOnceTheLastTileHasArrived) {
  PlayWorld w(kAnn);
  w.Start();
  w.CountersAt(1);
  w.state().moves = 1;
  TileController& flying = w.SendTileToFirstCounter();
  w.channels.moveMade.Raise(nullptr);
  ASSERT_TRUE(w.winLose().CheckPending());
  w.Step();
  EXPECT_FALSE(flying.destroyed) << "the tile is still on its way";
  EXPECT_TRUE(w.winLose().CheckPending());
  EXPECT_EQ(w.screen().CurrentStateName(), "Playing");

  for (int i = 0; i < 120 && w.screen().CurrentStateName() != "Won"; ++i) w.Step();
  EXPECT_EQ(w.screen().CurrentStateName(), "Won");
  EXPECT_EQ(w.counter(0).currentCount, 0);
  EXPECT_GE(w.storedStars(), 1);
}

// The win is decided late in a frame and the dialog's dim comes with the
// screen's next state, a frame or two later: a swap made in between must not
// be played, or the header would show a score and moves that the stored
// result and the won dialog do not.
TEST(WinLose, NoSwapIsPlayedOnceTheLevelIsWon) {
  PlayWorld w(kAnn);
  w.Start();
  w.CountersAt(1);
  w.state().moves = 5;
  w.SendTileToFirstCounter();
  w.channels.moveMade.Raise(nullptr);
  for (int i = 0; i < 120 && w.storedStars() == 0; ++i) w.Step();
  ASSERT_GE(w.storedStars(), 1) << "the level is won";
  ASSERT_EQ(w.screen().CurrentStateName(), "Playing") << "the screen has yet to show the win";

  TileCellController* from = nullptr;
  TileCellController* to = nullptr;
  AutoPlayer player;
  ASSERT_TRUE(player.ChooseSwap(w.engine, from, to)) << "the fixture needs a possible swap on the won board";
  const int moves = w.state().moves, score = w.state().score;
  SwapTiles& swap = *w.engine.Find<SwapTiles>();
  swap.TileCellDown(&from->object());
  swap.TileCellEnter(&to->object());
  swap.TileCellUp(&to->object());
  for (int i = 0; i < 120 && w.screen().CurrentStateName() != "Won"; ++i) w.Step();
  w.Step(60);
  EXPECT_EQ(w.screen().CurrentStateName(), "Won");
  EXPECT_EQ(w.state().moves, moves);
  EXPECT_EQ(w.state().score, score);
}

// The move that spends the last move also cures a sickness that is not the
// last: the counters read 0 until the cured animation brings the next
// sickness's counters. That is no win; with no moves left it is a loss.
TEST(WinLose, CuringASicknessThatIsNotTheLastWithTheLastMoveIsALoss) {
  PlayWorld w(kBob);
  w.Start();
  w.CountersAt(1);
  w.state().moves = 1;
  w.SendTileToFirstCounter();
  w.channels.moveMade.Raise(nullptr);

  bool sawStillBoardWithEmptyCounters = false;
  for (int i = 0; i < 180 && w.screen().CurrentStateName() == "Playing"; ++i) {
    w.Step();
    if (w.BoardReady() && w.targets().AllCured()) {
      sawStillBoardWithEmptyCounters = true;
      EXPECT_TRUE(w.winLose().CheckPending()) << "the check waits for the next sickness";
    }
  }
  EXPECT_TRUE(sawStillBoardWithEmptyCounters) << "the fixture must reach the window it is about";
  EXPECT_EQ(w.screen().CurrentStateName(), "Lost");
  EXPECT_EQ(w.state().currentSickness, 1);
  EXPECT_EQ(w.counter(0).currentCount, 12);
  EXPECT_EQ(w.screen().EnterCount("Won"), 0);
  EXPECT_EQ(w.storedStars(), 0);
}

// The options opened during the last move's cascade and closed again before
// the board rests: the decision then comes while the screen's playing state
// has not yet played through, and the guard drops it. It must come back
// until the screen shows the outcome. `resume` is the frame of the press.
TEST(WinLose, TheOutcomeShowsAfterTheOptionsWereOpenedAndClosedDuringTheLastCascade) {
  const struct {
    int countLeft;  // on the first counter, with the one pill in flight
    const char* outcome;
  } outcomes[] = {{1, "Won"}, {2, "Lost"}};
  for (const auto& k : outcomes) {
    bool decidedInTheGuard = false;
    for (int resume = 2; resume <= 40; resume += 2) {
      SCOPED_TRACE(std::string(k.outcome) + ", resumed at frame " + std::to_string(resume));
      PlayWorld w(kAnn);
      w.Start();
      w.CountersAt(k.countLeft);
      w.state().moves = 1;
      w.SendTileToFirstCounter();
      w.channels.moveMade.Raise(nullptr);
      w.play().Options();
      for (int f = 1; f <= 240 && w.screen().CurrentStateName() != k.outcome; ++f) {
        if (f == resume) w.play().Play();
        const bool pending = w.winLose().CheckPending();
        w.Step();
        if (pending && !w.winLose().CheckPending() && w.play().AnimationActive()) decidedInTheGuard = true;
      }
      EXPECT_EQ(w.screen().CurrentStateName(), k.outcome);
      EXPECT_EQ(w.screen().EnterCount(k.outcome), 1);
    }
    EXPECT_TRUE(decidedInTheGuard) << k.outcome << ": the fixture must reach the window it is about";
  }
}

// Once the level is decided, a press on Resume or Options in the same frame
// must not take the outcome's place.
TEST(WinLose, AResumePressedAsTheLevelIsDecidedDoesNotHideTheOutcome) {
  PlayWorld w(kAnn);
  w.Start();
  w.CountersAt(2);
  w.state().moves = 0;
  w.play().Options();
  w.Step(40);
  ASSERT_EQ(w.screen().CurrentStateName(), "Options");
  w.winLose().CheckForWinOrLoss();
  w.Step();  // decided late in this frame: "Loss" is set
  w.play().Play();
  w.play().Options();
  w.Step(30);
  EXPECT_EQ(w.screen().CurrentStateName(), "Lost");
}

// --- won dialog -------------------------------------------------------------

TEST(WonDialog, StarsFollowMovesLeftAndScore) {
  const struct {
    int patient, moves, score;
    int stars;
    bool movesMet, scoreMet;
    const char* threshold;
  } cases[] = {
      {kAnn, 3, 720, 3, true, true, "Scored at least 720"},
      {kAnn, 2, 719, 1, false, false, "Scored at least 720"},
      {kAnn, 2, 5000, 2, false, true, "Scored at least 720"},
      {kAnn, 9, 100, 2, true, false, "Scored at least 720"},
      {kCat, 3, 2160, 3, true, true, "Scored at least 2160"},
  };
  for (const auto& k : cases) {
    PlayWorld w(k.patient);
    w.Step();
    w.state().moves = k.moves;
    w.state().score = k.score;
    WonDialogController& d = w.wonDialog();
    d.UpdateState();
    EXPECT_EQ(w.storedStars(), k.stars) << k.moves << " moves, score " << k.score;
    EXPECT_EQ(d.check2->sprite == d.cross, !k.movesMet);
    EXPECT_EQ(d.check3->sprite == d.cross, !k.scoreMet);
    EXPECT_EQ(d.check1->sprite, SpriteNamed("check"));
    EXPECT_EQ(d.star1->object().activeSelf(), k.movesMet);
    EXPECT_TRUE(d.star2->object().activeSelf());
    EXPECT_EQ(d.star3->object().activeSelf(), k.scoreMet);
    EXPECT_EQ(d.text3->text, k.threshold);
  }
}

TEST(WonDialog, AWorseWinKeepsTheBetterRecord) {
  PlayWorld w(kAnn);
  w.Step();
  w.hospital().SetPatientStars(w.state().CurrentPatient(), 3);
  w.state().moves = 0;
  w.state().score = 0;
  w.wonDialog().UpdateState();
  EXPECT_EQ(w.storedStars(), 3);
}

// --- play screen --------------------------------------------------------------

// A play controller on an animator with one plain state and no transitions,
// so the guard alone decides what is set.
struct GuardedScreen {
  static const AnimatorController& Controller() {
    static const AnimatorController c = [] {
      AnimatorController a;
      a.name = "Guard";
      for (const char* t : {"Play", "Options", "Won", "Loss"}) a.parameters.push_back({t, AnimParameter::Kind::Trigger});
      AnimState s;
      s.name = "Showing";
      s.length = 1.0f;
      a.states = {s};
      return a;
    }();
    return c;
  }
  explicit GuardedScreen(PlayWorld& w) {
    SceneObject& o = w.engine.CreateObject("GuardedScreen");
    play = &o.Add<PlayController>();
    play->wonDialog = &w.wonDialog();
    animator = &o.Add<Animator>(&Controller());
  }
  std::vector<std::string> Set() const {
    std::vector<std::string> out;
    for (std::string_view t : PlayController::allTriggers)
      if (animator->IsTriggerSet(t)) out.emplace_back(t);
    return out;
  }
  PlayController* play;
  Animator* animator;
};

TEST(PlayScreen, RequestsWaitUntilTheStateHasPlayedThrough) {
  const struct {
    float normalisedTime;
    bool accepted;
  } cases[] = {{0.4f, false}, {0.7f, false}, {0.99f, false}, {1.0f, true}, {2.5f, true}};
  for (const auto& k : cases) {
    PlayWorld w(kAnn);
    w.Step();
    GuardedScreen g(w);
    g.animator->SetTrigger("Loss");  // pending from before
    w.engine.Step(k.normalisedTime);  // the state is 1 s long
    ASSERT_FLOAT_EQ(g.animator->NormalizedTime(), k.normalisedTime);
    EXPECT_EQ(g.play->AnimationActive(), !k.accepted);
    g.play->Options();
    EXPECT_EQ(g.Set(), k.accepted ? std::vector<std::string>{"Options"} : std::vector<std::string>{"Loss"})
        << "at " << k.normalisedTime;
  }
}

TEST(PlayScreen, AWinDroppedByTheGuardStillStoresTheStars) {
  PlayWorld w(kAnn);
  w.Step();
  GuardedScreen g(w);
  w.engine.Step(0.7f);
  w.state().moves = 5;
  w.state().score = 1000;
  g.play->Won();
  EXPECT_EQ(w.storedStars(), 3);
  EXPECT_TRUE(g.Set().empty());
}

TEST(PlayScreen, OnlyTheLastOfTwoRequestsStaysSet) {
  PlayWorld w(kAnn);
  w.Step();
  GuardedScreen g(w);
  w.engine.Step(1.0f);
  g.play->Options();
  g.play->Won();
  EXPECT_EQ(g.Set(), std::vector<std::string>{"Won"});
}

TEST(PlayScreen, NextPatientGoesOnInTheHospitalAndBackToTheMenusAfterTheLast) {
  const struct {
    int patient;
    const char* scene;
  } cases[] = {{kAnn, "PlayScene"}, {kDan, "PlayScene"}, {kEve, "MainScene"}};
  for (const auto& k : cases) {
    PlayWorld w(k.patient);
    w.Start();
    w.play().NextPatient();
    EXPECT_EQ(w.state().patientIdx, k.patient + 1);
    EXPECT_EQ(SceneController::lastScene, "PlayScene");
    EXPECT_EQ(SceneController::currentScene, k.scene);
  }
}

// Right after "Resume" the options dialog fades out over the board. A tap
// meant for the board that lands where one of its buttons still shows must
// not press it: the level goes on.
TEST(PlayScreen, ATapOnTheBoardWhileTheOptionsFadeOutPressesNoneOfTheirButtons) {
  for (const char* button : {"MenuButton", "RestartButton"}) {
    SCOPED_TRACE(button);
    PlayWorld w(kAnn);
    w.Start();
    w.play().Options();
    w.Step(40);
    ASSERT_EQ(w.screen().CurrentStateName(), "Options");
    SceneObject* target = nullptr;
    std::vector<Button*> buttons;
    w.play().object().GetAllInChildren<Button>(buttons);
    for (Button* b : buttons)
      if (b->object().name() == button) target = &b->object();
    ASSERT_NE(target, nullptr);
    w.play().Play();
    w.Step(2);
    ASSERT_EQ(w.screen().CurrentStateName(), "Playing");
    ASSERT_TRUE(w.play().AnimationActive()) << "still fading out";
    const Vec3 at = target->worldPosition();
    const int loads = w.engine.sceneLoadCount();
    w.engine.pointer().Move({at.x, at.y});
    w.engine.pointer().Press({at.x, at.y});
    w.engine.pointer().Release({at.x, at.y});
    w.Step(90);
    EXPECT_EQ(w.engine.sceneLoadCount(), loads);
    EXPECT_EQ(SceneController::currentScene, "") << "no scene change was asked for";
    EXPECT_EQ(w.screen().CurrentStateName(), "Playing");
  }
}

TEST(PlayScreen, RestartAfterALossPlaysTheSamePatientAfresh) {
  PlayWorld w(kBob);
  w.Start();
  w.channels.scoreMatchMade.Raise(nullptr);
  w.state().moves = 1;
  w.channels.moveMade.Raise(nullptr);
  w.Step(30);
  ASSERT_EQ(w.screen().CurrentStateName(), "Lost");

  w.play().Restart();
  const int loads = w.engine.sceneLoadCount();
  for (int i = 0; i < 120 && w.engine.sceneLoadCount() == loads; ++i) w.Step();
  ASSERT_EQ(w.engine.sceneLoadCount(), loads + 1);
  w.Step();
  EXPECT_EQ(w.state().patientIdx, kBob);
  EXPECT_EQ(w.state().moves, 20);
  EXPECT_EQ(w.state().score, 0);
  EXPECT_EQ(w.state().currentSickness, 0);
  EXPECT_EQ(w.counter(0).currentCount, 12);
  EXPECT_EQ(w.screen().CurrentStateName(), "Objective");
}

}  // namespace
}  // namespace wm
