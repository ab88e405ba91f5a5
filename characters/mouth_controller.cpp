/*
 * Swaps the mouth sprite on request and times the smile. Smile starts a countdown that OnFrame
 * runs down; the three Set methods leave that countdown alone.
 */
#include "characters/mouth_controller.h"

#include <cassert>

#include "platform/engine.h"
#include "platform/ui.h"

namespace wm {

std::span<const Operation> MouthController::Operations() const {
  static const Operation ops[] = {
      WM_OP(MouthController, Smile),
      WM_OP(MouthController, SetHappyMouth),
      WM_OP(MouthController, SetNeutralMouth),
      WM_OP(MouthController, SetSadMouth),
  };
  return ops;
}

void MouthController::Smile() {
  smiling = true;
  SetMouthSprite(happyMouth);
  smileTimeLeft = smileTime;
}

void MouthController::SetHappyMouth() { SetMouthSprite(happyMouth); }
void MouthController::SetNeutralMouth() { SetMouthSprite(neutralMouth); }
void MouthController::SetSadMouth() { SetMouthSprite(sadMouth); }

void MouthController::OnFrame() {
  if (!smiling) return;
  // With smileTime 2 and frames of 0.5 seconds, the fourth frame brings this to 0 and ends the
  // smile.
  smileTimeLeft -= engine().frameTime();
  if (smileTimeLeft > 0) return;
  // A smile always ends on the sad mouth: the patient is still ill.
  SetMouthSprite(sadMouth);
  smiling = false;
  smileTimeLeft = 0;
}

void MouthController::SetMouthSprite(const Sprite* sprite) {
  Image* image = object().Get<Image>();
  assert(image && "MouthController: add an Image to the mouth object; it shows the mouth sprite");
  // A null sprite is passed on as it is; the Image is not disabled, unlike the pupils' image.
  image->sprite = sprite;
}

}  // namespace wm
