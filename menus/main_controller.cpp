/*
 * Turns menu button presses into triggers on the Animator, whose current state stands for the
 * screen being shown. Requests go through SetTrigger, except that Back may be answered by the quit
 * dialog instead. No record of the current screen is kept here.
 */
#include "menus/main_controller.h"

#include <cassert>

#include "menus/quit_dialog.h"
#include "menus/scene_controller.h"
#include "menus/scene_names.h"
#include "platform/animator.h"
#include "platform/scene_object.h"

namespace wm {

std::span<const Operation> MainController::Operations() const {
  static const Operation ops[] = {
      WM_OP(MainController, Back),
      WM_OP(MainController, Home),
      WM_OP(MainController, SelectHospital),
      WM_OP(MainController, SelectPatient),
  };
  return ops;
}

void MainController::Back() {
  // Tested before the Home state, or Back with the dialog up on Home would call Open again instead
  // of No.
  if (quitDialog && quitDialog->isOpen()) return quitDialog->No();
  if (quitDialog && MenuAnimator().CurrentStateName() == "Home") return quitDialog->Open();
  SetTrigger("Back");
}
void MainController::Home() { SetTrigger("Home"); }
void MainController::SelectHospital() { SetTrigger("SelectHospital"); }
void MainController::SelectPatient() { SetTrigger("SelectPatient"); }

void MainController::OnActivate() {
  MenuAnimator().SetBool("FromPlayScene", SceneController::lastScene == kPlayScene);
}

void MainController::SetTrigger(std::string_view trigger) {
  Animator& animator = MenuAnimator();
  // A panel still sliding in ignores the buttons; the player presses again.
  if (animator.NormalizedTime() < 1.0f) return;
  // Clears a request that no transition has used yet, so the latest accepted press wins.
  for (std::string_view t : allTriggers) animator.ResetTrigger(t);
  animator.SetTrigger(trigger);
}

Animator& MainController::MenuAnimator() const {
  Animator* animator = object().Get<Animator>();
  assert(animator && "MainController needs the menu Animator on its own object (see BuildMainScene)");
  return *animator;
}

}  // namespace wm
