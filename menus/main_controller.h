#pragma once
// The menu's brain: drives the menu animation controller (on the same
// object) with four triggers, and tells it whether the menus were entered
// from a level so it can open the patient list of the hospital just played.
#include <array>
#include <string_view>

#include "platform/component.h"

namespace wm {

class Animator;
class QuitDialog;

class MainController : public Component {
 public:
  WM_COMPONENT(MainController)
  /// The menu's triggers, in the order they are reset.
  static constexpr std::array<std::string_view, 4> allTriggers = {"Back", "Home", "SelectHospital", "SelectPatient"};

  /// Steps back a screen; on the main menu asks "Quit?" (and while it
  /// asks, answers "No").
  void Back();
  void Home();
  void SelectHospital();
  void SelectPatient();

  std::span<const Operation> Operations() const override;

  QuitDialog* quitDialog = nullptr;  // none where the scene has no way out

 protected:
  void OnActivate() override;

 private:
  /// Drops the request while the current menu state has not played through
  /// once; otherwise leaves exactly `trigger` pending.
  void SetTrigger(std::string_view trigger);
  Animator& MenuAnimator() const;
};

}  // namespace wm
