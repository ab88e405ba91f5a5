#pragma once
// Moves left in the level: set at the start, one less for every accepted
// swap, and a win-or-loss check when they run out.
#include "platform/component.h"

namespace wm {

class Animator;
class GameState;
class SceneObject;
class Text;
struct Patient;
class WinLose;

class MoveController : public Component {
 public:
  WM_COMPONENT(MoveController)
  WinLose* winLose = nullptr;
  Text* text = nullptr;            // the moves label; its object carries the "Moved" animator
  GameState* gameState = nullptr;  // found on first frame
  Animator* animator = nullptr;    // on text's object, taken on first frame

  /// moveMade handler: one accepted swap.
  void MoveMade(SceneObject* obj);
  /// Shows the moves left (the rewarded video calls it after granting moves).
  void UpdateMoves();

  /// Moves a patient starts with: 6 per sickness plus 8.
  static int MovesFor(const Patient& patient);

  std::span<const Operation> Operations() const override;

 protected:
  void OnFirstFrame() override;

 private:
  int CalculateNumMoves() const;
};

}  // namespace wm
