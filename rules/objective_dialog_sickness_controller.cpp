/*
 * Lets each row work out for itself which sickness it shows: it sorts all the rows found by height
 * and uses its own place in that order as the index into the patient's sicknesses. This happens
 * once, on the first frame, so a row moved later keeps what it shows.
 */
#include "rules/objective_dialog_sickness_controller.h"

#include <algorithm>
#include <cassert>

#include "content/content_model.h"
#include "platform/engine.h"
#include "platform/translation.h"
#include "platform/ui.h"
#include "state/game_state.h"

namespace wm {

int ObjectiveDialogSicknessController::SortByY(const ObjectiveDialogSicknessController* p1,
                                               const ObjectiveDialogSicknessController* p2) {
  const float a = p1->object().localPosition.y, b = p2->object().localPosition.y;
  return a < b ? -1 : (a > b ? 1 : 0);
}

void ObjectiveDialogSicknessController::OnFirstFrame() {
  GameState* gameState = engine().Find<GameState>();
  assert(gameState && "ObjectiveDialogSicknessController: no GameState in the loaded scenes");
  const Patient* patient = gameState->CurrentPatient();

  // y grows upwards: the lowest row comes first and shows the first sickness.
  auto rows = engine().FindAll<ObjectiveDialogSicknessController>();
  // Rows at y = -100, 0 and 100 get k = 0, 1 and 2; rows of equal height stay in the order FindAll
  // gave them.
  std::stable_sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return SortByY(a, b) < 0; });
  const auto k = static_cast<size_t>(std::find(rows.begin(), rows.end(), this) - rows.begin());

  // With two sicknesses, the row at k = 2 switches itself off and returns before the list is
  // indexed.
  if (k >= patient->sicknesses.size()) {
    object().SetActive(false);
    return;
  }
  const Sickness& sickness = *patient->sicknesses[k];
  assert(sickness.tiles.size() >= 3 && "objective row: every sickness needs at least three tiles");
  if (sicknessName) sicknessName->text = TrC("sickness name", sickness.sicknessName);
  Image* pills[] = {pill1, pill2, pill3};
  for (size_t i = 0; i < 3; ++i)
    if (pills[i]) pills[i]->sprite = sickness.tiles[i]->tileSprite;
}

}  // namespace wm
