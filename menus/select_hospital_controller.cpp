#include "menus/select_hospital_controller.h"

#include <cassert>
#include <string>

#include "characters/character_controller.h"
#include "characters/mouth_controller.h"
#include "content/content_model.h"
#include "menus/hospital_button.h"
#include "platform/engine.h"
#include "platform/prefab.h"
#include "platform/translation.h"
#include "platform/ui.h"

namespace wm {

void SelectHospitalController::OnActivate() {
  SceneObject& list = object();
  const size_t n = hospitals.size();

  // Trim: surplus buttons go at the end of the frame, so the count stays up
  // for now and the fill below makes none for them.
  for (size_t i = n; i < list.childCount(); ++i) engine().Destroy(*list.child(i));

  if (selectHospitalButtonPrefab)
    while (list.childCount() < n) engine().Instantiate(*selectHospitalButtonPrefab, list);
  assert(list.childCount() >= n &&
         "SelectHospitalController has fewer children than hospitals; set selectHospitalButtonPrefab");

  int32_t earnedOverAll = 0;
  std::vector<HospitalButton*> configured;
  for (size_t i = 0; i < n && i < list.childCount(); ++i) {
    const Hospital* hospital = hospitals[i];
    if (!hospital) continue;  // keeps its index, so the next hospital needs 100 more
    HospitalButton* button = list.child(i)->Get<HospitalButton>();
    assert(button && "every child of the hospital list needs a HospitalButton on its root");
    button->requireStars = kStarsPerHospital * static_cast<int32_t>(i);
    button->hospital = hospital;
    button->selectPatientController = selectPatientController;
    if (button->hospitalTitle) button->hospitalTitle->text = TrC("hospital name", hospital->hospitalName);
    const int32_t earned = hospital->GetEarnedStars();
    // TRANSLATORS: beside a star: stars earned in this hospital / stars it has.
    if (button->starCount)
      button->starCount->text =
          Fill(Tr("{0} / {1}"), {std::to_string(earned), std::to_string(hospital->GetTotalStars())});
    if (CharacterController* figure = button->flavour) {
      figure->character = hospital->hospitalFlavour;
      figure->UpdateSprites();
      MouthController* mouth = figure->mouth ? figure->mouth : figure->object().GetInChildren<MouthController>(true);
      if (mouth) mouth->SetHappyMouth();
    }
    earnedOverAll += earned;
    configured.push_back(button);
  }

  for (HospitalButton* button : configured) {
    button->starsEarnedOverAll = earnedOverAll;
    button->SetInteractable(earnedOverAll >= button->requireStars);
  }
}

}  // namespace wm
