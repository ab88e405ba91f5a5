#pragma once
// Shows and hides the play screen's dialogs. The play screen's animator
// calls these from its states' events, so exactly the dialog of the current
// state is active; an inactive dialog neither draws nor takes the pointer.
// A dialog fading out after "Resume" still draws, and still keeps taps off
// the board, but its buttons no longer press: a tap meant for the board
// must not restart the level or leave it.
#include <vector>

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
  AudioSource* starSound = nullptr;  // played when the won dialog's stars come in (when no star sounds are set)
  /// The won dialog's stars left to right, each with its own sound: each
  /// comes in with its sound, if it was earned (its object is active).
  std::vector<SceneObject*> stars;
  std::vector<AudioSource*> starSounds;
  /// The won dialog's sparks of moves left over, and the tick each makes.
  std::vector<SceneObject*> spares;
  AudioSource* spareSound = nullptr;

  void ShowObjectiveDialog();
  void ShowOptionsDialog();
  void ShowWonDialog();
  void ShowLostDialog();
  void HideDialogs();
  /// The showing dialog is on its way out: its buttons stop taking presses.
  void DialogsLeaving();
  void PlayStarSound();
  /// The next star of the won dialog comes in: its sound, if it was earned.
  void NextStar();
  /// The next move left over is ticked off: a tick, if there is one to tick.
  void NextSpare();

  std::span<const Operation> Operations() const override;

 private:
  void ShowOnly(SceneObject* dialog);
  size_t nextStar_ = 0;
  size_t nextSpare_ = 0;
};

}  // namespace wm
