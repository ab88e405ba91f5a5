/*
 * Looks up the current hospital once, on the first frame, and either fills the figure with its
 * flavour patient or switches the figure's object off.
 */
#include "characters/hospital_flavour_from_game_state.h"

#include <cassert>

#include "characters/character_controller.h"
#include "characters/mouth_controller.h"
#include "content/content_model.h"
#include "platform/engine.h"
#include "state/game_state.h"

namespace wm {

void HospitalFlavourFromGameState::OnFirstFrame() {
  assert(character && "HospitalFlavourFromGameState: set `character` to the figure to fill");
  GameState* state = engine().Find<GameState>();
  assert(state && state->currentHospital && "HospitalFlavourFromGameState: the scene needs a GameState with a hospital");
  const Patient* flavour = state->currentHospital->hospitalFlavour;
  // Without a flavour patient the figure stays empty rather than guessing one.
  if (!flavour) {
    character->object().SetActive(false);
    return;
  }
  character->UpdateSprites(flavour);
  // Must follow UpdateSprites, which sets the neutral mouth and would replace the smile.
  character->mouth->SetHappyMouth();
}

}  // namespace wm
