#include "menus/select_patient_controller.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "content/content_model.h"
#include "menus/patient_button.h"
#include "menus/scene_controller.h"
#include "menus/scene_names.h"
#include "platform/engine.h"
#include "platform/prefab.h"
#include "platform/scroll_view.h"
#include "platform/translation.h"
#include "platform/ui.h"
#include "state/game_state.h"

namespace wm {

void SelectPatientController::OnActivate() {
  SceneObject* parent = object().parent();
  targetScrollRect_ = parent ? parent->GetInParent<ScrollView>() : nullptr;
  assert(targetScrollRect_ && "SelectPatientController must sit below a ScrollView (it is the scroll view's content)");
  assert(targetScrollRect_->content == &object() && "SelectPatientController belongs on the scroll view's content object");
  assert(targetScrollRect_->viewport && "the patient list's ScrollView needs its viewport set");
  scrollToken_ = targetScrollRect_->AddValueChanged([this](Vec2 pos) { OnScrollCallback(pos); });
  backFromLevel_ = !populated_ && SceneController::lastScene == kPlayScene;

  GameState* state = engine().Find<GameState>();
  assert(state && "SelectPatientController needs a GameState in the loaded scenes (BuildGameStateObject)");
  PopulateWithHospital(state->currentHospital);
}

void SelectPatientController::OnDeactivate() {
  if (targetScrollRect_ && scrollToken_) targetScrollRect_->RemoveValueChanged(scrollToken_);
  scrollToken_ = 0;
}

void SelectPatientController::PopulateWithHospital(const Hospital* hospital) {
  assert(patientButtonPrefab && "SelectPatientController needs patientButtonPrefab");
  const bool otherHospital = hospital != currentHospital_;
  ResetButtons();
  currentHospital_ = hospital;
  numButtons_ = hospital ? static_cast<int32_t>(hospital->patients.size()) : 0;

  const Vec2 size = TemplateSize();
  buttonWidth_ = size.x;
  buttonHeight_ = size.y;
  halfButtonHeight_ = buttonHeight_ / 2;
  assert(buttonHeight_ > 0 && "the patient button template needs a rect with a height (SetRect)");
  halfViewportHeight_ = targetScrollRect_->viewport->size.y / 2;

  const float n = static_cast<float>(numButtons_);
  scrollHeight_ = buttonHeight_ * n + (2 * padding + spacing * (n - 1));
  halfScrollHeight_ = scrollHeight_ / 2;
  object().SetRect(buttonWidth_, scrollHeight_);

  if (hospitalTitle) hospitalTitle->text = hospital ? TrC("hospital name", hospital->hospitalName) : std::string();

  // Another hospital's list opens where the player goes on, not wherever the
  // last one was left: the patient just played or the first still to cure,
  // in the middle of the viewport as far as the list's ends allow.
  if (otherHospital) {
    float y = targetScrollRect_->MinContentY();  // the first patient: the list from its top
    if (const int32_t at = hospital ? OpeningIndex(*hospital) : 0; at > 0) y = halfScrollHeight_ - YPosFromIndex(at);
    object().localPosition.y = std::clamp(y, targetScrollRect_->MinContentY(), targetScrollRect_->MaxContentY());
  }
  populated_ = true;
  backFromLevel_ = false;
  OnScrollCallback({});
}

int32_t SelectPatientController::OpeningIndex(const Hospital& hospital) const {
  const int32_t n = static_cast<int32_t>(hospital.patients.size());
  const GameState* state = engine().Find<GameState>();
  if (backFromLevel_ && state && state->currentHospital == &hospital) {
    const int32_t played = std::clamp(state->patientIdx, 0, n - 1);  // after the last one it is one past it
    // Unless the list shows it locked (a level started from the command line):
    // there the player cannot go on.
    if (played == 0 || hospital.GetPatientStars(hospital.patients[static_cast<size_t>(played - 1)]) > 0) return played;
  }
  for (int32_t i = 0; i < n; ++i)
    if (hospital.GetPatientStars(hospital.patients[static_cast<size_t>(i)]) == 0) return i;
  return 0;
}

void SelectPatientController::ResetButtons() {
  // Every button goes back, also for the same hospital: a button kept from
  // the last population would show another hospital's patient, or stars and
  // locks from before the player's last level.
  for (size_t i = 0; i < object().childCount(); ++i) {
    SceneObject* child = object().child(i);
    if (!child->activeSelf() || child->destroyed()) continue;
    if (PatientButton* button = child->Get<PatientButton>()) ReturnButton(*button);
  }
}

Vec2 SelectPatientController::TemplateSize() {
  // Every button comes from the template, so a pooled one tells its size;
  // before the first one exists a throw-away copy is measured.
  if (!unusedButtonPool_.empty()) return unusedButtonPool_.front()->object().size;
  if (!usedButtonPool_.empty()) return usedButtonPool_.front()->object().size;
  SceneObject& probe = engine().Instantiate(*patientButtonPrefab, object());
  const Vec2 size = probe.size;
  engine().DestroyImmediate(probe);
  return size;
}

float SelectPatientController::YPosFromIndex(int32_t index) const {
  return halfScrollHeight_ - padding - halfButtonHeight_ - (buttonHeight_ + spacing) * static_cast<float>(index);
}

float SelectPatientController::GetButtonYPos(const SceneObject& button) const {
  return halfScrollHeight_ + button.localPosition.y;
}

void SelectPatientController::OnScrollCallback(Vec2) {
  const float cy = object().localPosition.y;
  const float centre = halfScrollHeight_ - cy;
  const float low = centre - halfViewportHeight_ + halfButtonHeight_;
  const float high = centre + halfViewportHeight_ - halfButtonHeight_;
  SceneObject& list = object();

  // Return pass: a button whose centre reaches a band edge would stick out.
  for (size_t i = 0; i < list.childCount(); ++i) {
    SceneObject* child = list.child(i);
    if (!child->activeSelf() || child->destroyed()) continue;
    const float y = GetButtonYPos(*child);
    if (y <= low || y >= high)
      if (PatientButton* button = child->Get<PatientButton>()) ReturnButton(*button);
  }

  // Placing pass.
  if (currentHospital_) {
    const auto& patients = currentHospital_->patients;
    for (size_t i = 0; i < patients.size(); ++i) {
      const int32_t index = static_cast<int32_t>(i);
      const float y = YPosFromIndex(index);
      if (y < low || y > high) continue;
      const Patient* patient = patients[i];
      if (std::find(visiblePatients_.begin(), visiblePatients_.end(), patient) != visiblePatients_.end()) continue;
      PatientButton& button = getUnusedButton(patient);
      button.RefreshButton();
      if (button.levelNum) button.levelNum->text = std::to_string(index + 1);
      button.patientIdx = index;
      button.object().localPosition = {0, y - halfScrollHeight_, 0};
      const bool unlocked = index == 0 || currentHospital_->GetPatientStars(patients[i - 1]) > 0;
      button.SetInteractable(unlocked);
    }
  }

  // Fade pass: fully opaque from one button height inside either edge. The
  // top zone is tested first, so it wins where the two overlap.
  for (size_t i = 0; i < list.childCount(); ++i) {
    SceneObject* child = list.child(i);
    if (!child->activeSelf() || child->destroyed()) continue;
    const float y = GetButtonYPos(*child);
    float alpha = 1;
    if (y > high - buttonHeight_) alpha = (high - y) / buttonHeight_;
    else if (y < low + buttonHeight_) alpha = (y - low) / buttonHeight_;
    if (FadeGroup* fade = child->Get<FadeGroup>()) fade->alpha = alpha;
  }
}

PatientButton& SelectPatientController::getUnusedButton(const Patient* patient) {
  if (unusedButtonPool_.empty()) {
    SceneObject& made = engine().Instantiate(*patientButtonPrefab, object());
    PatientButton* fresh = made.Get<PatientButton>();
    assert(fresh && "the patient button template needs a PatientButton on its root");
    made.SetActive(false);
    unusedButtonPool_.push_back(fresh);
  }
  PatientButton* button = unusedButtonPool_.front();
  unusedButtonPool_.erase(unusedButtonPool_.begin());
  usedButtonPool_.push_back(button);
  button->patient = patient;
  button->hospital = currentHospital_;
  visiblePatients_.push_back(patient);
  button->object().SetActive(true);
  return *button;
}

void SelectPatientController::ReturnButton(PatientButton& button) {
  if (button.patient) {
    auto it = std::find(visiblePatients_.begin(), visiblePatients_.end(), button.patient);
    if (it != visiblePatients_.end()) visiblePatients_.erase(it);
    button.patient = nullptr;
  }
  button.hospital = nullptr;
  button.object().SetActive(false);
  std::erase(usedButtonPool_, &button);
  if (std::find(unusedButtonPool_.begin(), unusedButtonPool_.end(), &button) == unusedButtonPool_.end())
    unusedButtonPool_.push_back(&button);
}

}  // namespace wm
