#include "state/game_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "content/content_model.h"
#include "platform/engine.h"
#include "platform/scene_object.h"

namespace wm {
namespace {

/// Two scenes, each carrying its own GameState object the way the game's
/// menu and play scenes do; `setUp` runs on the new state right after it is
/// added, as values authored on the scene object would be.
struct TwoScenes {
  Engine engine;
  Tile menuTile{"menu_tile", nullptr, {}};
  Tile playTile{"play_tile", nullptr, {}};
  std::function<void(GameState&)> setUp = [](GameState&) {};

  TwoScenes() {
    engine.RegisterScene("Menu", [this](Engine& e, SceneObject& root) {
      SceneObject& o = e.CreateObject("GameState", &root);
      GameState& gs = o.Add<GameState>();
      gs.allTiles = {&menuTile};
      setUp(gs);
      e.CreateObject("Menu panel", &root);
    });
    engine.RegisterScene("Play", [this](Engine& e, SceneObject& root) {
      e.CreateObject("Board", &root);
      SceneObject& o = e.CreateObject("GameState", &root);
      GameState& gs = o.Add<GameState>();
      gs.allTiles = {&playTile};
      setUp(gs);
    });
  }
  std::vector<GameState*> States() const { return engine.FindAll<GameState>(); }
  size_t ObjectsNamed(const SceneObject& parent, const std::string& name) const {
    size_t n = 0;
    for (size_t i = 0; i < parent.childCount(); ++i) n += parent.child(i)->name() == name;
    return n;
  }
};

TEST(GameState, SceneWithItsOwnStateKeepsTheSurvivor) {
  TwoScenes s;
  Hospital hospital;
  s.engine.LoadScene("Menu");
  ASSERT_EQ(s.States().size(), 1u);
  GameState* first = s.States()[0];
  EXPECT_EQ(&first->object().engine(), &s.engine);
  EXPECT_EQ(first->object().parent(), &s.engine.persistentRoot());

  first->currentHospital = &hospital;
  first->patientIdx = 4;
  first->gamesSinceLastAd = 2;
  first->score = 120;
  first->moves = 3;
  first->currentSickness = 1;

  // Into play, back to the menu, into play again: each load brings a new
  // GameState, which removes itself before it is ever activated.
  for (const char* scene : {"Play", "Menu", "Play"}) {
    SCOPED_TRACE(scene);
    s.engine.LoadScene(scene);
    s.engine.Step(1.0f / 60);
    const std::vector<GameState*> states = s.States();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0], first);
    EXPECT_EQ(s.ObjectsNamed(s.engine.sceneRoot(), "GameState"), 0u);  // the scene's own copy is gone
    EXPECT_EQ(s.ObjectsNamed(s.engine.persistentRoot(), "GameState"), 1u);
    EXPECT_EQ(first->currentHospital, &hospital);
    EXPECT_EQ(first->patientIdx, 4);
    EXPECT_EQ(first->gamesSinceLastAd, 2);
    // Not activated again either: the level's figures stay until the level's
    // own components reset them.
    EXPECT_EQ(first->score, 120);
    EXPECT_EQ(first->moves, 3);
    EXPECT_EQ(first->currentSickness, 1);
    // The survivor's authored list is its own, not the new scene's.
    ASSERT_EQ(first->allTiles.size(), 1u);
    EXPECT_EQ(first->allTiles[0], &s.menuTile);
  }
}

TEST(GameState, FreshStateReadsZeroOnceActive) {
  TwoScenes s;
  Hospital hospital;
  // Values authored on the scene object: activation resets the three running
  // figures and leaves the rest as they were set.
  s.setUp = [&hospital](GameState& gs) {
    gs.currentHospital = &hospital;
    gs.patientIdx = 3;
    gs.gamesSinceLastAd = 5;
    gs.score = 40;
    gs.moves = 12;
    gs.currentSickness = 2;
  };
  s.engine.LoadScene("Play");
  ASSERT_EQ(s.States().size(), 1u);
  const GameState& gs = *s.States()[0];
  EXPECT_TRUE(gs.IsActiveAndEnabled());
  EXPECT_EQ(gs.score, 0);
  EXPECT_EQ(gs.moves, 0);
  EXPECT_EQ(gs.currentSickness, 0);
  EXPECT_EQ(gs.currentHospital, &hospital);
  EXPECT_EQ(gs.patientIdx, 3);
  EXPECT_EQ(gs.gamesSinceLastAd, 5);
  ASSERT_EQ(gs.allTiles.size(), 1u);

  // A component made from scratch starts empty.
  const GameState blank;
  EXPECT_EQ(blank.currentHospital, nullptr);
  EXPECT_TRUE(blank.allTiles.empty());
  for (int32_t v : {blank.patientIdx, blank.gamesSinceLastAd, blank.score, blank.moves, blank.currentSickness})
    EXPECT_EQ(v, 0);
}

TEST(GameState, CurrentPatientFollowsPatientIdx) {
  TwoScenes s;
  Patient p[4];
  Hospital hospital;
  for (Patient& x : p) hospital.patients.push_back(&x);
  s.engine.LoadScene("Menu");
  GameState& gs = *s.States()[0];
  gs.currentHospital = &hospital;
  gs.patientIdx = 2;
  EXPECT_EQ(gs.CurrentPatient(), &p[2]);
  gs.patientIdx = 0;
  EXPECT_EQ(gs.CurrentPatient(), &p[0]);
  gs.patientIdx = 3;
  EXPECT_EQ(gs.CurrentPatient(), &p[3]);
}

// The test build keeps asserts on (WM_ASSERTS), so a wiring fault stops with
// the assert's advice instead of reading through a null hospital.
TEST(GameStateDeathTest, CurrentPatientWithoutAHospitalStopsWithTheReason) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const GameState blank;
  EXPECT_DEATH(blank.CurrentPatient(), "no hospital chosen; set currentHospital first");
}

}  // namespace
}  // namespace wm
