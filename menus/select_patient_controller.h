#pragma once
// The patient list: a pooled, virtualised list of patient buttons inside a
// vertical scroll view. Only patients whose whole button fits in the viewport
// have a button; buttons fade over the last button height before either edge
// and go back to the pool once they would cross it.
//
// Layout it relies on: the list object (this component's, the scroll view's
// content) has its origin at the middle of its top edge, the viewport's origin
// is its centre, and every button's origin is its centre.
#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace wm {

class PatientButton;
class ScrollView;
class SceneObject;
class Text;
struct Hospital;
struct Patient;
struct Prefab;

class SelectPatientController : public Component {
 public:
  WM_COMPONENT(SelectPatientController)
  const Prefab* patientButtonPrefab = nullptr;  // root: PatientButton, Button, FadeGroup and the button's rect
  float spacing = 20;  // design pixels between neighbouring buttons
  float padding = 20;  // design pixels above the first button and below the last
  Text* hospitalTitle = nullptr;  // the list's header: shows the hospital's name; optional

  /// Shows `hospital`'s patients for the current scroll position.
  void PopulateWithHospital(const Hospital* hospital);
  /// Scroll view listener; the value is ignored, the list reads its own position.
  void OnScrollCallback(Vec2 pos);

  // Read-only views for the scene and tests.
  ScrollView* targetScrollRect() const { return targetScrollRect_; }
  const Hospital* currentHospital() const { return currentHospital_; }
  const std::vector<const Patient*>& visiblePatients() const { return visiblePatients_; }
  const std::vector<PatientButton*>& unusedButtonPool() const { return unusedButtonPool_; }
  const std::vector<PatientButton*>& usedButtonPool() const { return usedButtonPool_; }
  int32_t numButtons() const { return numButtons_; }
  float scrollHeight() const { return scrollHeight_; }
  float buttonHeight() const { return buttonHeight_; }
  float buttonWidth() const { return buttonWidth_; }
  float halfViewportHeight() const { return halfViewportHeight_; }

 protected:
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  float YPosFromIndex(int32_t index) const;
  float GetButtonYPos(const SceneObject& button) const;
  PatientButton& getUnusedButton(const Patient* patient);
  void ReturnButton(PatientButton& button);
  void ResetButtons();
  /// Size of the template's rect.
  Vec2 TemplateSize();
  /// The patient a freshly opened list shows: the one just played when the
  /// menus come back from its level, else the first one not yet cured.
  int32_t OpeningIndex(const Hospital& hospital) const;

  ScrollView* targetScrollRect_ = nullptr;
  int scrollToken_ = 0;
  bool backFromLevel_ = false;  // this activation is the menus' first after a level
  bool populated_ = false;      // populated at least once in this scene
  const Hospital* currentHospital_ = nullptr;
  std::vector<const Patient*> visiblePatients_;
  std::vector<PatientButton*> unusedButtonPool_;  // inactive, oldest first
  std::vector<PatientButton*> usedButtonPool_;    // active, one patient each
  int32_t numButtons_ = 0;
  float scrollHeight_ = 0;       // H
  float halfScrollHeight_ = 0;   // H / 2
  float buttonWidth_ = 0;
  float buttonHeight_ = 0;       // bh
  float halfButtonHeight_ = 0;
  float halfViewportHeight_ = 0;
};

}  // namespace wm
