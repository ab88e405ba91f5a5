// The labels that open a level: the patient's number, the difficulty word
// and the objective rows, each row showing the sickness of its place.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/content_model.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "rules/objective_dialog_sickness_controller.h"
#include "rules/patient_name_controller.h"
#include "state/game_state.h"
#include "tests/support/board_world.h"

namespace wm {
namespace {

using test::BoardOptions;
using test::BoardWorld;

// Filled in by the hook that WithLabels installs, so the pointers are null and `rows` is empty
// until a BoardWorld has been built from those options. They point at components of that world's
// scene and own nothing, so read them only while the world lives.
struct Labels {
  Text* name = nullptr;
  Text* difficulty = nullptr;
  std::vector<ObjectiveDialogSicknessController*> rows;  // in creation order
};

// The labels in the play scene of `patient`; rows made at these heights.
BoardOptions WithLabels(Labels& labels, int patient, std::vector<float> rowHeights = {},
                        std::function<void(Content&)> editContent = {}) {
  BoardOptions o;
  o.patient = patient;
  o.editContent = std::move(editContent);
  // `labels` is captured by reference and must still exist when the hook runs, which is why each
  // test declares it before its BoardWorld. The heights are copied, because the parameter is gone
  // once this function returns.
  o.beforeBoard = [&labels, rowHeights](PlayScene& s) {
    Engine& e = s.canvas->engine();
    auto& names = e.CreateObject("Names", s.hud).Add<PatientNameController>();
    names.patientName = labels.name = &e.CreateObject("Name", s.hud).Add<Text>();
    names.difficulty = labels.difficulty = &e.CreateObject("Difficulty", s.hud).Add<Text>();
    SceneObject& dialog = e.CreateObject("Objective", s.hud);
    // Rows are appended in the order of `rowHeights`, so `labels.rows[i]` is the row at
    // `rowHeights[i]`, whatever place it takes on screen.
    for (float y : rowHeights) {
      SceneObject& row = e.CreateObject("Row", &dialog);
      row.localPosition.y = y;
      auto& r = row.Add<ObjectiveDialogSicknessController>();
      r.sicknessName = &e.CreateObject("Name", &row).Add<Text>();
      r.pill1 = &e.CreateObject("Pill1", &row).Add<Image>();
      r.pill2 = &e.CreateObject("Pill2", &row).Add<Image>();
      r.pill3 = &e.CreateObject("Pill3", &row).Add<Image>();
      labels.rows.push_back(&r);
    }
  };
  return o;
}

TEST(IntroLabels, ThePatientIsNumberedFromOne) {
  for (int idx : {0, 4, 9}) {
    Labels labels;
    // Ten patients, so the last one has index 9.
    BoardWorld w(WithLabels(labels, idx, {}, [](Content& c) {
      // Copies of the first patient fill the list, so indices 4 and 9 exist; only the position in
      // the list differs between them.
      auto& patients = c.hospitals.front().patients;
      while (patients.size() < 10) patients.push_back(patients.front());
    }));
    EXPECT_EQ(labels.name->text, "Patient " + std::to_string(idx + 1));
  }
}

TEST(IntroLabels, DifficultyRisesWithTheSicknesses) {
  const Color green{0, 1, 0, 1}, yellow{1, 0.92156863f, 0.015686275f, 1}, red{1, 0, 0, 1};
  const struct {
    int patient;  // with 1, 2, 3 and 8 sicknesses
    const char* word;
    Color colour;
  } cases[] = {{test::kAnn, "Simple", green},
               {test::kBob, "Easy", green},
               {test::kCat, "Moderate", yellow},
               {test::kDan, "Hard", red}};
  // One and two sicknesses share green, so the word and the colour are checked separately: a right
  // colour alone would not tell "Simple" from "Easy".
  for (const auto& k : cases) {
    Labels labels;
    BoardWorld w(WithLabels(labels, k.patient));
    EXPECT_EQ(labels.difficulty->text, k.word);
    EXPECT_EQ(labels.difficulty->color, k.colour) << k.word;
  }
}

TEST(IntroLabels, RowsShowTheSicknessesFromTheLowestUpAndHideTheRest) {
  Labels labels;
  // Made out of order: the place comes from the height alone.
  BoardWorld w(WithLabels(labels, test::kBob, {30, -170, 130, -70}));
  const auto& sicknesses = w.state().CurrentPatient()->sicknesses;
  // Sorted upwards the heights are -170, -70, 30 and 130, which are rows 1, 3, 0 and 2. Bob has
  // two sicknesses, so rows 1 and 3 show them and rows 0 and 2 are hidden.
  ObjectiveDialogSicknessController* lowest = labels.rows[1];
  ObjectiveDialogSicknessController* second = labels.rows[3];
  EXPECT_EQ(lowest->sicknessName->text, sicknesses[0]->sicknessName);
  EXPECT_EQ(second->sicknessName->text, sicknesses[1]->sicknessName);
  EXPECT_TRUE(lowest->object().activeSelf());
  EXPECT_TRUE(second->object().activeSelf());
  EXPECT_FALSE(labels.rows[0]->object().activeSelf());
  EXPECT_FALSE(labels.rows[2]->object().activeSelf());
  EXPECT_EQ(second->pill1->sprite, sicknesses[1]->tiles[0]->tileSprite);
}

TEST(IntroLabels, ARowShowsTheFirstThreeOfFivePills) {
  Labels labels;
  BoardWorld w(WithLabels(labels, test::kAnn, {0}, [](Content& c) {
    Sickness& flu = c.sicknesses.front();
    // Five different kinds, so a wrong order or a wrong choice of three would show: the row has
    // images for G, P and Z, and R and B are left out.
    flu.tiles = {c.FindTile("G"), c.FindTile("P"), c.FindTile("Z"), c.FindTile("R"), c.FindTile("B")};
  }));
  const auto& row = *labels.rows.front();
  EXPECT_EQ(row.pill1->sprite, w.Kind("G")->tileSprite);
  EXPECT_EQ(row.pill2->sprite, w.Kind("P")->tileSprite);
  EXPECT_EQ(row.pill3->sprite, w.Kind("Z")->tileSprite);
}

}  // namespace
}  // namespace wm
