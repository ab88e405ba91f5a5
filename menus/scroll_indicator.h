#pragma once
// A thin bar beside a scroll view that shows how much of the list is in view
// and where: its thumb is as long, against its track, as the viewport is
// against the content, and sits where the viewport sits. Hidden while the
// whole content fits. Follows the list after everything moved it (late frame).
#include "platform/component.h"

namespace wm {

class ScrollView;
class SceneObject;

class ScrollIndicator : public Component {
 public:
  WM_COMPONENT(ScrollIndicator)
  ScrollView* scroll = nullptr;   // the list it shows
  SceneObject* thumb = nullptr;   // a child of this object; its rect's height and y are set here
  float minThumbHeight = 48;      // design pixels, so a long list keeps a thumb one can see

  /// Places the thumb for the scroll view's current position.
  void Refresh();

 protected:
  void OnActivate() override { Refresh(); }
  void OnLateFrame() override { Refresh(); }
};

}  // namespace wm
