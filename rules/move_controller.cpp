/*
 * Keeps the move count in the shared game state, so whatever else grants or reads moves works on
 * the same number. The first frame resets it from the current patient. Each accepted swap then
 * lowers it, refreshes the label and, on reaching zero, hands over to the win-or-loss check.
 */
#include "rules/move_controller.h"

#include <cassert>
#include <string>

#include "content/content_model.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "rules/win_lose.h"
#include "state/game_state.h"

namespace wm {

std::span<const Operation> MoveController::Operations() const {
  static const Operation ops[] = {
      WM_OP_OBJ(MoveController, MoveMade),
      WM_OP(MoveController, UpdateMoves),
  };
  return ops;
}

// Three sicknesses give 6 * 3 + 8 = 26 moves.
int MoveController::MovesFor(const Patient& patient) { return 6 * static_cast<int>(patient.sicknesses.size()) + 8; }

int MoveController::CalculateNumMoves() const { return MovesFor(*gameState->CurrentPatient()); }

void MoveController::OnFirstFrame() {
  gameState = engine().Find<GameState>();
  assert(gameState && "MoveController: no GameState in the loaded scenes; build one with the scene");
  animator = text ? text->object().Get<Animator>() : nullptr;
  gameState->moves = CalculateNumMoves();
  gameState->levelWon = false;
  UpdateMoves();
}

void MoveController::MoveMade(SceneObject*) {
  // Covers a call that comes before OnFirstFrame has found the state.
  if (!gameState) gameState = engine().Find<GameState>();
  // Keeps the count from going below zero and the check from being asked for again.
  if (gameState->moves == 0) return;
  --gameState->moves;
  if (animator) animator->SetTrigger("Moved");
  UpdateMoves();
  // The decision waits for the board to come to rest, so this move's
  // matches and cascades still count.
  if (gameState->moves == 0 && winLose) winLose->CheckForWinOrLoss();
}

void MoveController::UpdateMoves() {
  if (!gameState) gameState = engine().Find<GameState>();
  if (text && gameState) text->text = std::to_string(gameState->moves);
}

}  // namespace wm
