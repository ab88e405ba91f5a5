#pragma once
// An area in a component's local units: it spans x .. x + width
// horizontally and y .. y + height vertically, y upward.
namespace wm {

struct LocalRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

}  // namespace wm
