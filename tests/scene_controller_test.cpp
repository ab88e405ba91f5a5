// Scene changes: what a request records, that the scene loads only at the
// end of the fade-out, and that the fade keeps the pointer only while it shows.
#include <gtest/gtest.h>

#include <string>

#include "menus/scene_controller.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/pointer_input.h"
#include "platform/ui.h"
#include "scenes/fade.h"
#include "scenes/scenes.h"

namespace wm {
namespace {

constexpr float kDt = 0.05f;  // seconds per frame

// Both scenes hold only their fade, which is all a scene change needs.
class SceneChange : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneController::lastScene.clear();
    SceneController::currentScene.clear();
    for (const char* name : {kMainScene, kPlayScene})
      engine.RegisterScene(name, [](Engine&, SceneObject& root) { BuildFade(root); });
  }
  void TearDown() override {
    SceneController::lastScene.clear();
    SceneController::currentScene.clear();
  }
  SceneController& controller() {
    auto* sc = engine.Find<SceneController>();
    EXPECT_NE(sc, nullptr);
    return *sc;
  }
  // Runs frames until a scene load happens; returns the seconds it took (or -1).
  float RunUntilLoad(float limit = 3.0f) {
    const int loads = engine.sceneLoadCount();
    for (float t = 0; t < limit; t += kDt) {
      engine.Step(kDt);
      if (engine.sceneLoadCount() != loads) return t + kDt;
    }
    return -1;
  }
  void Settle(float seconds = 1.0f) {
    for (float t = 0; t < seconds; t += kDt) engine.Step(kDt);
  }
  Engine engine;
};

TEST_F(SceneChange, FieldsFollowATypicalRun) {
  engine.LoadScene(kMainScene);
  EXPECT_EQ(SceneController::lastScene, "");
  EXPECT_EQ(SceneController::currentScene, "");
  Settle();

  struct Step {
    bool toPlay;
    const char* last;
    const char* current;
  };
  // Choose a patient, restart, go on to the next patient, back to the menus.
  const Step steps[] = {
      {true, "MainScene", "PlayScene"},
      {true, "PlayScene", "PlayScene"},
      {true, "PlayScene", "PlayScene"},
      {false, "PlayScene", "MainScene"},
  };
  for (const Step& step : steps) {
    const std::string before = engine.activeSceneName();
    if (step.toPlay) controller().GoPlayScene();
    else controller().GoMainScene();
    EXPECT_EQ(SceneController::lastScene, step.last);
    EXPECT_EQ(SceneController::currentScene, step.current);
    // Nothing loads at the request itself.
    EXPECT_EQ(engine.activeSceneName(), before);
    EXPECT_GT(RunUntilLoad(), 0.0f);
    EXPECT_EQ(engine.activeSceneName(), step.current);
    // The new scene's controller sees the same class-wide fields.
    EXPECT_EQ(SceneController::lastScene, step.last);
    Settle();
  }
}

TEST_F(SceneChange, LoadWaitsForTheEndOfTheFadeOut) {
  engine.LoadScene(kMainScene);
  Settle();
  controller().GoPlayScene();
  auto* animator = controller().object().Get<Animator>();
  engine.Step(kDt);
  EXPECT_EQ(animator->CurrentStateName(), "FadeOut");
  const float fadeLength = animator->controller()->FindState("FadeOut")->length;
  const float seconds = RunUntilLoad() + kDt;  // the frame that started the fade-out counts too
  EXPECT_GE(seconds, fadeLength);
  EXPECT_LT(seconds, fadeLength + 3 * kDt);
}

TEST_F(SceneChange, TheLastOfSeveralRequestsWins) {
  engine.LoadScene(kPlayScene);
  Settle();
  controller().GoMainScene();
  engine.Step(kDt);
  controller().GoPlayScene();
  engine.Step(kDt);
  controller().GoMainScene();
  EXPECT_EQ(SceneController::lastScene, "PlayScene");
  EXPECT_EQ(SceneController::currentScene, "MainScene");
  const int loads = engine.sceneLoadCount();
  RunUntilLoad();
  EXPECT_EQ(engine.sceneLoadCount(), loads + 1);
  EXPECT_EQ(engine.activeSceneName(), "MainScene");
  Settle();
  EXPECT_EQ(engine.sceneLoadCount(), loads + 1) << "one fade-out loads one scene";
}

TEST_F(SceneChange, FadeTakesThePointerOnlyWhileItShows) {
  engine.LoadScene(kMainScene);
  SceneObject& fade = controller().object();
  engine.Step(kDt);
  EXPECT_EQ(engine.pointer().HitTest({0, 0}), &fade) << "the scene opens under an opaque fade";
  Settle();
  EXPECT_EQ(fade.Get<Image>()->color.a, 0.0f);
  EXPECT_EQ(engine.pointer().HitTest({0, 0}), nullptr) << "a clear fade lets the pointer through";
  controller().GoPlayScene();
  engine.Step(kDt);
  engine.Step(kDt);
  EXPECT_EQ(engine.pointer().HitTest({0, 0}), &fade) << "a fading-out screen takes no more input";
}

}  // namespace
}  // namespace wm
