// The window's frame turn: the frame time a step gets, the end of the loop,
// and the sound moved on exactly once a frame, whoever drives the turns.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/sdl/frame_loop.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/support/disk_audio.h"
#include "tests/support/temp_files.h"

namespace wm {
namespace {

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BackendOptions o;
    o.headless = true;  // an off-screen target: the turn draws and presents as in a window
    o.width = 90;
    o.height = 160;
    o.assetsDir = dir_.path();
    ASSERT_TRUE(backend_.Open(o));
  }

  test::TempDir dir_{"wm-frameloop"};
  Engine engine_;
  SdlBackend backend_;
  double now_ = 100.0;  // the loop's clock, moved by the test
};

TEST_F(FrameLoopTest, TheStepGetsTheRealFrameTimeHeldWithinItsBounds) {
  struct Case {
    double gap;  // seconds between two turns
    float dt;    // what the step is given
  } const cases[] = {
      {0.0, kMinFrameTime},   // two turns at once: still time moves on
      {1.0 / 60, 1.0f / 60},  // a display's rate: as it is
      {0.03, 0.03f},
      {0.05, kMaxFrameTime},
      {0.25, kMaxFrameTime},  // a stall counts as 1/20 s
      {30.0, kMaxFrameTime},
  };
  std::vector<float> given;
  FrameLoop::Hooks hooks;
  hooks.step = [&](float dt) { given.push_back(dt); };
  FramePacing pacing;
  pacing.targetFps = 0;
  FrameLoop loop(backend_, engine_, hooks, pacing, [&] { return now_; });
  ASSERT_TRUE(loop.Turn());  // the first turn has no earlier one to measure from
  for (const Case& c : cases) {
    now_ += c.gap;
    given.clear();
    ASSERT_TRUE(loop.Turn());
    ASSERT_EQ(given.size(), 1u);
    EXPECT_NEAR(given[0], c.dt, 1e-6) << "after a gap of " << c.gap << " s";
  }
  EXPECT_EQ(loop.frames(), 1 + static_cast<long>(std::size(cases)));
}

TEST_F(FrameLoopTest, EndsAfterTheFrameCountOrWhenTheGameIsDoneWithThatFrameDrawn) {
  for (const bool byCount : {true, false}) {
    SCOPED_TRACE(byCount ? "maxFrames" : "finished");
    int steps = 0;
    FrameLoop::Hooks hooks;
    hooks.step = [&](float) { ++steps; };
    if (!byCount) hooks.finished = [&] { return steps == 4; };
    FramePacing pacing;
    pacing.targetFps = 0;
    if (byCount) pacing.maxFrames = 4;
    FrameLoop loop(backend_, engine_, hooks, pacing, [&] { return now_ += 0.016; });
    int turns = 0;
    while (loop.Turn()) ++turns;
    EXPECT_EQ(turns, 3);
    EXPECT_EQ(steps, 4);
  }
}

TEST_F(FrameLoopTest, PacesToTheTargetRateAndSleepsLongerWhileNothingChanges) {
  FramePacing pacing;
  pacing.targetFps = 50;  // 20 ms a frame
  pacing.maxIdleWaitMs = 40;
  FrameLoop loop(backend_, engine_, {}, pacing, [&] { return now_ += 0.005; });  // each look at the clock: 5 ms on
  ASSERT_TRUE(loop.Turn());
  EXPECT_TRUE(loop.presented());  // the first picture
  EXPECT_EQ(loop.WaitMs(), 15);   // what is left of 20 ms
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(loop.Turn());
  EXPECT_FALSE(loop.presented());
  EXPECT_EQ(loop.presents(), 1);
  EXPECT_EQ(loop.WaitMs(), 26);  // 16 ms and one more for each idle turn past 30
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(loop.Turn());
  EXPECT_EQ(loop.WaitMs(), 40);  // never more than the longest idle sleep
}

TEST(FrameLoopAudio, TheSoundMovesOnOnceAFrameAndNotWhenEventsArePumped) {
  test::TempDir dir("wm-frameloop-audio");
  test::DiskAudio disk(dir.File("heard.raw"));
  test::EnvScope video("SDL_VIDEODRIVER", "dummy");
  Engine engine;
  SdlBackend backend;
  BackendOptions o;
  o.width = 90;
  o.height = 160;
  o.assetsDir = dir.path();
  ASSERT_TRUE(backend.Open(o));  // a window, so events are pumped
  std::unique_ptr<AudioService> opened = SdlAudio::Open(dir.path());
  auto* audio = dynamic_cast<SdlAudio*>(opened.get());
  ASSERT_NE(audio, nullptr) << "the disk driver did not open";
  engine.SetAudio(std::move(opened));

  for (int i = 0; i < 5; ++i) ASSERT_TRUE(backend.PumpEvents(engine));
  EXPECT_EQ(audio->updates(), 0) << "pumping events is not a frame";
  FramePacing pacing;
  pacing.targetFps = 0;
  pacing.maxFrames = 12;
  FrameLoop loop(backend, engine, {}, pacing);
  RunFrameLoop(loop, {});
  EXPECT_EQ(loop.frames(), 12);
  EXPECT_EQ(audio->updates(), 12);
}

}  // namespace
}  // namespace wm
