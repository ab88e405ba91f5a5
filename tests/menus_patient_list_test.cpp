// The patient list: its sizes and band, the return, placing and fade passes,
// the pool, the unlock rule and what a button draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "characters/eyes_controller.h"
#include "characters/mouth_controller.h"
#include "content/content_model.h"
#include "menus/patient_button.h"
#include "menus/scene_controller.h"
#include "menus/scene_names.h"
#include "menus/scroll_indicator.h"
#include "menus/select_patient_controller.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/preferences.h"
#include "platform/prefab.h"
#include "platform/scroll_view.h"
#include "platform/ui.h"
#include "scenes/fade.h"
#include "scenes/scenes.h"
#include "state/game_state.h"
#include "tests/support/test_content.h"

namespace wm {
namespace {

constexpr float kButtonW = 600;
// At a height of 100 an opacity reads directly as a distance: 0.25 means a centre 25 inside the
// edge of the band.
constexpr float kButtonH = 100;

Image& AddImage(SceneObject& parent, const char* name) {
  SceneObject& o = parent.engine().CreateObject(name, &parent);
  o.SetRect(50, 50);
  return o.Add<Image>();
}

const Prefab& ButtonTemplate() {
  // One static prefab serves all tests in this file and outlives their engines; the builder
  // creates fresh children for each button.
  static const Prefab prefab{"PatientButton", [](SceneObject& root) {
                               Engine& e = root.engine();
                               root.SetRect(kButtonW, kButtonH);
                               root.Add<FadeGroup>();
                               auto& pressable = root.Add<Button>();
                               auto& b = root.Add<PatientButton>();
                               pressable.onClick.Add(b, "PatientSelected");
                               pressable.onLockedClick.Add(b, "LockedPressed");
                               b.lockBadge = &e.CreateObject("Lock", &root);
                               SceneObject& contents = e.CreateObject("Contents", &root);
                               // There are two separate fade groups. The one on the root carries
                               // the fade near the band's edges, while this one dims the contents
                               // of a locked patient. The padlock is a sibling of the contents, so
                               // it is not dimmed with them.
                               b.canvasGroup = &contents.Add<FadeGroup>();
                               b.fullStar = SpriteNamed("star_full");
                               b.emptyStar = SpriteNamed("star_empty");
                               b.face = &AddImage(contents, "Face");
                               b.hair = &AddImage(contents, "Hair");
                               Image& eyes = AddImage(contents, "Eyes");
                               b.eyesController = &eyes.object().Add<EyesController>();
                               b.eyesController->pupilsObject = &AddImage(eyes.object(), "Pupils").object();
                               b.mouthController = &AddImage(contents, "Mouth").object().Add<MouthController>();
                               b.levelNum = &e.CreateObject("Number", &contents).Add<Text>();
                               b.star1 = &AddImage(contents, "Star1");
                               b.star2 = &AddImage(contents, "Star2");
                               b.star3 = &AddImage(contents, "Star3");
                             }};
  return prefab;
}

// Builds the chain the list works in: scroll view, viewport, and the list as scrolled content.
// Tests create a hospital, store stars, and open the list with Show() or Open(); after that they
// scroll and look at the active buttons. The game state must hold the hospital before the list is
// activated, because the list reads it then.
class PatientList : public ::testing::Test {
 protected:
  void SetUp() override {
    state = &engine.CreateObject("GameState").Add<GameState>();
    scrollObject = &engine.CreateObject("Scroll");
    scroll = &scrollObject->Add<ScrollView>();
    viewport = &engine.CreateObject("Viewport", scrollObject);
    listObject = &engine.CreateObject("List", viewport);
    // With the pivot at the top centre, the list's y is the position of its top edge in the
    // viewport. Larger values scroll further down the list.
    listObject->pivot = {0.5f, 1.0f};
    // Switched off before the controller is added, so nothing is populated until a test has set
    // the hospital, the sizes and the template.
    listObject->SetActive(false);
    list = &listObject->Add<SelectPatientController>();
    list->patientButtonPrefab = &ButtonTemplate();
    scroll->viewport = viewport;
    scroll->content = listObject;
  }

