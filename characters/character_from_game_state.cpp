#include "characters/character_from_game_state.h"

#include <cassert>

#include "characters/character_controller.h"
#include "characters/mouth_controller.h"
#include "platform/engine.h"
#include "state/game_state.h"

namespace wm {

void CharacterFromGameState::OnFirstFrame() {
  assert(character && "CharacterFromGameState: set `character` to the figure to fill");
  GameState* state = engine().Find<GameState>();
  assert(state && "CharacterFromGameState: the scene needs a GameState");
  character->character = state->CurrentPatient();
  character->UpdateSprites();
  // The patient arrives ill: start sad, not with the neutral mouth UpdateSprites set.
  character->mouth->SetSadMouth();
}

}  // namespace wm
