#pragma once
// What the patient still needs, for the out-of-moves offer: the pills each
// counter of the current sickness still wants ("x4" beside its picture, in
// the counters' order from the left), and how many sicknesses come after
// this one. Slots beyond the counters, and the line about the rest, hide.
#include <vector>

#include "platform/component.h"

namespace wm {

class Image;
class SceneObject;
class Text;

class LeftToCure : public Component {
 public:
  WM_COMPONENT(LeftToCure)
  struct Slot {
    SceneObject* root = nullptr;  // shown while it stands for a counter that still wants pills
    Image* pill = nullptr;        // the counter's picture
    Text* count = nullptr;        // "x{0}" with what it still wants
  };
  std::vector<Slot> slots;
  float pitch = 130;     // design pixels between the centres of two slots; the shown ones are centred
  Text* more = nullptr;  // the sicknesses after the current one; hidden when there are none

  /// Reads the counters and the patient again.
  void Refresh();

 protected:
  void OnActivate() override { Refresh(); }
  void OnFrame() override { Refresh(); }
};

}  // namespace wm
