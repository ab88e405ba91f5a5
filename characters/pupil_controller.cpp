/*
 * Alternates between the centre and a random side, each step setting the position at once and
 * booking the next.
 */
#include "characters/pupil_controller.h"

#include "platform/scene_object.h"

namespace wm {

void PupilController::OnFirstFrame() { SetNextEyeShift(); }

void PupilController::SetNextEyeShift() {
  if (randomBool())
    SetNextTarget([this] { LookRight(); }, minLookSeconds, maxLookSeconds);
  else
    SetNextTarget([this] { LookLeft(); }, minLookSeconds, maxLookSeconds);
}

void PupilController::LookLeft() {
  object().localPosition = left;
  SetNextTarget([this] { LookCenter(); }, minLookSeconds, maxLookSeconds);
}

void PupilController::LookRight() {
  object().localPosition = right;
  SetNextTarget([this] { LookCenter(); }, minLookSeconds, maxLookSeconds);
}

void PupilController::LookCenter() {
  // The centre is the local origin, so an offset given to this object itself is lost; it belongs
  // on a parent.
  object().localPosition = {0, 0, 0};
  SetNextEyeShift();
}

}  // namespace wm
