/*
 * Keeps one GameState alive across scene loads and clears a level's running figures on each
 * activation.
 */
#include "state/game_state.h"

#include <cassert>

#include "content/content_model.h"
#include "platform/engine.h"

namespace wm {

const Patient* GameState::CurrentPatient() const {
  assert(currentHospital && "CurrentPatient: no hospital chosen; set currentHospital first");
  assert(patientIdx >= 0 && static_cast<size_t>(patientIdx) < currentHospital->patients.size() &&
         "CurrentPatient: patientIdx lies outside the hospital's patient list");
  return currentHospital->patients[static_cast<size_t>(patientIdx)];
}

void GameState::OnCreate() {
  // The new object is already counted here, so the first GameState finds one.
  if (engine().FindAll<GameState>().size() < 2) {
    engine().DontDestroyOnLoad(object());
  } else {
    engine().DestroyImmediate(object());
  }
}

void GameState::OnActivate() {
  // gamesSinceLastAd stays untouched, as it counts across levels.
  score = 0;
  moves = 0;
  currentSickness = 0;
}

}  // namespace wm
