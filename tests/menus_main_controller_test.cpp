// The menu's guarded triggers and the "FromPlayScene" flag, on the real menu
// controller and on a plain one-state controller for exact times.
#include <gtest/gtest.h>

#include <string>

#include "menus/main_controller.h"
#include "menus/menu_panels.h"
#include "menus/scene_controller.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "scenes/menu_animations.h"
#include "scenes/scenes.h"

namespace wm {
namespace {

// One state, one second long, no transitions: the triggers stay as set.
AnimatorController OneSecondState() {
  AnimatorController c;
  c.name = "Plain";
  for (std::string_view t : MainController::allTriggers) c.parameters.push_back({std::string(t), AnimParameter::Kind::Trigger});
  c.parameters.push_back({"FromPlayScene", AnimParameter::Kind::Bool});
  AnimState s;
  s.name = "Waiting";
  // With a length of one second the normalised time equals the seconds evaluated, so the cases can
  // name exact values.
  s.length = 1.0f;
  c.states = {s};
  return c;
}

class MenuTriggers : public ::testing::Test {
 protected:
  // lastScene is static and would otherwise carry its value into the next test, where it decides
  // how the menu opens.
  void TearDown() override { SceneController::lastScene.clear(); }
  AnimatorController plain = OneSecondState();
  Engine engine;
};

TEST_F(MenuTriggers, ARequestIsDroppedUntilTheStateHasPlayedThroughOnce) {
  struct Case {
    float elapsed;
    bool accepted;
  };
  // The limit is inclusive: 0.99 is still refused and 1.0 is accepted. Later times such as 3.5
  // count as played through too, so a menu left idle keeps responding.
  for (const Case c : {Case{0.0f, false}, Case{0.5f, false}, Case{0.99f, false}, Case{1.0f, true}, Case{3.5f, true}}) {
    SCOPED_TRACE("normalised time " + std::to_string(c.elapsed));
    SceneObject& o = engine.CreateObject("Menu");
    auto& animator = o.Add<Animator>(&plain);
    auto& menu = o.Add<MainController>();
    animator.Evaluate(c.elapsed);
    ASSERT_FLOAT_EQ(animator.NormalizedTime(), c.elapsed);
    // Set on the animator directly, past the controller's guard. An accepted request must clear
    // it, while a dropped one may not touch any trigger, or it would cancel a request that was
    // accepted earlier.
    animator.SetTrigger("Home");  // pending from before

    menu.Back();
    EXPECT_EQ(animator.IsTriggerSet("Back"), c.accepted);
    EXPECT_EQ(animator.IsTriggerSet("Home"), !c.accepted) << "a dropped request leaves the old trigger alone";
    engine.DestroyImmediate(o);
  }
}

TEST_F(MenuTriggers, AnAcceptedRequestLeavesExactlyOneTrigger) {
  SceneObject& o = engine.CreateObject("Menu");
  auto& animator = o.Add<Animator>(&plain);
  auto& menu = o.Add<MainController>();
  animator.Evaluate(1.0f);
  // Starts with every trigger pending, so the first request has to clear the other three. In later
  // rounds the previous request's trigger is still set, as this controller has no transition to
  // consume it, and must be cleared in turn.
  for (std::string_view t : MainController::allTriggers) animator.SetTrigger(t);
  for (size_t r = 0; r < 4; ++r) {
    menu.FindOperation(MainController::allTriggers[r])->call(menu, nullptr);
    for (size_t t = 0; t < 4; ++t)
      EXPECT_EQ(animator.IsTriggerSet(MainController::allTriggers[t]), t == r) << "request " << r << " trigger " << t;
  }
}

TEST_F(MenuTriggers, FromPlaySceneTellsWhereTheMenuWasEnteredFrom) {
  struct Case {
    const char* lastScene;
    bool fromPlay;
  };
  for (const Case c : {Case{"", false}, Case{"MainScene", false}, Case{"PlayScene", true}, Case{"playscene", false}}) {
    SCOPED_TRACE(std::string("lastScene \"") + c.lastScene + "\"");
    SceneController::lastScene = c.lastScene;
    SceneObject& o = engine.CreateObject("Menu");
    // The flag is written on activation. With the object inactive, the controller can be added
    // before its animator, and the hook still finds both when the object is switched on below.
    o.SetActive(false);
    o.Add<MainController>();
    auto& animator = o.Add<Animator>(&plain);
    // Starting from the opposite value makes the check meaningful in both directions: a hook that
    // only ever set the flag to true, or wrote nothing, would fail a row.
    animator.SetBool("FromPlayScene", !c.fromPlay);
    o.SetActive(true);
    EXPECT_EQ(animator.GetBool("FromPlayScene"), c.fromPlay);
    engine.DestroyImmediate(o);
  }
}

// The real menu controller: where it opens and how long it holds requests back.
class MenuStates : public ::testing::Test {
 protected:
  void Build() {
    // As in a scene: the hooks run once the whole menu object is built.
    Engine::BuildScope scope(engine);
    SceneObject& o = engine.CreateObject("Menu");
    panels = &o.Add<MenuPanels>();
    menu = &o.Add<MainController>();
    animator = &o.Add<Animator>(&MenuAnimatorController());
    panels->homePanel = &Panel(o, kHomePanel);
    panels->hospitalPanel = &Panel(o, kHospitalPanel);
    panels->patientPanel = &Panel(o, kPatientPanel);
    scope.Finish();
  }
  SceneObject& Panel(SceneObject& menuObject, const char* name) {
    SceneObject& p = engine.CreateObject(name, &menuObject);
    // Panels start hidden, so one that is active later was switched on by the menu's state and not
    // by the way it was built.
    p.SetActive(false);
    return p;
  }
  // Advances in small steps, so transitions and state entries happen over several frames; one
  // second takes about twenty of them.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += 0.05f) engine.Step(0.05f);
  }
  void TearDown() override { SceneController::lastScene.clear(); }
  Engine engine;
  MenuPanels* panels = nullptr;
  MainController* menu = nullptr;
  Animator* animator = nullptr;
};

TEST_F(MenuStates, OpensAtHomeAfterLaunchAndAtThePatientListAfterALevel) {
  struct Case {
    const char* lastScene;
    const char* state;
  };
  for (const Case c : {Case{"", "Home"}, Case{"MainScene", "Home"}, Case{"PlayScene", "PatientList"}}) {
    SCOPED_TRACE(c.lastScene);
    // Has to be set before Build(), because the controller reads it in its activation hook and
    // passes it on as the FromPlayScene flag.
    SceneController::lastScene = c.lastScene;
    Build();
    Run(1.0f);
    EXPECT_EQ(animator->CurrentStateName(), c.state);
    const bool home = std::string(c.state) == "Home";
    EXPECT_EQ(panels->homePanel->activeSelf(), home);
    EXPECT_EQ(panels->patientPanel->activeSelf(), !home);
    EXPECT_FALSE(panels->hospitalPanel->activeSelf());
    // The next row builds a new menu in the same engine, so this one is removed first.
    engine.DestroyImmediate(menu->object());
  }
}

TEST_F(MenuStates, WalksHomeHospitalsPatientsAndBackShowingOnePanelAtATime) {
  Build();
  Run(1.0f);
  struct Step {
    const char* request;
    const char* state;
  };
  // Back leads one level up, from patients to hospitals to home, whereas Home in the last step
  // leaves the patient list directly.
  const Step steps[] = {{"SelectHospital", "HospitalList"}, {"SelectPatient", "PatientList"}, {"Back", "HospitalList"},
                        {"Back", "Home"},                   {"SelectHospital", "HospitalList"},
                        {"SelectPatient", "PatientList"},   {"Home", "Home"}};
  for (const Step& s : steps) {
    // As a button would: by the operation's name.
    menu->FindOperation(s.request)->call(*menu, nullptr);
    // Long enough for the transition and for the new state to play through once; otherwise the
    // guard would drop the next request.
    Run(1.0f);
    EXPECT_EQ(animator->CurrentStateName(), s.state);
    // Each bool counts as 0 or 1, so a sum of 1 rules out both an empty screen and two panels on
    // top of each other.
    int shown = panels->homePanel->activeSelf() + panels->hospitalPanel->activeSelf() + panels->patientPanel->activeSelf();
    EXPECT_EQ(shown, 1) << "in " << s.state;
  }
}

TEST_F(MenuStates, APanelComingInHoldsTheNextRequestBack) {
  Build();
  Run(1.0f);
  menu->SelectHospital();
  engine.Step(0.05f);  // the transition is taken in this frame's animation step
  ASSERT_EQ(animator->CurrentStateName(), "HospitalList");
  // The new state has played for at most one frame here, so the guard refuses. The request is not
  // queued either: after another second the menu is still at the hospital list.
  menu->SelectPatient();  // too early: dropped
  Run(1.0f);
  EXPECT_EQ(animator->CurrentStateName(), "HospitalList");
}

}  // namespace
}  // namespace wm
