#pragma once
// Shows and hides the play screen's dialogs. The play screen's animator
// calls these from its states' events, so exactly the dialog of the current
// state is active; an inactive dialog neither draws nor takes the pointer.
// A dialog fading out after "Resume" still draws, and still keeps taps off
// the board, but its buttons no longer press: a tap meant for the board
// must not restart the level or leave it.
#include "platform/component.h"

namespace wm {

class AudioSource;
class SceneObject;

class PlayScreenDialogs : public Component {
 public:
  WM_COMPONENT(PlayScreenDialogs)
  SceneObject* objectiveDialog = nullptr;
  SceneObject* optionsDialog = nullptr;
  SceneObject* wonDialog = nullptr;
  SceneObject* lostDialog = nullptr;
  AudioSource* starSound = nullptr;  // played when the won dialog's stars come in

  void ShowObjectiveDialog();
  void ShowOptionsDialog();
  void ShowWonDialog();
  void ShowLostDialog();
  void HideDialogs();
  /// The showing dialog is on its way out: its buttons stop taking presses.
  void DialogsLeaving();
  void PlayStarSound();

  std::span<const Operation> Operations() const override;

 private:
  void ShowOnly(SceneObject* dialog);
};

}  // namespace wm
