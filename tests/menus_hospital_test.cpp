// The hospital list: the trim, fill, configure and unlock passes over the
// list's children, and what a button shows and does.
#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "characters/character_controller.h"
#include "characters/mouth_controller.h"
#include "content/content_model.h"
#include "menus/hospital_button.h"
#include "menus/main_controller.h"
#include "menus/select_hospital_controller.h"
#include "platform/animator.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/preferences.h"
#include "platform/prefab.h"
#include "platform/ui.h"
#include "scenes/figure.h"
#include "state/game_state.h"

namespace wm {
namespace {

// One frame at 60 frames per second.
constexpr float kDt = 1.0f / 60.0f;

// A button with the labels the list writes and, with `withFigure`, a flavour figure.
Prefab ButtonTemplate(bool withFigure) {
  // The builder runs once for each button the list makes, so every pointer below refers to that
  // button's own children. The flag is captured by value because the prefab outlives this call.
  return Prefab{"HospitalButton", [withFigure](SceneObject& root) {
                  Engine& e = root.engine();
                  root.SetRect(600, 220);
                  auto& pressable = root.Add<Button>();
                  auto& b = root.Add<HospitalButton>();
                  // Handlers are bound by operation name. An interactable button runs the first
                  // and a locked one the second, which is how one Click() call in the tests covers
                  // both the choice and the message.
                  pressable.onClick.Add(b, "HospitalSelected");
                  pressable.onLockedClick.Add(b, "LockedPressed");
                  b.hospitalTitle = &e.CreateObject("Title", &root).Add<Text>();
                  SceneObject& stars = e.CreateObject("StarText", &root);
                  // The count hangs below the StarText object, so switching that object off for a
                  // locked hospital hides the count along with it.
                  b.starCount = &e.CreateObject("StarCount", &stars).Add<Text>();
                  b.starText = &stars;
                  SceneObject& require = e.CreateObject("RequireText", &root);
                  require.Add<Text>();
                  b.requireText = &require;
                  // Without the figure the flavour is not set here, so most tests also run the
                  // list over buttons that have no figure to dress.
                  if (withFigure) b.flavour = &BuildFigure(root, "Figure", 0.5f);
                }};
}

// Sets up a menu with the list as an inactive child. A test fills `hospitals`, calls Activate() to
// run the list's passes, and then reads the buttons by child index, which is also the hospital's
// index. The controller, template and content members are declared before the engine, so they are
// destroyed after it and stay valid for the objects that point to them.
class HospitalList : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.CreateObject("GameState").Add<GameState>();
    SceneObject& menuObject = engine.CreateObject("Menu");
    menuObject.Add<Animator>(&menuController);  // first: the controller reads it on activation
    menuObject.Add<MainController>();
    listObject = &engine.CreateObject("List", &menuObject);
    // The list is switched off before its controller is added, so the activation work waits until
    // the prefab and the hospitals are set.
    listObject->SetActive(false);
    list = &listObject->Add<SelectHospitalController>();
    list->selectHospitalButtonPrefab = &buttonTemplate;
  }

  // Hospitals named "H0", "H1", … with `patients` patients each.
  const Hospital* AddHospital(int patients) {
    Hospital& h = hospitals.emplace_back();
    // The number is taken after the entry was added, so the first hospital is "H0". Clearing the
    // deque starts the numbering again.
    h.name = h.hospitalName = "H" + std::to_string(hospitals.size() - 1);
    h.store = &engine.prefs();
    for (int i = 0; i < patients; ++i) {
      Patient& p = patientStore.emplace_back();
      p.name = h.name + "_p" + std::to_string(i);
      p.happyMouth = SpriteNamed("mouth_happy");
      p.sadMouth = SpriteNamed("mouth_sad");
      h.patients.push_back(&p);
    }
    // front() may not be called on an empty vector, so a hospital without patients gets no flavour
    // patient.
    h.hospitalFlavour = h.patients.empty() ? nullptr : h.patients.front();
    return &h;
  }
  // Writes the number to the preferences as it is, without a range check, so tests can also store
  // counts the game would not award.
  void Stars(const Hospital* h, int patient, int stars) { engine.prefs().SetInt(h->GetPatientId(h->patients[patient]), stars); }

