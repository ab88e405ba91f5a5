// The board soak: whole levels on the real play scene, played with random
// possible swaps through the pointer, the options opened during cascades and
// pauses for hints and reshuffles, on the test content and on the shipped
// content. At every rest no run may be left, a move must exist or a reshuffle
// be on its way, and every level must reach its outcome (tests/support/level_soak.h).
//
// The test command plays a few seeded levels of each. The long form plays
// many more: WM_SOAK_LEVELS=N levels per test, seeds from WM_SOAK_SEED on
// (default 1); tools/board_soak.sh runs it on all cores.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/lib/session.h"
#include "content/content.h"
#include "events/channels.h"
#include "menus/scene_controller.h"
#include "platform/engine.h"
#include "platform/preferences.h"
#include "scenes/scene_context.h"
#include "scenes/scenes.h"
#include "tests/support/level_soak.h"
#include "tests/support/test_content.h"

namespace wm::test {
namespace {

long EnvLong(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

struct Tally {
  long levels = 0, won = 0, rests = 0, swaps = 0, swapsInMotion = 0, pauses = 0, options = 0, reshuffles = 0;
  void Add(const SoakFigures& f) {
    ++levels;
    won += f.outcome == "Won";
    rests += f.rests;
    swaps += f.swaps;
    swapsInMotion += f.swapsInMotion;
    pauses += f.pauses;
    options += f.optionsOpened;
    reshuffles += f.reshuffles;
  }
  void Print(const char* what) const {
    std::printf("soak %s: %ld levels (%ld won), %ld rests checked, %ld swaps (%ld during a cascade), "
                "%ld pauses, %ld options opened in a cascade, %ld rests without a move\n",
                what, levels, won, rests, swaps, swapsInMotion, pauses, options, reshuffles);
  }
};

// The play scene as the game builds it, for one patient of the test hospital.
struct TestLevel {
  explicit TestLevel(int patient) : content(MakeTestContent()) {
    engine.SetPrefs(std::make_unique<MemoryPreferences>());
    content->BindStore(engine.prefs());
    context.content = content.get();
    context.channels = &channels;
    context.startPatient = patient;
    context.headless = true;
    SetSceneContext(&context);
    SceneController::lastScene.clear();
    SceneController::currentScene.clear();
    RegisterScenes(engine);
    engine.LoadScene(kPlayScene);
  }
  ~TestLevel() {
    if (&GetSceneContext() == &context) SetSceneContext(nullptr);
    SceneController::lastScene.clear();
    SceneController::currentScene.clear();
  }
  std::unique_ptr<Content> content;
  Channels channels;
  SceneContext context;
  Engine engine;
};

TEST(BoardSoak, TestContentLevelsRestSoundAndReachTheirOutcome) {
  // One, two and three sicknesses; Dan's eight take too long for the test command.
  const int patients[] = {kAnn, kEve, kBob, kCat};
  const long levels = EnvLong("WM_SOAK_LEVELS", 4);
  const long seedBase = EnvLong("WM_SOAK_SEED", 1);
  Tally tally;
  for (long k = 0; k < levels; ++k) {
    // The patient follows from the seed, so WM_SOAK_SEED=S WM_SOAK_LEVELS=1 plays one level again.
    const auto seed = static_cast<int32_t>(seedBase + k);
    const int patient = patients[seed % 4];
    TestLevel level(patient);
    LevelSoak soak(level.engine, seed);
    const SoakFigures f = soak.Run([&] { level.engine.Step(kFixedStep); }, EnvLong("WM_SOAK_MAX_FRAMES", 60L * 60 * 30));
    EXPECT_EQ(f.fault, "") << "patient " << patient << ", soak seed " << seed;
    EXPECT_NE(f.outcome, "") << "patient " << patient << ", soak seed " << seed;
    tally.Add(f);
  }
  tally.Print("on the test content");
  EXPECT_GT(tally.rests, 0);
}

TEST(BoardSoak, ShippedContentLevelsRestSoundAndReachTheirOutcome) {
  struct Level {
    int hospital, patient;
  };
  std::vector<Level> all;
  {
    Options o;
    o.headless = true;
    Session probe(o, WM_SOURCE_ASSETS);
    const auto& hospitals = probe.content().hospitalList;
    for (size_t h = 0; h < hospitals.size(); ++h)
      for (size_t p = 0; p < hospitals[h]->patients.size(); ++p)
        all.push_back({static_cast<int>(h), static_cast<int>(p)});
  }
  ASSERT_FALSE(all.empty());
  const long levels = EnvLong("WM_SOAK_LEVELS", 3);
  const long seedBase = EnvLong("WM_SOAK_SEED", 1);
  Tally tally;
  for (long k = 0; k < levels; ++k) {
    // Spread over the content (every 7th level, round and round), by the seed alone.
    const auto seed = static_cast<int32_t>(seedBase + k);
    const Level l = all[static_cast<size_t>((static_cast<long>(seed) * 7) % static_cast<long>(all.size()))];
    Options o;
    o.headless = true;
    o.hospital = l.hospital;
    o.patient = l.patient;
    o.seed = seed;
    Session session(o, WM_SOURCE_ASSETS);
    LevelSoak soak(session.engine(), seed);
    const SoakFigures f = soak.Run([&] { session.Frame(kFixedStep); });
    EXPECT_EQ(f.fault, "") << "hospital " << l.hospital << " patient " << l.patient << ", seed " << seed;
    EXPECT_NE(f.outcome, "") << "hospital " << l.hospital << " patient " << l.patient << ", seed " << seed;
    tally.Add(f);
  }
  tally.Print("on the shipped content");
  EXPECT_GT(tally.rests, 0);
}

}  // namespace
}  // namespace wm::test
