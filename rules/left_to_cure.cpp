/*
 * Refresh lays out what is still to be cured, as it stands at the moment of the call. Counters
 * above zero that have an image are gathered, ordered by idx and dealt to the slots from the left,
 * and slots left over are hidden. A line below tells how many sicknesses follow the current one,
 * and is hidden when there are none.
 */
#include "rules/left_to_cure.h"

#include <algorithm>

#include "content/content_model.h"
#include "platform/engine.h"
#include "platform/translation.h"
#include "platform/ui.h"
#include "rules/target_controller.h"
#include "state/game_state.h"

namespace wm {

void LeftToCure::Refresh() {
  std::vector<const TargetController*> wanting;
  for (const TargetController* t : engine().FindAll<TargetController>())
    if (t->currentCount > 0 && t->targetImage) wanting.push_back(t);
  std::stable_sort(wanting.begin(), wanting.end(),
                   [](const TargetController* a, const TargetController* b) { return a->idx < b->idx; });
  for (size_t i = 0; i < slots.size(); ++i) {
    const Slot& slot = slots[i];
    const bool used = i < wanting.size();
    if (slot.root && slot.root->activeSelf() != used) slot.root->SetActive(used);
    if (!used) continue;
    // Centres the used slots around x 0: three sit at -pitch, 0 and +pitch, two at half a pitch
    // either side. Counters beyond the last slot are not shown, so they do not shift the row.
    const float middle = (static_cast<float>(std::min(wanting.size(), slots.size())) - 1) / 2;
    if (slot.root) slot.root->localPosition.x = pitch * (static_cast<float>(i) - middle);
    if (slot.pill) slot.pill->sprite = wanting[i]->targetImage->sprite;
    if (slot.count) slot.count->text = Fill(Tr("x{0}"), wanting[i]->currentCount);
  }

  const GameState* state = engine().Find<GameState>();
  const Patient* patient = state ? state->CurrentPatient() : nullptr;
  // With three sicknesses and the first (0) current, two are still to come. The floor of 0 covers
  // an empty list, which would give -1.
  const int after =
      patient ? std::max(0, static_cast<int>(patient->sicknesses.size()) - 1 - state->currentSickness) : 0;
  if (more) {
    if (more->object().activeSelf() != (after > 0)) more->object().SetActive(after > 0);
    // TRANSLATORS: under the pills still wanted when the moves ran out; {0} is the number of sicknesses still to come.
    if (after > 0) more->text = Fill(TrN("then {0} more sickness", "then {0} more sicknesses", after), after);
  }
}

}  // namespace wm
