#pragma once
// Fills a figure with the game state's current patient on first frame and
// starts it on the sad mouth.
#include "platform/component.h"

namespace wm {

class CharacterController;

class CharacterFromGameState : public Component {
 public:
  WM_COMPONENT(CharacterFromGameState)
  CharacterController* character = nullptr;  // the figure to fill

 protected:
  void OnFirstFrame() override;
};

}  // namespace wm
