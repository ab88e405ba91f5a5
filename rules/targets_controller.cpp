/*
 * Tests the row of counters and, once they all read 0, takes the current sickness off the figures.
 * The last sickness hands over to WinLose; an earlier one fires the Cured trigger, and
 * CuredAnimationInProgress later advances the index and refills the counters. Between those two
 * steps SwitchingSickness holds, which keeps WinLose from deciding early.
 */
#include "rules/targets_controller.h"

#include <cassert>

#include "characters/character_controller.h"
#include "content/content_model.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "rules/target_controller.h"
#include "rules/win_lose.h"
#include "state/game_state.h"

namespace wm {

std::span<const Operation> TargetsController::Operations() const {
  static const Operation ops[] = {
      WM_OP_OBJ(TargetsController, CheckWhetherCured),
      WM_OP(TargetsController, CuredAnimationInProgress),
      WM_OP(TargetsController, CuredAnimationComplete),
  };
  return ops;
}

void TargetsController::OnFirstFrame() {
  animator = object().Get<Animator>();
  gameState = engine().Find<GameState>();
  assert(gameState && "TargetsController: no GameState in the loaded scenes; build one with the scene");
  targetControllers.clear();
  object().GetAllInChildren<TargetController>(targetControllers);
  patient = gameState->CurrentPatient();
  numSicknesses = static_cast<int>(patient->sicknesses.size());
}

void TargetsController::CheckWhetherCured(SceneObject*) {
  for (const TargetController* t : targetControllers)
    if (t->currentCount != 0) return;
  const Sickness* sickness = patient->sicknesses[static_cast<size_t>(gameState->currentSickness)];
  for (CharacterController* c : characters)
    if (c) c->RemoveSickness(sickness);
  // With 3 sicknesses, index 2 is the last and asks for the final decision, while 0 and 1 only
  // start the switch.
  if (gameState->currentSickness == numSicknesses - 1 && winLose) winLose->CheckForWinOrLoss();
  if (gameState->currentSickness < numSicknesses - 1) {
    assert(animator && "TargetsController needs an Animator with the trigger \"Cured\" on its own object");
    animator->SetTrigger("Cured");
  }
}

void TargetsController::CuredAnimationInProgress() {
  // Never past the last sickness, even should the animation be replayed.
  if (gameState->currentSickness >= numSicknesses - 1) return;
  // Advanced before the loop because UpdateTarget reads this index to pick the tile; each count is
  // likewise reset before that call, which writes it into the text.
  ++gameState->currentSickness;
  for (TargetController* t : targetControllers) {
    t->currentCount = t->targetCount;
    t->UpdateTarget();
  }
}

void TargetsController::CuredAnimationComplete() {}

bool TargetsController::AllCured() const {
  for (const TargetController* t : targetControllers)
    if (t->currentCount != 0) return false;
  return true;
}

bool TargetsController::SwitchingSickness() const {
  // An empty row would pass AllCured, and gameState may still be null before the first frame;
  // neither counts as switching.
  if (targetControllers.empty() || !gameState) return false;
  return AllCured() && gameState->currentSickness < numSicknesses - 1;
}

}  // namespace wm
