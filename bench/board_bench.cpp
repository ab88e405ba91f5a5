// What one frame of the play scene costs in headless mode, on the real
// content and the real scene (a Session, as the executable runs it):
//
//   BM_BombCascadeFrame   the frames of one busy cascade: a swap whose match
//                         holds a bomb, with two more bombs on its lines, so
//                         the chain clears three lines, the columns refill and
//                         the refills cascade until the board is at rest again
//   BM_RestingBoardFrame  a board at rest with nothing to do (the floor)
//   BM_WholeLevelFrame    every frame of a level played by the built-in player,
//                         from the objective dialog to the won or lost screen
//
// Each iteration is one frame; setting up the next cascade or level is not
// timed. "x_realtime" is game time simulated per second of CPU: 60 frames
// of game time per second over the frame cost, so 1000 means a level plays
// a thousand times faster than real time.
//
//   build-bench/board_bench [--benchmark_min_time=2]
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "app/lib/auto_player.h"
#include "app/lib/level_player.h"
#include "app/lib/session.h"
#include "board/build_board.h"
#include "board/matching_stats.h"
#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "platform/animator.h"
#include "platform/pointer_input.h"
#include "rules/play_controller.h"

namespace wm {
namespace {

Options LevelOptions(int hospital, int patient, bool autoplay) {
  Options o;
  o.headless = true;
  o.hospital = hospital;
  o.patient = patient;
  o.autoplay = autoplay;
  return o;
}

void SetTimingCounters(benchmark::State& state) {
  // Per iteration (frame): the rate of game seconds per CPU second.
  state.counters["x_realtime"] = benchmark::Counter(kFixedStep, benchmark::Counter::kIsIterationInvariantRate);
}

/// A level past its objective dialog, with the board at rest.
std::unique_ptr<Session> OpenBoard(int hospital, int patient) {
  auto s = std::make_unique<Session>(LevelOptions(hospital, patient, false), WM_SOURCE_ASSETS);
  Engine& e = s->engine();
  bool clicked = false;
  for (int f = 0; f < 600; ++f) {
    const PlayController* pc = e.Find<PlayController>();
    const Animator* screen = pc ? pc->object().Get<Animator>() : nullptr;
    if (screen && screen->IsInState("Objective") && !clicked && screen->NormalizedTime() >= 1.0f)
      clicked = LevelPlayer::ClickButton(e, "PlayButton");
    const bool playing = screen && screen->IsInState("Playing") && screen->NormalizedTime() >= 1.0f;
    if (playing && AutoPlayer::BoardAtRest(e) && e.pointer().queued() == 0) return s;
    s->Frame(kFixedStep);
  }
  throw std::runtime_error("the board never came to rest");
}

Vec2 Centre(const TileCellController& cell) {
  const Vec3 w = cell.object().worldPosition();
  return {w.x, w.y};
}

/// Plays the swap the built-in player would choose, with both its tiles made
/// bombs (whichever of them the match holds goes off) and one more bomb at
/// the far end of each line they land on, for the chain.
void StartBombCascade(Session& s) {
  Engine& e = s.engine();
  TileCellController* from = nullptr;
  TileCellController* to = nullptr;
  AutoPlayer chooser;
  if (!chooser.ChooseSwap(e, from, to)) throw std::runtime_error("no swap on the board");
  const BuildBoard* board = e.Find<BuildBoard>();
  auto farEnds = [&](const TileCellController& landing) {
    const int col = landing.col < board->cols / 2 ? board->cols - 1 : 0;
    const int row = landing.row < board->rows / 2 ? board->rows - 1 : 0;
    for (TileCellController* c : {board->CellAt(col, landing.row), board->CellAt(landing.col, row)})
      if (c && c != from && c != to && c->GetTile()) c->GetTile()->SetBomb(true);
  };
  farEnds(*from);
  farEnds(*to);
  from->GetTile()->SetBomb(true);
  to->GetTile()->SetBomb(true);
  e.pointer().Swipe(Centre(*from), Centre(*to));
}

struct CascadeShape {
  int frames = 0;  // from the gesture to the last frame before the board is at rest for good
  long bombs = 0;
};

/// Runs one cascade to its end (the board at rest for a second) to learn its
/// length; the cascade is the same every time, since the session is.
CascadeShape MeasureCascade(int hospital, int patient) {
  auto s = OpenBoard(hospital, patient);
  const long bombsBefore = MatchingStats::bombsExploded;
  StartBombCascade(*s);
  CascadeShape shape;
  int restFrames = 0;
  for (int f = 1; f <= 3000 && restFrames < 60; ++f) {
    s->Frame(kFixedStep);
    const bool rest = AutoPlayer::BoardAtRest(s->engine()) && s->engine().pointer().queued() == 0;
    restFrames = rest ? restFrames + 1 : 0;
    if (!rest) shape.frames = f;
  }
  shape.bombs = MatchingStats::bombsExploded - bombsBefore;
  if (shape.frames == 0) throw std::runtime_error("the swap started no cascade");
  return shape;
}

void BM_BombCascadeFrame(benchmark::State& state) {
  const int hospital = static_cast<int>(state.range(0)), patient = static_cast<int>(state.range(1));
  const CascadeShape shape = MeasureCascade(hospital, patient);
  std::unique_ptr<Session> s;
  int frame = shape.frames;
  long cascades = 0;
  for (auto _ : state) {
    if (frame == shape.frames) {
      state.PauseTiming();
      s.reset();
      s = OpenBoard(hospital, patient);
      StartBombCascade(*s);
      frame = 0;
      ++cascades;
      state.ResumeTiming();
    }
    s->Frame(kFixedStep);
    ++frame;
  }
  SetTimingCounters(state);
  state.counters["cascade_frames"] = shape.frames;
  state.counters["bombs"] = static_cast<double>(shape.bombs);
  state.counters["cascades"] = static_cast<double>(cascades);
}
BENCHMARK(BM_BombCascadeFrame)->Args({0, 0})->Args({2, 4})->Unit(benchmark::kMicrosecond);

void BM_RestingBoardFrame(benchmark::State& state) {
  auto s = OpenBoard(0, 0);
  for (auto _ : state) s->Frame(kFixedStep);
  SetTimingCounters(state);
}
BENCHMARK(BM_RestingBoardFrame)->Unit(benchmark::kMicrosecond);

void BM_WholeLevelFrame(benchmark::State& state) {
  const int hospital = static_cast<int>(state.range(0)), patient = static_cast<int>(state.range(1));
  std::unique_ptr<Session> s;
  long levels = 0;
  for (auto _ : state) {
    if (!s || s->done()) {
      state.PauseTiming();
      s.reset();
      s = std::make_unique<Session>(LevelOptions(hospital, patient, true), WM_SOURCE_ASSETS);
      ++levels;
      state.ResumeTiming();
    }
    s->Frame(kFixedStep);
  }
  SetTimingCounters(state);
  state.counters["levels"] = static_cast<double>(levels);
}
BENCHMARK(BM_WholeLevelFrame)->Args({0, 0})->Args({2, 4})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wm

BENCHMARK_MAIN();