  // The passes run on activation, and switching on an object that is already active would not
  // trigger them; hence off first.
  void Activate() {
    listObject->SetActive(false);
    listObject->SetActive(true);
  }
  HospitalButton& ButtonAt(size_t i) { return *listObject->child(i)->Get<HospitalButton>(); }
  bool Unlocked(size_t i) { return listObject->child(i)->Get<Button>()->interactable; }
  std::string NeedLabel(size_t i) { return ButtonAt(i).requireText->Get<Text>()->text; }

  // The menu needs a trigger for HospitalSelected to set; the state has played through.
  AnimatorController menuController = [] {
    AnimatorController c;
    c.name = "TestMenu";
    for (std::string_view t : MainController::allTriggers) c.parameters.push_back({std::string(t), AnimParameter::Kind::Trigger});
    c.parameters.push_back({"FromPlayScene", AnimParameter::Kind::Bool});
    AnimState s;
    s.name = "Idle";
    s.length = 0;
    c.states = {s};
    return c;
  }();
  Prefab buttonTemplate = ButtonTemplate(/*withFigure=*/false);
  // Deques, because emplace_back leaves earlier elements where they are. The list and the
  // hospitals keep pointers into these two, which a growing vector would invalidate.
  std::deque<Hospital> hospitals;
  std::deque<Patient> patientStore;
  Engine engine;
  SceneObject* listObject = nullptr;
  SelectHospitalController* list = nullptr;
};