  // Appends to the one hospital of the fixture. A test that calls it again must first clear both
  // hospital.patients and patientStore, or the new patients would follow the old ones.
  const Hospital* MakeHospital(int patients) {
    hospital.name = hospital.hospitalName = "Ward";
    hospital.store = &engine.prefs();
    for (int i = 0; i < patients; ++i) {
      Patient& p = patientStore.emplace_back();
      p.name = "p" + std::to_string(i);
      test::GiveTestFigure(p, i % 3 + 1);
      p.skinColour = &skin;
      p.hairColour = &hairColour;
      hospital.patients.push_back(&p);
    }
    return &hospital;
  }
  // Stores the raw number, so counts outside 0 to 3 can be tried as well.
  void Stars(int patient, int stars) { engine.prefs().SetInt(hospital.GetPatientId(hospital.patients[patient]), stars); }

  /// Opens the list for the hospital with the given layout; the content's
  /// top edge starts at the viewport's top edge.
  void Open(int patients, float viewportHeight, float padding = 10, float spacing = 20) {
    MakeHospital(patients);
    Show(viewportHeight, padding, spacing);
  }
  void Show(float viewportHeight, float padding = 10, float spacing = 20) {
    state->currentHospital = &hospital;
    viewport->SetRect(kButtonW, viewportHeight);
    list->padding = padding;
    list->spacing = spacing;
    // The viewport is centred on its origin, so half its height is its top edge. Opening the list
    // may move the content on from here.
    listObject->localPosition.y = viewportHeight / 2;
    listObject->SetActive(true);
  }
  /// Puts the content at cy and runs one scroll update, as the scroll view would.
  void ScrollTo(float cy) {
    // The position is set on the object and the callback gets an empty argument, so the list must
    // take its position from the object itself.
    listObject->localPosition.y = cy;
    list->OnScrollCallback({});
  }

  // Returns the buttons in child order, which after some reuse is no longer the order of the
  // patients. Look a patient up with ButtonFor() instead of by position.
  std::vector<PatientButton*> Active() {
    std::vector<PatientButton*> out;
    for (size_t i = 0; i < listObject->childCount(); ++i)
      if (listObject->child(i)->activeSelf()) out.push_back(listObject->child(i)->Get<PatientButton>());
    return out;
  }
  // Skips pooled buttons, which are inactive and may still carry the index of the patient they
  // last showed. Null means the patient has no button at present.
  PatientButton* ButtonFor(int index) {
    for (PatientButton* b : Active())
      if (b->patientIdx == index) return b;
    return nullptr;
  }
  // Reads the edge fade on the button's root, not the dimming of a locked patient's contents.
  static float Alpha(const PatientButton* b) { return b->object().Get<FadeGroup>()->alpha; }

