/*
 * Turns show and hide operations into activation of three panels. Each operation touches its own
 * panel alone, so showing one hides no other and a switch takes two calls.
 */
#include "menus/menu_panels.h"

#include "platform/scene_object.h"

namespace wm {

std::span<const Operation> MenuPanels::Operations() const {
  static const Operation ops[] = {
      WM_OP(MenuPanels, ShowHomePanel),     WM_OP(MenuPanels, ShowHospitalPanel), WM_OP(MenuPanels, ShowPatientPanel),
      WM_OP(MenuPanels, HideHomePanel),     WM_OP(MenuPanels, HideHospitalPanel), WM_OP(MenuPanels, HidePatientPanel),
  };
  return ops;
}

// An unset panel is skipped, so all six operations stay callable when a menu leaves a pointer
// null.
void MenuPanels::SetShown(SceneObject* panel, bool shown) {
  if (panel) panel->SetActive(shown);
}

void MenuPanels::ShowHomePanel() { SetShown(homePanel, true); }
void MenuPanels::ShowHospitalPanel() { SetShown(hospitalPanel, true); }
void MenuPanels::ShowPatientPanel() { SetShown(patientPanel, true); }
void MenuPanels::HideHomePanel() { SetShown(homePanel, false); }
void MenuPanels::HideHospitalPanel() { SetShown(hospitalPanel, false); }
void MenuPanels::HidePatientPanel() { SetShown(patientPanel, false); }

}  // namespace wm
