#pragma once
// After a while without a move the tiles of one possible move throb; a board
// at rest without any possible move is cleared and refills from the top.
//
// A hint shown at rest stays until the next move, and the idle check sleeps
// meanwhile: nothing changes a resting board but a move. A hint shown while
// tiles still move is looked at again once they rest, since the cascade may
// have taken its tiles, and with them perhaps the last possible move.
#include <optional>
#include <vector>

#include "platform/component.h"

namespace wm {

class Random;
class SceneObject;
class TileCellController;
class TileController;

class Hinting : public Component {
 public:
  WM_COMPONENT(Hinting)
  float timeSinceLastMove = 0.0f;  // seconds since the last move or the last attempt
  float timeBeforeHint = 3.0f;     // seconds of idle time before a hint
  bool hasHints = false;           // a hint is showing
  /// Shown between the two cells of the hinted swap, turned to point the way
  /// the hinted tile moves (its local +x); hidden with the hint. Optional.
  SceneObject* arrow = nullptr;

  /// moveMade handler: hides the hint and restarts the idle count.
  void MoveMade();

  std::span<const Operation> Operations() const override;

 protected:
  void OnLateFrame() override;

 private:
  std::optional<std::vector<TileController*>> GetRandomMatch();
  bool BoardIsStill() const;
  /// The hinted swap still matches the tiles that throb.
  bool HintStillHolds();
  void ClearHint();
  void ShowArrow();
  void DropBottom();
  static void Shuffle(std::vector<TileCellController*>& tileCells, Random& random);

  // The swap behind the hint showing: the cell whose tile moves and where to.
  TileCellController* hintFrom_ = nullptr;
  TileCellController* hintTo_ = nullptr;
};

}  // namespace wm
