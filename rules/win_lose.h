#pragma once
// Decides a level once the board has come to rest: won when the last
// sickness is cured, lost when no moves are left.
#include <vector>

#include "platform/component.h"

namespace wm {

class GameState;
class PlayController;
class TargetsController;
class TileCellController;

class WinLose : public Component {
 public:
  WM_COMPONENT(WinLose)
  PlayController* playController = nullptr;
  TargetsController* targets = nullptr;
  std::vector<TileCellController*> tileCells;  // snapshot of the board's cells, taken per request
  GameState* gameState = nullptr;              // found on first frame

  /// Asks for a decision; it is taken late in the first frame in which the
  /// board is still. Repeated requests while one is pending give one decision.
  void CheckForWinOrLoss();
  /// Whether a decision is pending (the late-frame check is on).
  bool CheckPending() const { return enabled(); }

  std::span<const Operation> Operations() const override;

 protected:
  void OnFirstFrame() override;
  void OnLateFrame() override;

 private:
  void BoardIsStill();
  bool requested_ = false;  // a request came before the first frame: stay on
};

}  // namespace wm
