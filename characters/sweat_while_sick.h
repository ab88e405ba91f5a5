#pragma once
// Shows the sweat drops of a figure only while it still shows a sickness:
// the drops fade out once every overlay of the figure has faded.
#include "platform/component.h"

namespace wm {

class CharacterController;
class FadeGroup;

/// Sits on the object holding the sweat drops, beside a FadeGroup.
class SweatWhileSick : public Component {
 public:
  WM_COMPONENT(SweatWhileSick)
  CharacterController* figure = nullptr;  // whose overlays tell whether it is sick
  float fadeSeconds = 0.5f;               // seconds the drops take to appear or vanish

 protected:
  void OnLateFrame() override;

 private:
  bool ShowsSickness() const;
};

}  // namespace wm
