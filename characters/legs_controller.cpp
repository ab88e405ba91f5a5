/*
 * Maps two operations onto one Animator boolean; the walk's state is kept there, not in this
 * component.
 */
#include "characters/legs_controller.h"

#include <cassert>

#include "platform/animator.h"
#include "platform/scene_object.h"

namespace wm {

namespace {
Animator& LegsAnimator(const LegsController& legs) {
  Animator* animator = legs.object().Get<Animator>();
  assert(animator && "LegsController: add an Animator with the boolean \"walking\" to the legs object");
  return *animator;
}
}  // namespace

std::span<const Operation> LegsController::Operations() const {
  static const Operation ops[] = {
      WM_OP(LegsController, IsWalking),
      WM_OP(LegsController, IsStationary),
  };
  return ops;
}

// Both methods are commands, not questions: they return nothing and write the flag that WalkAcross
// reads to decide whether to move.
void LegsController::IsWalking() { LegsAnimator(*this).SetBool("walking", true); }
void LegsController::IsStationary() { LegsAnimator(*this).SetBool("walking", false); }

}  // namespace wm
