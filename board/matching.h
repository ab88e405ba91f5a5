#pragma once
// Match resolution: given a cell (or a tile in a cell) that just came to
// rest, resolves that cell's match group once all its tiles are at rest —
// bombs in the group clear their rows and columns in chain, the board
// shakes, and every tile concerned starts its matched animation.
#include "platform/component.h"

namespace wm {

class Animator;
class SceneObject;

class Matching : public Component {
 public:
  WM_COMPONENT(Matching)
  Animator* boardAnimator = nullptr;  // must offer the trigger "Shaking"

  /// Handler of tileCellFull and onSwapComplete: takes a cell's or a tile's object.
  void CheckForMatches(SceneObject* go);

  std::span<const Operation> Operations() const override;
};

}  // namespace wm
