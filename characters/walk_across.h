#pragma once
// Moves a figure sideways across the screen while its legs walk, and brings
// it back in at the other side once it has left.
#include "platform/component.h"

namespace wm {

class CharacterController;

/// Sits on the object to move (the figure's root or an anchor above it).
class WalkAcross : public Component {
 public:
  WM_COMPONENT(WalkAcross)
  CharacterController* figure = nullptr;  // whose legs decide whether to move
  float speed = 70.0f;   // local units per second; negative walks to the left
  float fromX = -460.0f;  // local x where the figure comes back in
  float toX = 460.0f;     // local x past which the figure has left

 protected:
  void OnFrame() override;
};

}  // namespace wm
