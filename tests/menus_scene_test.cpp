// The menu scene as the player meets it: from launch through the hospital
// and patient lists into a level and back, driven by pointer presses on the
// named buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/interstitial_ad.h"
#include "content/content.h"
#include "menus/audio_button.h"
#include "menus/main_controller.h"
#include "menus/patient_button.h"
#include "menus/scene_controller.h"
#include "platform/animator.h"
#include "platform/audio_source.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/pointer_input.h"
#include "platform/preferences.h"
#include "platform/simulated_ads.h"
#include "platform/ui.h"
#include "scenes/fade.h"
#include "scenes/play_scene_parts.h"
#include "scenes/scene_context.h"
#include "scenes/scenes.h"
#include "state/game_state.h"
#include "tests/support/test_content.h"

namespace wm {
namespace {

// These tests drive a real Engine through the menu scene and read back scene names, animator
// states, stored preferences and button contents. The fixture publishes the content through a
// shared scene context and registers both scenes before a test calls LoadScene. Time then advances
// through Run, which steps the engine and the simulated ads together, and Tap feeds pointer events
// in before running a frame. The scene names in SceneController are static, so they carry over
// between tests unless cleared.
constexpr float kDt = 1.0f / 30.0f;

class MenuScene : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneController::lastScene.clear();
    SceneController::currentScene.clear();
    content = test::MakeTestContent();
    content->BindStore(engine.prefs());
    context.content = content.get();
    SetSceneContext(&context);
    // The raw pointer is taken before ownership moves to the engine, because tests still need it
    // to advance the ads and change their mode.
    auto owned = std::make_unique<SimulatedAds>(engine, SimulatedAds::Mode::never);
    ads = owned.get();
    engine.SetAds(std::move(owned));
    // Scenes are registered here but not loaded, which leaves a test free to set preferences or
    // the ad mode before the first load.
    engine.RegisterScene(kMainScene, BuildMainScene);
    // A level stand-in: the scene change is all these tests need of it.
    engine.RegisterScene(kPlayScene, [](Engine&, SceneObject& root) {
      BuildGameStateObject(root);
      BuildFade(root);
    });
  }
  void TearDown() override {
    SceneController::lastScene.clear();
    SceneController::currentScene.clear();
    // The context is a member of this fixture, so a pointer left behind would dangle once the test
    // ends.
    SetSceneContext(nullptr);
  }

  // Any positive duration runs at least one frame: Run(kDt) runs exactly one, and Run(1.0f) about
  // thirty.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kDt) {
      engine.Step(kDt);
      ads->Update(kDt);
    }
  }
  // Gives up after 200 frames, roughly 6.7 simulated seconds, so a scene change that never comes
  // fails the assertion instead of hanging.
  void RunUntilScene(const char* scene) {
    for (int i = 0; i < 200 && engine.activeSceneName() != scene; ++i) Run(kDt);
    ASSERT_EQ(engine.activeSceneName(), scene);
    Run(1.0f);  // the fade-in and the menu's first state
  }

  /// Active objects named `name` in the scene, in depth-first order.
  std::vector<SceneObject*> Named(const std::string& name) {
    std::vector<SceneObject*> out;
    Collect(engine.sceneRoot(), name, out);
    return out;
  }
  // An inactive object hides its whole subtree, while a match is still searched for further
  // matches below it. The root itself is not tested. Parents come before children and siblings
  // keep their order, so index 1 is the second button of a list.
  static void Collect(SceneObject& o, const std::string& name, std::vector<SceneObject*>& out) {
    for (size_t i = 0; i < o.childCount(); ++i) {
      SceneObject* c = o.child(i);
      if (!c->activeInHierarchy()) continue;
      if (c->name() == name) out.push_back(c);
      Collect(*c, name, out);
    }
  }
  /// Taps the object's centre as a finger would, and lets the frame run.
  void Tap(SceneObject& o) {
    const Vec3 w = o.worldPosition();
    engine.pointer().Move({w.x, w.y});
    engine.pointer().Press({w.x, w.y});
    engine.pointer().TouchEnd({w.x, w.y});
    Run(kDt);
  }
  // Demanding exactly one match catches a duplicate button as well as a missing one, and keeps
  // front() off an empty vector.
  void TapOnly(const std::string& name) {
    auto found = Named(name);
    ASSERT_EQ(found.size(), 1u) << name;
    Tap(*found.front());
  }
  std::string MenuState() { return engine.Find<MainController>()->object().Get<Animator>()->CurrentStateName(); }

  std::unique_ptr<Content> content;
  SceneContext context;
  // Declared after the content and the context, so it is destroyed before them and they outlive
  // its scene objects.
  Engine engine;
  SimulatedAds* ads = nullptr;
};

