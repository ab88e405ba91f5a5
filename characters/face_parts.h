#pragma once
// A patient's eyes and mouths go to the controllers that switch between
// them: the big figure and the patient list's faces share this.
#include "characters/eyes_controller.h"
#include "characters/mouth_controller.h"
#include "content/content_model.h"

namespace wm {

inline void GiveFaceParts(const Patient& patient, EyesController& eyes, MouthController& mouth) {
  eyes.pupils = patient.pupils;
  eyes.eyesOpen = patient.openEyes;
  eyes.eyesClosed = patient.closedEyes;
  mouth.happyMouth = patient.happyMouth;
  mouth.neutralMouth = patient.neutralMouth;
  mouth.sadMouth = patient.sadMouth;
}

}  // namespace wm
