/*
 * On activation, sets the sad mouth and starts Recover, which waits, removes the patient's
 * sicknesses and then smiles.
 */
#include "characters/recovering_figure.h"

#include <cassert>

#include "characters/character_controller.h"
#include "characters/mouth_controller.h"
#include "content/content_model.h"
#include "platform/engine.h"
#include "state/game_state.h"

namespace wm {

void RecoveringFigure::OnActivate() {
  assert(figure && "RecoveringFigure: set `figure`");
  GameState* state = engine().Find<GameState>();
  // Leaving here starts no recovery and keeps recovered_ as it was.
  if (!figure || !state || !state->currentHospital) return;
  const int idx = state->patientIdx;
  if (idx < 0 || static_cast<size_t>(idx) >= state->currentHospital->patients.size()) return;
  recovered_ = false;
  // Filled once: the overlays are added the first time only.
  if (!figure->character) figure->UpdateSprites(state->CurrentPatient());
  if (figure->mouth) figure->mouth->SetSadMouth();
  // Ends a recovery left from an earlier activation, which could otherwise set recovered_ too
  // early.
  StopAllTasks();
  StartTask(Recover());
}

Task RecoveringFigure::Recover() {
  co_await WaitSeconds{delay};
  for (const Sickness* s : figure->character->sicknesses) figure->RemoveSickness(s);
  if (figure->mouth) figure->mouth->SetHappyMouth();
  // Covers the fades just started; with a delay of 0.4 and a fade of 3 seconds, recovered_ turns
  // true after about 3.4.
  co_await WaitSeconds{figure->fadeOutTime};
  recovered_ = true;
}

}  // namespace wm
