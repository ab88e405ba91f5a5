#pragma once
// A figure that recovers before the player's eyes: when its object becomes
// active it shows the current patient ill, then, after `delay` seconds, every
// sickness fades from it and it smiles for good. The won dialog holds one,
// standing behind the "Cured!" card.
#include "platform/component.h"
#include "platform/task.h"

namespace wm {

class CharacterController;

class RecoveringFigure : public Component {
 public:
  WM_COMPONENT(RecoveringFigure)
  CharacterController* figure = nullptr;
  float delay = 0.4f;  // seconds ill before the sicknesses fade

  /// The recovery has run its course: no overlay shows, the mouth is happy.
  bool recovered() const { return recovered_; }

 protected:
  void OnActivate() override;

 private:
  Task Recover();
  bool recovered_ = false;
};

}  // namespace wm
