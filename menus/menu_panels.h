#pragma once
// Activates and deactivates the menu's panels for the menu animation
// controller, whose states call these operations from their events: a panel
// is activated as its state begins (so its list rebuilds) and the others are
// deactivated once they have faded out.
#include "platform/component.h"

namespace wm {

class SceneObject;

class MenuPanels : public Component {
 public:
  WM_COMPONENT(MenuPanels)
  SceneObject* homePanel = nullptr;      // logo, play, help
  SceneObject* hospitalPanel = nullptr;  // carries the hospital list
  SceneObject* patientPanel = nullptr;   // carries the patient list

  void ShowHomePanel();
  void ShowHospitalPanel();
  void ShowPatientPanel();
  void HideHomePanel();
  void HideHospitalPanel();
  void HidePatientPanel();

  std::span<const Operation> Operations() const override;

 private:
  static void SetShown(SceneObject* panel, bool shown);
};

}  // namespace wm
