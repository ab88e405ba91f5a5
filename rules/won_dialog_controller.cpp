#include "rules/won_dialog_controller.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "content/content_model.h"
#include "platform/engine.h"
#include "platform/translation.h"
#include "platform/ui.h"
#include "rules/score_controller.h"
#include "state/game_state.h"

namespace wm {

std::span<const Operation> WonDialogController::Operations() const {
  static const Operation ops[] = {WM_OP(WonDialogController, UpdateState)};
  return ops;
}

int WonDialogController::Threshold(int numSicknesses, int matchScore) {
  // Fixed factor: it does not follow the counters' targetCount.
  return numSicknesses * matchScore * 36;
}

void WonDialogController::OnFirstFrame() { FindShared(); }

void WonDialogController::FindShared() {
  // The dialog stays inactive until the level is won, so UpdateState may
  // come before this object's first frame.
  if (!score) score = engine().Find<ScoreController>();
  if (!gameState) gameState = engine().Find<GameState>();
  assert(score && "WonDialogController: no ScoreController in the loaded scenes");
  assert(gameState && "WonDialogController: no GameState in the loaded scenes");
}

void WonDialogController::UpdateState() {
  FindShared();
  const Patient* patient = gameState->CurrentPatient();
  const int n = static_cast<int>(patient->sicknesses.size());
  const int threshold = Threshold(n, score->matchScore);
  int stars = 3;
  if (gameState->moves < 3) {
    if (check2) check2->sprite = cross;
    if (star1) star1->object().SetActive(false);
    stars = 2;
  }
  if (gameState->score < threshold) {
    if (check3) check3->sprite = cross;
    if (star3) star3->object().SetActive(false);
    stars -= 1;
  }
  // TRANSLATORS: the third star's condition; {0} is a number of points.
  if (text3) text3->text = Fill(Tr("Scored at least {0}"), threshold);
  // TRANSLATORS: the won dialog's final score; {0} is the number of points.
  if (finalScore) finalScore->text = Fill(Tr("Score: {0}"), gameState->score);
  // The moves left over only get a flourish: the score and the stars are as above.
  const int spare = std::max(0, gameState->moves);
  // TRANSLATORS: the won dialog, moves left over when the patient was cured.
  if (movesLeft) movesLeft->text = spare > 0 ? Fill(TrN("{0} move to spare", "{0} moves to spare", spare), spare) : "";
  // The sparks shown sit centred under the text, at the pitch they were laid out with.
  const int shown = std::min(spare, static_cast<int>(spares.size()));
  if (sparePitch_ < 0)  // read once: the dialog may be filled again
    sparePitch_ = spares.size() >= 2 && spares[0] && spares[1]
                      ? spares[1]->object().localPosition.x - spares[0]->object().localPosition.x
                      : 0.0f;
  const float pitch = sparePitch_;
  for (size_t i = 0; i < spares.size(); ++i) {
    if (!spares[i]) continue;
    const int k = static_cast<int>(i);
    spares[i]->object().SetActive(k < spare);
    if (k < shown) spares[i]->object().localPosition.x = (static_cast<float>(k) - (shown - 1) / 2.0f) * pitch;
  }
  assert(gameState->currentHospital && "WonDialogController: no hospital chosen");
  gameState->currentHospital->SetPatientStars(patient, stars);
}

}  // namespace wm
