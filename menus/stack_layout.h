#pragma once
// Stacks the object's active children from the top of its rectangle down,
// each `itemHeight` tall and `spacing` apart, and sizes the rectangle to fit
// them (so it can be a scroll view's content). Applied on activation, after
// the components before it on the same object have built their children.
#include "platform/component.h"

namespace wm {

class StackLayout : public Component {
 public:
  WM_COMPONENT(StackLayout)
  float itemHeight = 100;  // design pixels
  float spacing = 20;      // design pixels between two items
  float padding = 20;      // design pixels above the first item and below the last

  void Apply();

 protected:
  void OnActivate() override { Apply(); }
};

}  // namespace wm