  Colour skin{"skin", {0.9f, 0.7f, 0.6f, 1}};
  Colour hairColour{"hair", {0.3f, 0.2f, 0.1f, 1}};
  Hospital hospital;
  std::deque<Patient> patientStore;
  Engine engine;
  GameState* state = nullptr;
  SceneObject* scrollObject = nullptr;
  ScrollView* scroll = nullptr;
  SceneObject* viewport = nullptr;
  SceneObject* listObject = nullptr;
  SelectPatientController* list = nullptr;
};

TEST_F(PatientList, AHospitalWithoutPatientsIsOnlyItsPadding) {
  Open(0, 600, /*padding=*/30, /*spacing=*/20);
  // The height is n x button + 2 x padding + (n - 1) x spacing. With n = 0 the last term takes one
  // spacing away, so 60 - 20 leaves 40.
  EXPECT_FLOAT_EQ(list->scrollHeight(), 2 * 30 - 20);
  EXPECT_FLOAT_EQ(listObject->size.y, 40);
  EXPECT_FLOAT_EQ(listObject->size.x, kButtonW);
  EXPECT_TRUE(Active().empty());
  EXPECT_TRUE(list->visiblePatients().empty());
  EXPECT_EQ(listObject->childCount(), 0u) << "measuring the template leaves no button behind";
}

TEST_F(PatientList, SizesTheListToAllItsButtons) {
  Open(7, 600, /*padding=*/30, /*spacing=*/20);
  // 700 for the buttons, 60 of padding and six gaps of 20 make 880.
  EXPECT_FLOAT_EQ(list->scrollHeight(), 7 * kButtonH + 2 * 30 + 6 * 20);
  EXPECT_FLOAT_EQ(list->halfViewportHeight(), 300);
  EXPECT_FLOAT_EQ(list->buttonHeight(), kButtonH);
}

TEST_F(PatientList, FirstButtonOpacityIsPaddingOverButtonHeight) {
  struct Case {
    float padding;
    float alpha;
  };
  // A centre may lie anywhere in the viewport that leaves room for half a button, so the band's
  // top edge is 50 below the viewport's. The first centre is padding + 50 below it, hence exactly
  // `padding` inside the band. Divided by the height of 100 that gives the opacity: 55 becomes
  // 0.55, and 160 is capped at 1.
  const Case cases[] = {{0, 0}, {10, 0.1f}, {55, 0.55f}, {99, 0.99f}, {100, 1}, {160, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("padding " + std::to_string(c.padding));
    // MakeHospital appends, so the patients of the previous row have to go first.
    patientStore.clear();
    hospital.patients.clear();
    listObject->SetActive(false);
    Open(3, 800, c.padding);
    PatientButton* first = ButtonFor(0);
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(Alpha(first), c.alpha, 1e-4f);
  }
}

TEST_F(PatientList, AViewportShorterThanAButtonShowsNone) {
  // The band's height is the viewport's minus one button's, here -1. Its lower edge lies above its
  // upper one, so no centre can be in it at any scroll position, which the loop below tries out.
  Open(5, kButtonH - 1);
  EXPECT_TRUE(Active().empty());
  for (float cy = -200; cy <= 400; cy += 7) {
    ScrollTo(cy);
    EXPECT_TRUE(Active().empty()) << "cy " << cy;
  }
}

// The two passes treat the edge differently: placing accepts a centre exactly on it, but the
// return pass keeps only centres strictly inside. A button on the edge is therefore returned and
// placed afresh in every update, which is harmless because its opacity is 0.
TEST_F(PatientList, AButtonOnTheBandEdgeIsPlacedTransparentAndPlacedAgainByTheNextUpdate) {
  // Padding 0 puts the first button's centre exactly on the band's top edge.
  Open(3, 400, /*padding=*/0, /*spacing=*/20);
  PatientButton* edge = ButtonFor(0);
  PatientButton* inside = ButtonFor(1);
  ASSERT_NE(edge, nullptr);
  ASSERT_NE(inside, nullptr);
  EXPECT_FLOAT_EQ(Alpha(edge), 0);
  EXPECT_FLOAT_EQ(Alpha(inside), 1);

  // Marks that only a fresh placing would overwrite.
  edge->levelNum->text = "stale";
  inside->levelNum->text = "stale";
  list->OnScrollCallback({});
  ASSERT_NE(ButtonFor(0), nullptr);
  EXPECT_EQ(ButtonFor(0)->levelNum->text, "1") << "returned in the return pass, placed again in the placing pass";
  EXPECT_EQ(ButtonFor(1)->levelNum->text, "stale") << "a button strictly inside is kept as it is";
  EXPECT_FLOAT_EQ(Alpha(ButtonFor(0)), 0);
}

TEST_F(PatientList, FadesOverTheLastButtonHeightBeforeEitherEdge) {
  // Buttons 100 high and touching; the viewport is 500, so the band of
  // centres is [c - 200, c + 200] with c = H/2 - cy. At cy = 225 the first
  // centre sits 25 inside the top edge and the fourth 75 inside the bottom one.
  Open(20, 500, /*padding=*/0, /*spacing=*/0);
  ScrollTo(225);
  ASSERT_NE(ButtonFor(0), nullptr);
  EXPECT_NEAR(Alpha(ButtonFor(0)), 0.25f, 1e-4f);
  EXPECT_NEAR(Alpha(ButtonFor(1)), 1.0f, 1e-4f) << "one button height inside the edge is opaque";
  EXPECT_NEAR(Alpha(ButtonFor(2)), 1.0f, 1e-4f);
  // The fourth centre is 25 + 3 x 100 = 325 below the band's top edge. The band is 400 high, so 75
  // remain to the bottom edge; the fifth centre, at 425, is already outside.
  ASSERT_NE(ButtonFor(3), nullptr);
  EXPECT_NEAR(Alpha(ButtonFor(3)), 0.75f, 1e-4f);
  EXPECT_EQ(ButtonFor(4), nullptr) << "its centre lies below the band";
}

TEST_F(PatientList, WhereTheFadeZonesOverlapTheTopOneWins) {
  // A 150 viewport leaves a band of 50: every centre in it is in both zones.
  Open(3, 150, /*padding=*/10, /*spacing=*/0);
  // First centre at H/2 - 60; the band is [c - 25, c + 25]. Put it 10 below the top.
  const float H = list->scrollHeight();
  // This comes to 75, whatever H is. The band then reaches from H/2 - 50 down to H/2 - 100, and
  // the first centre at H/2 - 60 is 10 below the top and 40 above the bottom. The bottom zone
  // would give 0.4, so 0.1 shows which rule was used.
  ScrollTo(H / 2 - (H / 2 - 60 - 25 + 10));
  ASSERT_NE(ButtonFor(0), nullptr);
  EXPECT_NEAR(Alpha(ButtonFor(0)), 0.1f, 1e-4f) << "(high - y) / bh, not (y - low) / bh";
}

TEST_F(PatientList, UnlocksAPatientByTheStarsOfTheOneBefore) {
  struct Case {
    std::vector<int> stars;
    std::vector<bool> unlocked;
  };
  // One star on the patient directly before is enough, and a patient's own stars do not count: in
  // the last row patient 1 has three but stays locked, because patient 0 has none. The first
  // patient is open in every row.
  const Case cases[] = {
      {{0, 0, 0, 0}, {true, false, false, false}},
      {{1, 0, 0, 0}, {true, true, false, false}},
      {{3, 0, 1, 0}, {true, true, false, true}},  // stars further back do not matter
      {{0, 3, 3, 3}, {true, false, true, true}},
  };
  for (const Case& c : cases) {
    patientStore.clear();
    hospital.patients.clear();
    listObject->SetActive(false);
    MakeHospital(4);
    for (int i = 0; i < 4; ++i) Stars(i, c.stars[i]);
    // The viewport is far taller than the list's 480, so all four patients have a button to look
    // at.
    Show(2000);
    for (int i = 0; i < 4; ++i) {
      PatientButton* b = ButtonFor(i);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->object().Get<Button>()->interactable, c.unlocked[i]) << "patient " << i;
      EXPECT_FLOAT_EQ(b->canvasGroup->alpha, c.unlocked[i] ? 1.0f : PatientButton::kLockedAlpha);
    }
  }
}

TEST_F(PatientList, StarsChooseTheStarSpritesAndTheMouth) {
  struct Case {
    int stars;
    const char* star1;
    const char* star2;
    const char* star3;
    const char* mouth;  // null: the mouth is left as it was
  };
  const Case cases[] = {
      {0, "star_empty", "star_empty", "star_empty", "mouth_sad"},
      {1, "star_full", "star_empty", "star_empty", "mouth_sad"},
      {2, "star_full", "star_full", "star_empty", "mouth_neutral"},
      {3, "star_full", "star_full", "star_full", "mouth_happy"},
      // A count the game never writes is damage, read as the nearest it writes.
      {4, "star_full", "star_full", "star_full", "mouth_happy"},
      {-1, "star_empty", "star_empty", "star_empty", "mouth_sad"},
  };
  Open(5, 2000);
  for (const Case& c : cases) {
    SCOPED_TRACE("stars " + std::to_string(c.stars));
    PatientButton* b = ButtonFor(0);
    ASSERT_NE(b, nullptr);
    Image* mouth = b->mouthController->object().Get<Image>();
    // A marker from outside the game's set. Rows 0 and 1 both expect the sad mouth, so without it
    // a refresh that left the mouth alone would go unnoticed in the second.
    mouth->sprite = SpriteNamed("before");
    Stars(0, c.stars);
    // The button reads the stored stars again on a refresh, so the list need not be reopened
    // between rows.
    b->RefreshButton();
    EXPECT_EQ(b->star1->sprite->name, c.star1);
    EXPECT_EQ(b->star2->sprite->name, c.star2);
    EXPECT_EQ(b->star3->sprite->name, c.star3);
    EXPECT_EQ(mouth->sprite->name, c.mouth ? c.mouth : "before");
  }
}

TEST_F(PatientList, DrawsThePatientsFaceInItsColours) {
  Open(2, 2000);
  // The second patient was given a different test figure from the first, so a button that drew the
  // first patient's face would be caught.
  PatientButton* b = ButtonFor(1);
  ASSERT_NE(b, nullptr);
  const Patient& p = *hospital.patients[1];
  EXPECT_EQ(b->face->sprite, p.face);
  EXPECT_EQ(b->hair->sprite, p.hair);
  EXPECT_EQ(b->face->color, skin.colour);
  EXPECT_EQ(b->hair->color, hairColour.colour);
  EXPECT_EQ(b->eyesController->eyesOpen, p.openEyes);
  EXPECT_EQ(b->eyesController->eyesClosed, p.closedEyes);
  EXPECT_EQ(b->eyesController->pupils, p.pupils);
  EXPECT_EQ(b->eyesController->object().Get<Image>()->sprite, p.openEyes);
  EXPECT_EQ(b->mouthController->neutralMouth, p.neutralMouth);
  EXPECT_EQ(b->hospital, &hospital);
}

TEST_F(PatientList, NumbersAreIndexPlusOneWhereverTheListIsScrolled) {
  Open(40, 500);
  // Jumps far down and back up again, so the buttons are handed from one patient to another and
  // must be given a new number each time.
  for (float cy : {250.0f, 1234.5f, 2555.0f, 4000.0f, 600.0f}) {
    ScrollTo(cy);
    ASSERT_FALSE(Active().empty());
    for (PatientButton* b : Active()) {
      EXPECT_EQ(b->levelNum->text, std::to_string(b->patientIdx + 1));
      EXPECT_EQ(b->patient, hospital.patients[b->patientIdx]);
    }
  }
}

TEST_F(PatientList, ScrollingFarAndBackReusesTheOldestButtonAndNeverGrowsPastThePeak) {
  Open(60, 520, /*padding=*/10, /*spacing=*/20);
  size_t peak = Active().size();
  const float pitch = 7.3f;  // deliberately not a divisor of the button pitch
  // The list's top edge is at half the viewport, 260, when scrolled to the start, and at the full
  // height minus 260 when scrolled to the end. The two loops cover the way between them in both
  // directions.
  const float bottom = list->scrollHeight() - 260;
  auto step = [&](float cy) {
    ScrollTo(cy);
    peak = std::max(peak, Active().size());
    // Buttons that left the band must be returned before new ones are placed. In the opposite
    // order a step could find the pool empty and create a button, although one was about to become
    // free.
    EXPECT_LE(listObject->childCount(), peak);
    // Active exactly when in use, and one visible patient per active button.
    EXPECT_EQ(list->usedButtonPool().size(), Active().size());
    EXPECT_EQ(list->visiblePatients().size(), Active().size());
    // The two pools together hold all the list's children: a button is in use or waiting, and none
    // gets lost or is counted twice.
    EXPECT_EQ(list->usedButtonPool().size() + list->unusedButtonPool().size(), listObject->childCount());
  };
  for (float cy = 260; cy < bottom; cy += pitch) step(cy);
  for (float cy = bottom; cy > 260; cy -= pitch) step(cy);
  EXPECT_LE(listObject->childCount(), peak);
  EXPECT_GT(peak, 0u);
}

TEST_F(PatientList, ReusesTheButtonThatWaitedLongest) {
  Open(30, 520, /*padding=*/10, /*spacing=*/20);
  // Jump one screen down at a time: all buttons leave, then the pool hands them out front first.
  for (int k = 1; k < 6; ++k) {
    // Copies, because the scroll below rearranges both pools. They record who was waiting and who
    // was in use before the jump.
    const std::vector<PatientButton*> before = list->usedButtonPool();
    const std::vector<PatientButton*> waiting = list->unusedButtonPool();
    // The band is 520 - 100 = 420 high, so a jump of 600 leaves no centre of the old view inside
    // the new one, and every button in use is returned.
    ScrollTo(260 + 600.0f * k);
    // Returned in child order and appended after the ones already waiting, so
    // the next placements take `waiting` first, then `before` in child order.
    std::vector<PatientButton*> expectedOrder = waiting;
    std::vector<PatientButton*> returned = before;
    // The return pass walks the list's children, so the buttons queue up in sibling order and not
    // in the order in which they were placed.
    std::sort(returned.begin(), returned.end(),
              [](PatientButton* a, PatientButton* b) { return a->object().siblingIndex() < b->object().siblingIndex(); });
    expectedOrder.insert(expectedOrder.end(), returned.begin(), returned.end());
    const auto& used = list->usedButtonPool();
    // Fewer may be in use than were free, but not more, since then a button would have been
    // created while others waited.
    ASSERT_LE(used.size(), expectedOrder.size());
    for (size_t i = 0; i < used.size(); ++i) EXPECT_EQ(used[i], expectedOrder[i]) << "jump " << k << " slot " << i;
  }
}

TEST_F(PatientList, APatientListedTwiceHasOneButtonAtATime) {
  MakeHospital(3);
  // The same patient now appears at index 0 and index 2. Buttons in view are tracked by patient,
  // so the first entry takes the button and the later one is skipped as already shown.
  hospital.patients[2] = hospital.patients[0];
  state->currentHospital = &hospital;
  viewport->SetRect(kButtonW, 2000);
  listObject->localPosition.y = 1000;
  listObject->SetActive(true);
  EXPECT_EQ(Active().size(), 2u);
  EXPECT_NE(ButtonFor(0), nullptr);
  EXPECT_EQ(ButtonFor(2), nullptr);
}

TEST_F(PatientList, FollowsTheScrollViewWhileActiveOnly) {
  Open(30, 520);
  // Goes through the scroll view and not through ScrollTo(), so it also tests that the list
  // subscribed to it. At 1500 the centres between 1290 and 1710 below the list's top are in the
  // band, which are patients 11 to 13.
  scroll->SetContentY(1500);
  const int firstShown = Active().front()->patientIdx;
  EXPECT_GT(firstShown, 5) << "the list followed the scroll view";
  listObject->SetActive(false);
  // Deactivated: nothing moves in the pools, and scrolling reaches nobody.
  const auto used = list->usedButtonPool();
  scroll->SetContentY(300);
  EXPECT_EQ(list->usedButtonPool(), used);
}

TEST_F(PatientList, ReopeningForAnotherHospitalShowsOnlyItsPatients) {
  Open(6, 2000);
  ASSERT_EQ(Active().size(), 6u);
  Hospital other;
  other.name = other.hospitalName = "Other";
  other.store = &engine.prefs();
  std::deque<Patient> otherPatients(2);
  for (size_t i = 0; i < otherPatients.size(); ++i) {
    // Copies a complete patient, so the buttons have sprites and colours to draw; the new name
    // then makes it a patient of its own.
    otherPatients[i] = *hospital.patients[0];
    otherPatients[i].name = "o" + std::to_string(i);
    other.patients.push_back(&otherPatients[i]);
  }
  listObject->SetActive(false);
  state->currentHospital = &other;
  listObject->SetActive(true);
  ASSERT_EQ(Active().size(), 2u);
  for (PatientButton* b : Active()) {
    EXPECT_EQ(b->hospital, &other);
    EXPECT_EQ(b->patient, other.patients[b->patientIdx]);
  }
  // Reopening returns the six old buttons to the pool before placing two, so no further ones have
  // to be built.
  EXPECT_LE(listObject->childCount(), 6u) << "the old buttons were pooled and reused";
}

TEST_F(PatientList, PressingAnUnlockedPatientStoresItsIndexAndAsksForThePlayScene) {
  // Both names are static and outlive a single test. They are cleared at the start for a known
  // state and again at the end for the tests that follow.
  SceneController::lastScene.clear();
  SceneController::currentScene.clear();
  // A patient that is opened starts a scene change, and the scene's fade object is built here for
  // it, as this engine has no real scene.
  BuildFade(engine.sceneRoot());
  MakeHospital(3);
  // One star on patient 0 opens patient 1. Patient 1 has none, so patient 2 remains locked and its
  // press must not request a scene.
  Stars(0, 1);
  Show(2000);
  ButtonFor(2)->object().Get<Button>()->Click();  // locked: patient 2 has no stars
  EXPECT_EQ(SceneController::currentScene, "");
  ButtonFor(1)->object().Get<Button>()->Click();
  EXPECT_EQ(state->patientIdx, 1);
  EXPECT_EQ(SceneController::currentScene, kPlayScene);
  SceneController::lastScene.clear();
  SceneController::currentScene.clear();
}

TEST_F(PatientList, ALockedPatientShowsItsPadlockAndAPressSaysWhichCureOpensIt) {
  SceneController::lastScene.clear();
  SceneController::currentScene.clear();
  BuildFade(engine.sceneRoot());
  MakeHospital(4);
  Stars(0, 2);
  Show(2000);
  // Two stars on patient 0 open patient 1; patients 2 and 3 each follow one without stars, so the
  // padlock shows from index 2 on.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ButtonFor(i)->lockBadge->activeSelf(), i >= 2) << "patient " << i;
  ButtonFor(1)->object().Get<Button>()->Click();  // open: it plays, says nothing
  EXPECT_TRUE(engine.notices().history().empty());
  ButtonFor(3)->object().Get<Button>()->Click();
  ASSERT_EQ(engine.notices().history().size(), 1u);
  EXPECT_EQ(engine.notices().history().back(), "Cure patient 3 to open");  // the one before it, by its number
  EXPECT_EQ(state->patientIdx, 1) << "a locked press starts nothing";
  // The padlock follows the lock when a reused button shows an open patient.
  Stars(2, 1);
  // The stored star is read again when the list is reopened. Patient 2 now has one, which unlocks
  // patient 3.
  listObject->SetActive(false);
  listObject->SetActive(true);
  EXPECT_FALSE(ButtonFor(3)->lockBadge->activeSelf());
  SceneController::lastScene.clear();
  SceneController::currentScene.clear();
}

// 20 patients, 100 high, 20 apart, 10 of padding: H = 2400; a viewport of
// 500 puts the content between 250 (its top at the top) and 2150. Patient i
// sits in the middle of the viewport at 60 + 120 i.
TEST_F(PatientList, OpensAtThePatientJustPlayedOrElseTheFirstNotYetCured) {
  struct Case {
    const char* name;
    std::vector<int> cured;  // the patients with a star
    const char* lastScene;   // where the menus came from
    int patientIdx;          // the one last played
    float contentY;
    int inView;              // a patient whose button shows there
  };
  // All twenty indices, for the rows in which no uncured patient is left to open at.
  const std::vector<int> all = [] {
    std::vector<int> v;
    for (int i = 0; i < 20; ++i) v.push_back(i);
    return v;
  }();
  // The wanted position is kept within 250 and 2150: patient 0 would need 60 and gets 250, and
  // index 20, one past the end, gets 2150. In the fourth row patient 9 is open because 8 is cured,
  // so the list goes there although 3 is the first uncured. In the last row 8 has no star, so 9 is
  // locked and patient 2 is shown instead.
  const Case cases[] = {
      {"a fresh start opens at the top", {}, "", 0, 250, 0},
      {"the first not yet cured in the middle", {0, 1, 2, 3, 4, 5, 8}, "", 3, 60 + 120 * 6, 6},
      {"every patient cured opens at the top", all, "", 19, 250, 0},
      {"back from a level at the patient played", {0, 1, 2, 8}, "PlayScene", 9, 60 + 120 * 9, 9},
      {"back after the last patient: the list's end", all, "PlayScene", 20, 2150, 19},
      {"back from the first patient: the top", {}, "PlayScene", 0, 250, 0},
      {"back from a patient the list shows locked: where the player goes on", {0, 1}, "PlayScene", 9,
       60 + 120 * 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    patientStore.clear();
    hospital.patients.clear();
    listObject->SetActive(false);
    MakeHospital(20);
    // Patients have the same names in each row and share one store, so the stars of the row before
    // are reset first.
    for (int i = 0; i < 20; ++i) Stars(i, 0);
    for (int i : c.cured) Stars(i, 1);
    SceneController::lastScene = c.lastScene;
    state->patientIdx = c.patientIdx;
    // A list of its own for each case: the first population in a scene is
    // the one that opens at the patient played.
    listObject = &engine.CreateObject(std::string("List ") + c.name, viewport);
    listObject->pivot = {0.5f, 1.0f};
    listObject->SetActive(false);
    list = &listObject->Add<SelectPatientController>();
    list->patientButtonPrefab = &ButtonTemplate();
    // The scroll view has to follow the new list; otherwise it would go on moving the one of the
    // row before.
    scroll->content = listObject;
    Show(500);
    EXPECT_FLOAT_EQ(listObject->localPosition.y, c.contentY);
    EXPECT_NE(ButtonFor(c.inView), nullptr) << "the patient it opens at has its button";
  }
  SceneController::lastScene.clear();
}

TEST_F(PatientList, BackFromALevelOpensThereOnceThenWhereThePlayerGoesOn) {
  MakeHospital(20);
  // The star on patient 11 opens patient 12, the one just played. Patient 4 is the first without a
  // star, so the two rules lead to different positions, 1500 and 540.
  for (int i : {0, 1, 2, 3, 11}) Stars(i, 1);
  SceneController::lastScene = kPlayScene;
  state->patientIdx = 12;
  Show(500);
  EXPECT_FLOAT_EQ(listObject->localPosition.y, 60 + 120 * 12);
  // Off to the hospital list and back into another hospital, then this one again.
  Hospital other;
  other.name = other.hospitalName = "Other";
  other.store = &engine.prefs();
  other.patients = {hospital.patients[0], hospital.patients[1]};
  // The list is opened three times in all. The return from the level counts for the first opening
  // alone; the scene name and the stored index are still unchanged at the third, so the list
  // itself has to remember that it was used.
  listObject->SetActive(false);
  state->currentHospital = &other;
  listObject->SetActive(true);
  listObject->SetActive(false);
  state->currentHospital = &hospital;
  listObject->SetActive(true);
  EXPECT_FLOAT_EQ(listObject->localPosition.y, 60 + 120 * 4) << "the first not yet cured";
  SceneController::lastScene.clear();
}

TEST_F(PatientList, WritesTheHospitalsNameInTheHeader) {
  Text& header = engine.CreateObject("Header").Add<Text>();
  // Set before opening, because the name is written when the list is activated.
  list->hospitalTitle = &header;
  Open(3, 500);
  EXPECT_EQ(header.text, "Ward");
}

TEST_F(PatientList, TheWheelScrollsTheListUnderThePointerWithinItsEnds) {
  viewport->SetRect(kButtonW, 500);
  // The pointer is tested against this area. It reaches 250 up and down from the centre, so a
  // pointer at the origin is over the list and one at 400 is beside it.
  scrollObject->SetRect(kButtonW, 500);
  Open(20, 500);
  const float top = listObject->localPosition.y;
  engine.pointer().Scroll({0, 0}, 300);
  // The wheel movement is only recorded by the call above; the scroll view takes it up during a
  // frame.
  engine.Step(1.0f / 60);
  EXPECT_FLOAT_EQ(listObject->localPosition.y, top + 300);
  EXPECT_NE(ButtonFor(4), nullptr) << "the list placed the buttons for the new position";
  engine.pointer().Scroll({0, 0}, -10000);  // far past the top: it stops there
  engine.Step(1.0f / 60);
  EXPECT_FLOAT_EQ(listObject->localPosition.y, top);
  engine.pointer().Scroll({0, 400}, 300);  // beside the list: nothing to scroll there
  engine.Step(1.0f / 60);
  EXPECT_FLOAT_EQ(listObject->localPosition.y, top);
}

// Adds a scroll bar to the patient list fixture: a track 400 high with a thumb inside. The base
// SetUp must run first, because the indicator points to the scroll view it creates.
class ListIndicator : public PatientList {
 protected:
  void SetUp() override {
    PatientList::SetUp();
    track = &engine.CreateObject("Track");
    track->SetRect(12, 400);
    fade = &track->Add<FadeGroup>();
    thumb = &engine.CreateObject("Thumb", track);
    thumb->SetRect(12, 400);
    indicator = &track->Add<ScrollIndicator>();
    indicator->scroll = scroll;
    indicator->thumb = thumb;
  }
  SceneObject* track = nullptr;
  SceneObject* thumb = nullptr;
  FadeGroup* fade = nullptr;
  ScrollIndicator* indicator = nullptr;
};

TEST_F(ListIndicator, TheThumbShowsHowMuchIsInViewAndWhere) {
  Open(20, 500);  // content 2400, viewport 500: the thumb is 400 x 500 / 2400 long
  // About 83.3, which leaves 316.7 of the track to travel, so the thumb's centre moves between
  // +158.3 and -158.3.
  const float h = 400.0f * 500 / 2400;
  const struct {
    float contentY;
    // The list can scroll 2400 - 500 = 1900, from 250 to 2150. At 1200 it has gone 950, half of
    // that, so the thumb sits in the middle at 0.
    float thumbY;
  } cases[] = {{250, (400 - h) / 2}, {2150, -(400 - h) / 2}, {1200, (400 - h) / 2 - (400 - h) * (950.0f / 1900)},
               {100, (400 - h) / 2}, {2300, -(400 - h) / 2}};  // past the ends (the elastic pull) it stays at the end
  for (const auto& c : cases) {
    listObject->localPosition.y = c.contentY;
    // Called directly instead of stepping the engine, so the position set above is measured as it
    // is, even when it lies past an end.
    indicator->Refresh();
    EXPECT_FLOAT_EQ(fade->alpha, 1);
    EXPECT_NEAR(thumb->size.y, h, 1e-3);
    EXPECT_NEAR(thumb->localPosition.y, c.thumbY, 1e-3) << "content at " << c.contentY;
  }
}

TEST_F(ListIndicator, AListThatFitsShowsNoBarAndALongOneKeepsAThumbToSee) {
  // Three buttons, two gaps and the padding make 360, which fits into the viewport of 500.
  Open(3, 500);
  indicator->Refresh();
  EXPECT_FLOAT_EQ(fade->alpha, 0);
  listObject->SetActive(false);
  patientStore.clear();
  hospital.patients.clear();
  // 2000 patients make a list 240000 high. In proportion the thumb would be less than one unit
  // long, so the minimum height applies.
  MakeHospital(2000);
  listObject->SetActive(true);
  indicator->Refresh();
  EXPECT_FLOAT_EQ(fade->alpha, 1);
  EXPECT_FLOAT_EQ(thumb->size.y, indicator->minThumbHeight);
}

}  // namespace
}  // namespace wm
