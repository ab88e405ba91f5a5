/*
 * Switches the four dialogs so that showing one hides the others, and plays the won dialog's
 * sounds. Every show or hide goes through ShowOnly, whereas DialogsLeaving leaves a dialog visible
 * and only disables its buttons. NextStar and NextSpare step through their lists one call at a
 * time, counting from the last ShowWonDialog.
 */
#include "rules/play_screen_dialogs.h"

#include <vector>

#include "platform/audio_source.h"
#include "platform/button.h"
#include "platform/scene_object.h"

namespace wm {

std::span<const Operation> PlayScreenDialogs::Operations() const {
  static const Operation ops[] = {
      WM_OP(PlayScreenDialogs, ShowObjectiveDialog), WM_OP(PlayScreenDialogs, ShowOptionsDialog),
      WM_OP(PlayScreenDialogs, ShowWonDialog),       WM_OP(PlayScreenDialogs, ShowLostDialog),
      WM_OP(PlayScreenDialogs, HideDialogs),         WM_OP(PlayScreenDialogs, PlayStarSound),
      WM_OP(PlayScreenDialogs, DialogsLeaving),     WM_OP(PlayScreenDialogs, NextStar),
      WM_OP(PlayScreenDialogs, NextSpare),
  };
  return ops;
}

namespace {
void EnableButtons(SceneObject& dialog, bool enabled) {
  std::vector<Button*> buttons;
  // Inactive buttons are included because ShowOnly enables them before it activates the dialog.
  dialog.GetAllInChildren<Button>(buttons, /*includeInactive=*/true);
  for (Button* b : buttons) b->SetEnabled(enabled);
}
}  // namespace

void PlayScreenDialogs::ShowOnly(SceneObject* dialog) {
  for (SceneObject* d : {objectiveDialog, optionsDialog, wonDialog, lostDialog})
    if (d && d != dialog) d->SetActive(false);
  if (dialog) {
    // Undoes an earlier DialogsLeaving; without this a dialog shown a second time would keep dead
    // buttons.
    EnableButtons(*dialog, true);
    dialog->SetActive(true);
  }
}

void PlayScreenDialogs::DialogsLeaving() {
  for (SceneObject* d : {objectiveDialog, optionsDialog, wonDialog, lostDialog})
    if (d && d->activeSelf()) EnableButtons(*d, false);
}

void PlayScreenDialogs::ShowObjectiveDialog() { ShowOnly(objectiveDialog); }
void PlayScreenDialogs::ShowOptionsDialog() { ShowOnly(optionsDialog); }
void PlayScreenDialogs::ShowWonDialog() {
  // Restarted so that the next star and spare calls begin at index 0 again.
  nextStar_ = nextSpare_ = 0;
  ShowOnly(wonDialog);
}
void PlayScreenDialogs::ShowLostDialog() { ShowOnly(lostDialog); }
void PlayScreenDialogs::HideDialogs() { ShowOnly(nullptr); }

void PlayScreenDialogs::PlayStarSound() {
  if (starSound) starSound->Play();
}

void PlayScreenDialogs::NextStar() {
  // Advances even when nothing sounds, so calls stay matched to positions: with only stars 0 and 1
  // active, the third call takes k = 2 and is silent.
  const size_t k = nextStar_++;
  if (k >= stars.size() || !stars[k] || !stars[k]->activeSelf()) return;
  AudioSource* sound = k < starSounds.size() && starSounds[k] ? starSounds[k] : starSound;
  if (sound) sound->Play();
}

void PlayScreenDialogs::NextSpare() {
  const size_t k = nextSpare_++;
  if (k < spares.size() && spares[k] && spares[k]->activeSelf() && spareSound) spareSound->Play();
}

}  // namespace wm
