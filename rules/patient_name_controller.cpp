#include "rules/patient_name_controller.h"

#include <cassert>

#include "content/content_model.h"
#include "platform/engine.h"
#include "platform/translation.h"
#include "platform/ui.h"
#include "state/game_state.h"

namespace wm {

PatientNameController::Difficulty PatientNameController::DifficultyFor(int numSicknesses) {
  constexpr Color kGreen{0, 1, 0, 1};
  constexpr Color kYellow{1, 0.92156863f, 0.015686275f, 1};
  constexpr Color kRed{1, 0, 0, 1};
  // Each step overrides the one before, so the word rises with the count.
  // TRANSLATORS: the level's difficulty, shown under "Patient {0}", from one sickness to four.
  Difficulty d{N_("Simple"), kGreen};
  if (numSicknesses >= 2) d = {N_("Easy"), kGreen};
  if (numSicknesses >= 3) d = {N_("Moderate"), kYellow};
  if (numSicknesses >= 4) d = {N_("Hard"), kRed};
  return d;
}

void PatientNameController::OnFirstFrame() {
  GameState* gameState = engine().Find<GameState>();
  assert(gameState && "PatientNameController: no GameState in the loaded scenes; build one with the scene");
  if (patientName) patientName->text = Fill(Tr("Patient {0}"), gameState->patientIdx + 1);
  const Difficulty d = DifficultyFor(static_cast<int>(gameState->CurrentPatient()->sicknesses.size()));
  if (difficulty) {
    difficulty->text = Tr(d.word);
    difficulty->color = d.colour;
  }
}

}  // namespace wm
