#pragma once
// Fills a figure with the current hospital's flavour patient (a member of
// staff) on first frame, smiling.
#include "platform/component.h"

namespace wm {

class CharacterController;

class HospitalFlavourFromGameState : public Component {
 public:
  WM_COMPONENT(HospitalFlavourFromGameState)
  CharacterController* character = nullptr;  // the figure to fill

 protected:
  void OnFirstFrame() override;
};

}  // namespace wm
