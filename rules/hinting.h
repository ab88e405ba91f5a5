#pragma once
// After a while without a move the tiles of one possible move throb; a board
// at rest without any possible move is cleared and refills from the top.
#include <optional>
#include <vector>

#include "platform/component.h"

namespace wm {

class Random;
class TileCellController;
class TileController;

class Hinting : public Component {
 public:
  WM_COMPONENT(Hinting)
  float timeSinceLastMove = 0.0f;  // seconds since the last move or the last attempt
  float timeBeforeHint = 3.0f;     // seconds of idle time before a hint
  bool hasHints = false;           // a hint is showing

  /// moveMade handler: hides the hint and restarts the idle count.
  void MoveMade();

  std::span<const Operation> Operations() const override;

 protected:
  void OnLateFrame() override;

 private:
  std::optional<std::vector<TileController*>> GetRandomMatch();
  bool BoardIsStill() const;
  void DropBottom();
  static void Shuffle(std::vector<TileCellController*>& tileCells, Random& random);
};

}  // namespace wm
