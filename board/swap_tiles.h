#pragma once
// Swap input: remembers the pressed cell and the cell under the pointer, and
// on release ignores the gesture, refuses the swap (both tiles play their
// refusal) or accepts it (both tiles travel into each other's cells).
#include "platform/component.h"

namespace wm {

class GameEvent;
class GameState;
class SceneObject;
class TileCellController;

class SwapTiles : public Component {
 public:
  WM_COMPONENT(SwapTiles)
  GameEvent* moveMade = nullptr;     // raised with no argument when a swap is accepted
  GameEvent* badMoveMade = nullptr;  // raised with no argument when a swap is refused

  // Handlers of the four pointer channels.
  void TileCellDown(SceneObject* go);
  void TileCellUp(SceneObject* go);
  void TileCellEnter(SceneObject* go);
  void TileCellExit(SceneObject* go);

  /// The cell of the last press and the cell under the pointer (null for none).
  TileCellController* LastDown() const { return lastDown; }
  TileCellController* LastOver() const { return lastOver; }

  std::span<const Operation> Operations() const override;

 protected:
  void OnFirstFrame() override;

 private:
  TileCellController* lastDown = nullptr;
  TileCellController* lastOver = nullptr;
  GameState* gameState = nullptr;
};

}  // namespace wm
