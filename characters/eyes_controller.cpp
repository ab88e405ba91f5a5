/*
 * Runs the blink as two steps that book each other through SetNextTarget: OpenEyes shows the eyes
 * with pupils and books CloseEyes, which hides the pupils and books OpenEyes. The first frame
 * starts the loop. Every sprite change goes through the two SetCurrent methods.
 */
#include "characters/eyes_controller.h"

#include <cassert>

#include "platform/scene_object.h"
#include "platform/ui.h"

namespace wm {

std::span<const Operation> EyesController::Operations() const {
  static const Operation ops[] = {
      WM_OP(EyesController, ShowPupils),
      WM_OP(EyesController, HidePupils),
  };
  return ops;
}

void EyesController::OnFirstFrame() {
  SetNextTarget([this] { OpenEyes(); }, 0, 0);
}

void EyesController::OpenEyes() {
  SetCurrentEyes(eyesOpen);
  SetCurrentPupils(pupils);
  SetNextTarget([this] { CloseEyes(); }, minSecondsOpen, maxSecondsOpen);
}

void EyesController::CloseEyes() {
  SetCurrentPupils(nullptr);
  SetCurrentEyes(eyesClosed);
  SetNextTarget([this] { OpenEyes(); }, blinkTime, blinkTime);
}

// Changes the pupils' image only and leaves the blink timing alone, so the next OpenEyes or
// CloseEyes sets it anew.
void EyesController::ShowPupils() { SetCurrentPupils(pupils); }
void EyesController::HidePupils() { SetCurrentPupils(nullptr); }

void EyesController::SetCurrentEyes(const Sprite* sprite) {
  Image* image = object().Get<Image>();
  assert(image && "EyesController: add an Image to the eyes object; it shows the eye sprite");
  image->sprite = sprite;
}

void EyesController::SetCurrentPupils(const Sprite* sprite) {
  // A pair of eyes may be drawn without pupils at all.
  if (!pupilsObject) return;
  Image* image = pupilsObject->Get<Image>();
  assert(image && "EyesController: the pupilsObject needs an Image that shows the pupils");
  image->sprite = sprite;
  // OpenEyes also passes null when no pupils sprite is set, so the image stays off then too.
  image->SetEnabled(sprite != nullptr);
}

}  // namespace wm