TEST_F(HospitalList, UnlocksByTheStarsEarnedOverTheWholeList) {
  struct Case {
    const char* name;
    std::vector<int> starsPerHospital;  // stars stored in each hospital's first patient(s)
    std::vector<bool> unlocked;
  };
  // The hospital at index i needs 100 x i stars, compared with the sum over the whole list. In the
  // fourth row 60 + 0 + 140 = 200 opens the third hospital, although most of the stars were earned
  // in that hospital itself; in the last row 199 falls one short of it.
  const Case cases[] = {
      {"no stars: only the first", {0, 0, 0}, {true, false, false}},
      {"99 stars", {99, 0, 0}, {true, false, false}},
      {"exactly 100 unlocks the second", {100, 0, 0}, {true, true, false}},
      {"stars of a locked hospital count too", {60, 0, 140}, {true, true, true}},
      {"199 spread out", {50, 50, 99}, {true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hospitals.clear();
    std::vector<const Hospital*> list3;
    // 50 patients can hold up to 150 stars, enough for the largest entry in the table, 140.
    for (size_t i = 0; i < c.starsPerHospital.size(); ++i) list3.push_back(AddHospital(50));
    for (size_t i = 0; i < list3.size(); ++i) {
      // Up to 3 stars per patient, so a hospital's earned stars are exact.
      int left = c.starsPerHospital[i];
      // Hands out threes until the rest is smaller. For 140 the first 46 patients get 3 (138), the
      // next gets 2, and the others get 0. The zeros are written as well, so no patient's count is
      // left over.
      for (int p = 0; p < 50; ++p, left -= 3) Stars(list3[i], p, left >= 3 ? 3 : (left > 0 ? left : 0));
    }
    list->hospitals = list3;
    Activate();
    for (size_t i = 0; i < c.unlocked.size(); ++i) {
      EXPECT_EQ(Unlocked(i), c.unlocked[i]) << "hospital " << i;
      EXPECT_EQ(ButtonAt(i).starText->activeSelf(), c.unlocked[i]);
      EXPECT_EQ(ButtonAt(i).requireText->activeSelf(), !c.unlocked[i]);
    }
  }
}

TEST_F(HospitalList, DamagedStarValuesNeitherLockTheFirstHospitalNorOpenTheOthers) {
  // Values a damaged or edited file may hold: a plain sum of two of them
  // wraps below zero, which would lock even the first hospital.
  const int32_t damaged[] = {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), 1000, -7};
  for (int32_t value : damaged) {
    SCOPED_TRACE(value);
    hospitals.clear();
    std::vector<const Hospital*> list3 = {AddHospital(2), AddHospital(2), AddHospital(2)};
    for (const Hospital* h : list3)
      for (int p = 0; p < 2; ++p) Stars(h, p, value);
    list->hospitals = list3;
    Activate();
    EXPECT_TRUE(Unlocked(0));
    EXPECT_FALSE(Unlocked(1));  // at most 3 a patient: 18 stars in all
    // Each stored value is limited to the range 0 to 3 before it is added. The largest integer and
    // 1000 count as 3 for each of the two patients, giving 6, while the smallest integer and -7
    // count as 0.
    const std::string expected = value > 0 ? "6 / 6" : "0 / 6";
    EXPECT_EQ(ButtonAt(0).starCount->text, expected);
  }
}

TEST_F(HospitalList, RequirementLabelsHoldTheirThresholdAlsoWhenHidden) {
  list->hospitals = {AddHospital(2), AddHospital(2), AddHospital(2)};
  // The label is written before or regardless of the switch that hides it: the first hospital is
  // open, so its label is hidden, yet it still reads "Need 0 ★".
  Activate();
  EXPECT_EQ(ButtonAt(0).requireStars, 0);
  EXPECT_EQ(NeedLabel(0), "Need 0 ★");
  EXPECT_FALSE(ButtonAt(0).requireText->activeSelf());
  EXPECT_EQ(NeedLabel(1), "Need 100 ★");
  EXPECT_EQ(NeedLabel(2), "Need 200 ★");
  EXPECT_TRUE(ButtonAt(2).requireText->activeSelf());
}

TEST_F(HospitalList, ShowsNameAndEarnedOverTotalStars) {
  const Hospital* h = AddHospital(10);
  // 3 + 3 + 1 = 7 stars earned; the total is three for each of the ten patients, played or not.
  Stars(h, 0, 3);
  Stars(h, 1, 3);
  Stars(h, 5, 1);
  list->hospitals = {h};
  Activate();
  EXPECT_EQ(ButtonAt(0).hospitalTitle->text, "H0");
  EXPECT_EQ(ButtonAt(0).starCount->text, "7 / 30");
  EXPECT_EQ(ButtonAt(0).hospital, h);
}

TEST_F(HospitalList, AnEmptyEntryKeepsItsIndexAndItsButtonAsItWas) {
  const Hospital* a = AddHospital(2);
  const Hospital* b = AddHospital(2);
  const Hospital* c = AddHospital(40);
  for (int p = 0; p < 34; ++p) Stars(c, p, 3);  // 102 stars, all in C
  list->hospitals = {a, b, c};
  Activate();
  ASSERT_TRUE(Unlocked(1));
  ASSERT_FALSE(Unlocked(2));

  // Opening the list with a null in the middle must neither crash nor close the gap. The button at
  // that index is skipped by the configure and unlock passes instead of being emptied or removed.
  list->hospitals = {a, nullptr, c};
  Activate();
  // Child 1 is left alone: still B, still unlocked, still its old label.
  EXPECT_EQ(ButtonAt(1).hospital, b);
  EXPECT_EQ(ButtonAt(1).hospitalTitle->text, "H1");
  EXPECT_TRUE(Unlocked(1));
  // C keeps needing 200: the gap still takes its index.
  EXPECT_EQ(ButtonAt(2).requireStars, 200);
  // C alone holds 102 stars. Had it moved up to index 1, where 100 are enough, it would be open
  // now.
  EXPECT_FALSE(Unlocked(2));
}

TEST_F(HospitalList, ShrinkingTheListDestroysSurplusButtonsAtTheEndOfTheFrame) {
  for (int i = 0; i < 5; ++i) AddHospital(1);
  list->hospitals = {&hospitals[0], &hospitals[1], &hospitals[2], &hospitals[3], &hospitals[4]};
  Activate();
  ASSERT_EQ(listObject->childCount(), 5u);
  std::vector<SceneObject*> before;
  for (size_t i = 0; i < 5; ++i) before.push_back(listObject->child(i));

  list->hospitals.resize(3);
  // Activated inside a frame, as the menu does it.
  listObject->SetActive(false);
  bool checkedDuringFrame = false;
  // Runs a hook from within a frame, so the test can look at the list after the surplus buttons
  // are marked but before they are removed. Outside a frame the two moments could not be told
  // apart.
  struct Probe : Component {
    std::function<void()> hook;
    void OnFrame() override {
      if (hook) hook();
      // Cleared after the call, so the hook runs in one frame only.
      hook = {};
    }
  };
  auto& probe = engine.CreateObject("Probe").Add<Probe>();
  probe.hook = [&] {
    listObject->SetActive(true);
    EXPECT_EQ(listObject->childCount(), 5u) << "destruction waits for the end of the frame";
    // The mark is set at once, while the object remains a child until the frame ends. Code walking
    // the children in the same frame still meets it and has to check destroyed().
    EXPECT_TRUE(listObject->child(3)->destroyed());
    EXPECT_TRUE(listObject->child(4)->destroyed());
    EXPECT_FALSE(listObject->child(2)->destroyed());
    checkedDuringFrame = true;
  };
  engine.Step(kDt);
  // Without this the test would pass even if the hook had not run, since its expectations would
  // not have been reached.
  ASSERT_TRUE(checkedDuringFrame);
  ASSERT_EQ(listObject->childCount(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(listObject->child(i), before[i]) << "no button is made anew";
}

TEST_F(HospitalList, PressingAnUnlockedButtonChoosesTheHospitalAndAsksForThePatientList) {
  list->hospitals = {AddHospital(1), AddHospital(1)};
  Activate();
  Animator& menu = *engine.Find<Animator>();
  GameState& state = *engine.Find<GameState>();

  listObject->child(1)->Get<Button>()->Click();  // locked: nothing
  EXPECT_EQ(state.currentHospital, nullptr);
  // The test controller has one state and no transitions, so nothing consumes a trigger once it is
  // set, and reading it directly shows whether the press asked for the patient list.
  EXPECT_FALSE(menu.IsTriggerSet("SelectPatient"));

  listObject->child(0)->Get<Button>()->Click();
  EXPECT_EQ(state.currentHospital, &hospitals[0]);
  EXPECT_TRUE(menu.IsTriggerSet("SelectPatient"));
}

TEST_F(HospitalList, PressingALockedButtonSaysHowManyMoreStarsOpenIt) {
  // Hospital 0 has 40 patients; hospital 1 needs 100 stars in all, hospital 2 200.
  const struct {
    int stars;  // three stars each for the first patients, then this many more
    int extra;
    size_t pressed;
    const char* said;
  } cases[] = {
      {0, 0, 1, "Earn 100 more stars to open H1"},
      {12, 1, 1, "Earn 63 more stars to open H1"},
      {33, 0, 1, "Earn 1 more star to open H1"},
      {33, 0, 2, "Earn 101 more stars to open H2"},
  };
  list->hospitals = {AddHospital(40), AddHospital(1), AddHospital(1)};
  for (const auto& c : cases) {
    // Patients before c.stars get three stars, the one at that index gets the remainder, and the
    // rest are reset to zero so that the row before leaves nothing behind.
    for (int i = 0; i < 40; ++i) Stars(&hospitals[0], i, i < c.stars ? 3 : i == c.stars ? c.extra : 0);
    Activate();
    const size_t before = engine.notices().history().size();
    listObject->child(c.pressed)->Get<Button>()->Click();
    ASSERT_EQ(engine.notices().history().size(), before + 1);
    EXPECT_EQ(engine.notices().history().back(), c.said);
    engine.notices().Next();  // read: the same words may be said again
    engine.notices().Next();
  }
  listObject->child(0)->Get<Button>()->Click();  // open: says nothing
  EXPECT_EQ(engine.notices().history().size(), std::size(cases));
}

TEST_F(HospitalList, TheFlavourFigureShowsTheHospitalsPatientSmiling) {
  Prefab withFigure = ButtonTemplate(/*withFigure=*/true);
  // The template has to be swapped before the first activation, because buttons the list already
  // has are kept and not built again.
  list->selectHospitalButtonPrefab = &withFigure;
  const Hospital* h = AddHospital(3);
  list->hospitals = {h};
  Activate();
  CharacterController* figure = ButtonAt(0).flavour;
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(figure->character, h->hospitalFlavour);
  ASSERT_NE(figure->mouth, nullptr);
  EXPECT_EQ(figure->mouth->object().Get<Image>()->sprite, SpriteNamed("mouth_happy"));
}

}  // namespace
}  // namespace wm
