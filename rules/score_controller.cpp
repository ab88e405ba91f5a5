/*
 * Adds points to the score in the shared game state at once, while shown_ trails behind it for the
 * label. The first frame zeroes both; scoring raises the score and replays the pop, and OnFrame
 * closes the gap until the two numbers agree.
 */
#include "rules/score_controller.h"

#include <algorithm>
#include <cassert>
#include <cmath>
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
  shown_ = 0;
  UpdateScoreText();
}

void ScoreController::OnFrame() {
  if (!gameState) return;
  const int32_t target = gameState->score;
  if (shown_ == target) return;
  // A countSeconds of zero or less also jumps to the target, which keeps it out of the division
  // below.
  if (shown_ > target || countSeconds <= 0) {
    shown_ = target;  // a score set back (a new level) shows at once
  } else {
    // At 0.25 seconds and a frame of 1/60 s the share is about 0.27, so a gap of 20 closes by 6;
    // the cap at 1 lets a long frame cover the whole gap.
    const float share = std::min(1.0f, engine().frameTime() * 4.0f / countSeconds);
    const auto step = static_cast<int32_t>(std::ceil(static_cast<float>(target - shown_) * share));
    shown_ = std::min(target, shown_ + std::max<int32_t>(1, step));
  }
  UpdateScoreText();
}

void ScoreController::MatchScored() { AddPoints(matchScore); }

void ScoreController::NonMatchScored() { AddPoints(nonMatchScore); }

void ScoreController::AddPoints(int32_t points) {
  if (!gameState) gameState = engine().Find<GameState>();
  gameState->score += points;
  // Played directly: every tile restarts the pop, even one already running.
  if (animator) animator->Play("Scored");
}

void ScoreController::UpdateScoreText() {
  if (score) score->text = std::to_string(shown_);
}

}  // namespace wm
