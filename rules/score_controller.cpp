#include "rules/score_controller.h"

#include <cassert>
#include <string>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "state/game_state.h"

namespace wm {

std::span<const Operation> ScoreController::Operations() const {
  static const Operation ops[] = {
      WM_OP(ScoreController, MatchScored),
      WM_OP(ScoreController, NonMatchScored),
  };
  return ops;
}

void ScoreController::OnFirstFrame() {
  animator = score ? score->object().Get<Animator>() : nullptr;
  gameState = engine().Find<GameState>();
  assert(gameState && "ScoreController: no GameState in the loaded scenes; build one with the scene");
  gameState->score = 0;
  UpdateScoreText();
}

void ScoreController::MatchScored() { AddPoints(matchScore); }

void ScoreController::NonMatchScored() { AddPoints(nonMatchScore); }

void ScoreController::AddPoints(int32_t points) {
  if (!gameState) gameState = engine().Find<GameState>();
  gameState->score += points;
  // Played directly: every tile restarts the pop, even one already running.
  if (animator) animator->Play("Scored");
  UpdateScoreText();
}

void ScoreController::UpdateScoreText() {
  if (score && gameState) score->text = std::to_string(gameState->score);
}

}  // namespace wm
