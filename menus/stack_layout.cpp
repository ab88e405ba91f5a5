#include "menus/stack_layout.h"

#include "platform/scene_object.h"

namespace wm {

void StackLayout::Apply() {
  SceneObject& o = object();
  const float top = o.hasRect ? o.LocalBounds().top : 0;
  float y = top - padding;
  int placed = 0;
  for (size_t i = 0; i < o.childCount(); ++i) {
    SceneObject* child = o.child(i);
    // Children on their way out (destroyed at the end of the frame) leave no gap.
    if (!child->activeSelf() || child->destroyed()) continue;
    child->localPosition.x = 0;
    child->localPosition.y = y - itemHeight / 2;
    y -= itemHeight + spacing;
    ++placed;
  }
  if (o.hasRect) o.size.y = 2 * padding + placed * itemHeight + (placed > 0 ? (placed - 1) * spacing : 0);
}

}  // namespace wm
