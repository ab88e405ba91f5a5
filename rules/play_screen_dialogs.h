#pragma once
// Shows and hides the play screen's dialogs. The play screen's animator
// calls these from its states' events, so exactly the dialog of the current
// state is active; an inactive dialog neither draws nor takes the pointer.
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
  void PlayStarSound();

  std::span<const Operation> Operations() const override;

 private:
  void ShowOnly(SceneObject* dialog);
};

}  // namespace wm
