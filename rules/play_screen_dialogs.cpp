#include "rules/play_screen_dialogs.h"

#include "platform/audio_source.h"
#include "platform/scene_object.h"

namespace wm {

std::span<const Operation> PlayScreenDialogs::Operations() const {
  static const Operation ops[] = {
      WM_OP(PlayScreenDialogs, ShowObjectiveDialog), WM_OP(PlayScreenDialogs, ShowOptionsDialog),
      WM_OP(PlayScreenDialogs, ShowWonDialog),       WM_OP(PlayScreenDialogs, ShowLostDialog),
      WM_OP(PlayScreenDialogs, HideDialogs),         WM_OP(PlayScreenDialogs, PlayStarSound),
  };
  return ops;
}

void PlayScreenDialogs::ShowOnly(SceneObject* dialog) {
  for (SceneObject* d : {objectiveDialog, optionsDialog, wonDialog, lostDialog})
    if (d && d != dialog) d->SetActive(false);
  if (dialog) dialog->SetActive(true);
}

void PlayScreenDialogs::ShowObjectiveDialog() { ShowOnly(objectiveDialog); }
void PlayScreenDialogs::ShowOptionsDialog() { ShowOnly(optionsDialog); }
void PlayScreenDialogs::ShowWonDialog() { ShowOnly(wonDialog); }
void PlayScreenDialogs::ShowLostDialog() { ShowOnly(lostDialog); }
void PlayScreenDialogs::HideDialogs() { ShowOnly(nullptr); }

void PlayScreenDialogs::PlayStarSound() {
  if (starSound) starSound->Play();
}

}  // namespace wm
