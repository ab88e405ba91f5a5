#pragma once
// The lost dialog goes back to play once moves are granted again (the
// rewarded video sets them): it asks the play screen for "Play" every frame
// while the dialog shows and moves are left, so a request dropped by the
// screen's guard is simply made again.
#include "platform/component.h"

namespace wm {

class GameState;
class PlayController;

class LostDialogController : public Component {
 public:
  WM_COMPONENT(LostDialogController)
  PlayController* playController = nullptr;
  GameState* gameState = nullptr;  // found on first frame

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace wm
