#include "menus/patient_button.h"

#include <cassert>

#include "characters/eyes_controller.h"
#include "characters/face_parts.h"
#include "characters/mouth_controller.h"
#include "content/content_model.h"
#include "menus/scene_controller.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/translation.h"
#include "platform/ui.h"
#include "state/game_state.h"

namespace wm {
namespace {

Color TintOf(const Colour* colour) { return colour ? colour->colour : Color::White(); }

}  // namespace

std::span<const Operation> PatientButton::Operations() const {
  static const Operation ops[] = {
      WM_OP(PatientButton, PatientSelected),
      WM_OP(PatientButton, LockedPressed),
      WM_OP(PatientButton, RefreshButton),
  };
  return ops;
}

void PatientButton::PatientSelected() {
  GameState* state = engine().Find<GameState>();
  assert(state && "PatientButton needs a GameState in the loaded scenes (BuildGameStateObject)");
  SceneController* scenes = engine().Find<SceneController>();
  assert(scenes && "PatientButton needs the scene's SceneController (BuildFade)");
  state->patientIdx = patientIdx;
  scenes->GoPlayScene();
}

void PatientButton::SetInteractable(bool interactable) {
  if (Button* button = object().Get<Button>()) button->interactable = interactable;
  if (canvasGroup) canvasGroup->alpha = interactable ? 1.0f : kLockedAlpha;
  if (lockBadge) lockBadge->SetActive(!interactable);
}

void PatientButton::LockedPressed() {
  // A patient opens once the one before it is cured; patientIdx is that one's number.
  // TRANSLATORS: said when a locked patient is pressed; {0} is the number of the patient to cure first.
  engine().notices().Post(Fill(Tr("Cure patient {0} to open"), patientIdx));
}

void PatientButton::RefreshButton() {
  if (!patient) return;
  assert(face && hair && star1 && star2 && star3 && mouthController && eyesController &&
         "the patient button template must set face, hair, star1..3, mouthController and eyesController");
  assert(hospital && "RefreshButton needs the button's hospital for the stars");

  face->sprite = patient->face;
  hair->sprite = patient->hair;
  GiveFaceParts(*patient, *eyesController, *mouthController);
  if (Image* eyes = eyesController->object().Get<Image>()) eyes->sprite = patient->openEyes;
  // Without a colour the face and hair keep their own colours, as the big figure does.
  face->color = TintOf(patient->skinColour);
  hair->color = TintOf(patient->hairColour);

  const int32_t stars = hospital->GetPatientStars(patient);
  star1->sprite = stars > 0 ? fullStar : emptyStar;
  star2->sprite = stars > 1 ? fullStar : emptyStar;
  star3->sprite = stars == 3 ? fullStar : emptyStar;

  if (stars <= 1) mouthController->SetSadMouth();
  else if (stars == 2) mouthController->SetNeutralMouth();
  else if (stars == 3) mouthController->SetHappyMouth();
}

}  // namespace wm
