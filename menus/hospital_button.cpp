#include "menus/hospital_button.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "content/content_model.h"
#include "menus/main_controller.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/translation.h"
#include "platform/ui.h"
#include "state/game_state.h"

namespace wm {

std::span<const Operation> HospitalButton::Operations() const {
  static const Operation ops[] = {WM_OP(HospitalButton, HospitalSelected), WM_OP(HospitalButton, LockedPressed)};
  return ops;
}

void HospitalButton::HospitalSelected() {
  // A button the list never configured stands for no hospital; opening an
  // empty patient list would only strand the player there.
  if (!hospital) return;
  GameState* state = engine().Find<GameState>();
  assert(state && "HospitalButton needs a GameState in the loaded scenes (BuildGameStateObject)");
  state->currentHospital = hospital;
  MainController* menu = object().GetInParent<MainController>();
  assert(menu && "HospitalButton must sit below the MainController's object");
  menu->SelectPatient();
}

void HospitalButton::SetInteractable(bool interactable) {
  if (Button* button = object().Get<Button>()) button->interactable = interactable;
  if (starText) starText->SetActive(interactable);
  if (requireText) {
    requireText->SetActive(!interactable);
    // Written while unlocked too, so the label is right whenever it shows.
    // TRANSLATORS: beside a lock on a hospital still closed; {0} is the number of stars that opens it.
    if (Text* label = requireText->GetInChildren<Text>(true)) label->text = Fill(Tr("Need {0} ★"), requireStars);
  }
}

void HospitalButton::LockedPressed() {
  if (!hospital) return;
  const int32_t missing = std::max<int32_t>(1, requireStars - starsEarnedOverAll);
  // TRANSLATORS: said when a locked hospital is pressed; {0} is how many more stars the player needs, {1} the hospital.
  engine().notices().Post(Fill(TrN("Earn {0} more star to open {1}", "Earn {0} more stars to open {1}", missing),
                               {std::to_string(missing), TrC("hospital name", hospital->hospitalName)}));
}

}  // namespace wm
