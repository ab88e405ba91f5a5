/*
 * Caches the game state on the first frame; after that, every frame with moves above zero repeats
 * the play request, and a missing reference simply skips it.
 */
#include "rules/lost_dialog_controller.h"

#include <cassert>

#include "platform/engine.h"
#include "rules/play_controller.h"
#include "state/game_state.h"

namespace wm {

void LostDialogController::OnFirstFrame() {
  gameState = engine().Find<GameState>();
  assert(gameState && "LostDialogController: no GameState in the loaded scenes");
}

void LostDialogController::OnFrame() {
  if (playController && gameState && gameState->moves > 0) playController->Play();
}

}  // namespace wm
