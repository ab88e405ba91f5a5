#pragma once
// Match resolution: given a cell (or a tile in a cell) that just came to
// rest, resolves that cell's match group once all its tiles are at rest —
// bombs in the group clear their rows and columns in chain, the board
// shakes, and every tile concerned starts its matched animation.
//
// A group with a tile still moving is left for later, and remembered: the
// tile that held it up may only be passing through on its way down, and then
// its own arrival is announced for another cell. Every later call looks at
// the remembered groups again, so a run is resolved once all its tiles rest.
#include <vector>

#include "platform/component.h"

namespace wm {

class Animator;
class SceneObject;
class TileCellController;

class Matching : public Component {
 public:
  WM_COMPONENT(Matching)
  Animator* boardAnimator = nullptr;  // must offer the trigger "Shaking"

  /// Handler of tileCellFull and onSwapComplete: takes a cell's or a tile's object.
  void CheckForMatches(SceneObject* go);

  std::span<const Operation> Operations() const override;

 private:
  enum class Result { NoRun, HeldUp, Resolved };
  Result Resolve(TileCellController& cell);
  void ResolveWaiting();

  std::vector<TileCellController*> waiting_;
};

}  // namespace wm