TEST_F(MenuScene, FromLaunchIntoALevelAndBackToThatHospitalsPatients) {
  engine.LoadScene(kMainScene);
  Run(1.0f);
  EXPECT_EQ(MenuState(), "Home");
  EXPECT_FALSE(engine.Find<InterstitialAd>()) << "no game played yet";

  TapOnly("PlayButton");
  Run(1.0f);
  EXPECT_EQ(MenuState(), "HospitalList");
  auto hospitals = Named("HospitalButton(Clone)");
  ASSERT_EQ(hospitals.size(), 1u);
  Tap(*hospitals.front());
  Run(1.0f);
  ASSERT_EQ(MenuState(), "PatientList");
  EXPECT_EQ(engine.Find<GameState>()->currentHospital, content->hospitalList.front());

  auto patients = Named("PatientButton(Clone)");
  ASSERT_EQ(patients.size(), content->hospitalList.front()->patients.size()) << "all five fit the viewport";
  Tap(*patients[1]);  // locked: patient 1 has no stars yet
  // The extra second gives a wrongly started scene change time to show; the same pointers then
  // serve for the next tap, as the scene is still loaded.
  Run(1.0f);
  EXPECT_EQ(engine.activeSceneName(), kMainScene);
  Tap(*patients[0]);
  RunUntilScene(kPlayScene);
  EXPECT_EQ(engine.Find<GameState>()->patientIdx, 0);
  EXPECT_EQ(SceneController::lastScene, kMainScene);

  // A star for the first patient, then back to the menus.
  const Hospital* general = content->hospitalList.front();
  general->SetPatientStars(general->patients[0], 2);
  engine.Find<SceneController>()->GoMainScene();
  RunUntilScene(kMainScene);
  EXPECT_EQ(MenuState(), "PatientList") << "the menus open where the player left them";
  ASSERT_NE(engine.Find<InterstitialAd>(), nullptr);
  EXPECT_EQ(engine.Find<GameState>()->gamesSinceLastAd, 1);
  // The earlier pointers belong to the menu scene that was left, so the buttons are looked up
  // again.
  patients = Named("PatientButton(Clone)");
  ASSERT_GE(patients.size(), 2u);
  PatientButton* second = patients[1]->Get<PatientButton>();
  EXPECT_TRUE(patients[1]->Get<Button>()->interactable) << "unlocked by the star just earned";
  // Labels count from one while the list counts from zero, so index 1 reads "2".
  EXPECT_EQ(second->levelNum->text, "2");
  EXPECT_EQ(patients[0]->Get<PatientButton>()->star2->sprite->name, "star_full");
}

TEST_F(MenuScene, BackAndHomeButtonsWalkTheMenu) {
  engine.LoadScene(kMainScene);
  Run(1.0f);
  TapOnly("PlayButton");
  Run(1.0f);
  Tap(*Named("HospitalButton(Clone)").front());
  Run(1.0f);
  ASSERT_EQ(MenuState(), "PatientList");
  TapOnly("BackButton");
  Run(1.0f);
  EXPECT_EQ(MenuState(), "HospitalList");
  TapOnly("BackButton");
  Run(1.0f);
  EXPECT_EQ(MenuState(), "Home");
  // The second walk goes from the patient list straight to Home, where the first took one step
  // back at a time.
  TapOnly("PlayButton");
  Run(1.0f);
  Tap(*Named("HospitalButton(Clone)").front());
  Run(1.0f);
  TapOnly("HomeButton");
  Run(1.0f);
  EXPECT_EQ(MenuState(), "Home");
}

TEST_F(MenuScene, TheSoundToggleIsAlwaysAtHandAndTheMusicStartsAsStored) {
  engine.prefs().SetInt(AudioButton::AUDIO_STATE, 0);
  engine.LoadScene(kMainScene);
  AudioSource* music = nullptr;
  for (AudioSource* s : engine.FindAll<AudioSource>())
    if (s->clip == "music_menu") music = s;
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->isMusic);
  // No frame has run since LoadScene, so the stored 0 must already have taken effect during the
  // load.
  EXPECT_TRUE(music->mute) << "muted from its very start";
  Run(1.0f);
  TapOnly("AudioButton");
  EXPECT_FALSE(music->mute);
  // The fallback of -1 tells a missing key apart from a stored 0 or 1.
  EXPECT_EQ(engine.prefs().GetInt(AudioButton::AUDIO_STATE, -1), 1);
  TapOnly("PlayButton");
  Run(1.0f);
  EXPECT_EQ(Named("AudioButton").size(), 1u) << "also over the hospital list";
}

TEST_F(MenuScene, TheBannerComesUpInTheMenus) {
  // Replaces the mode chosen in SetUp, and does so before the load so that the menu starts with
  // it.
  ads->SetMode(SimulatedAds::Mode::ready);
  engine.LoadScene(kMainScene);
  Run(2.5f);
  EXPECT_TRUE(ads->bannerShown());
  EXPECT_TRUE(ads->testMode());
}

}  // namespace
}  // namespace wm
