#pragma once
// The row of target counters: the cure test of the current sickness and the
// switch to the next one. The counters themselves are TargetController.
#include <vector>

#include "platform/component.h"

namespace wm {

class Animator;
class CharacterController;
class GameState;
class SceneObject;
class TargetController;
class WinLose;
struct Patient;

class TargetsController : public Component {
 public:
  WM_COMPONENT(TargetsController)
  WinLose* winLose = nullptr;
  std::vector<CharacterController*> characters;  // figures that lose a cured sickness's overlays
  Animator* animator = nullptr;                  // own animator, taken on first frame; trigger "Cured"
  GameState* gameState = nullptr;
  std::vector<TargetController*> targetControllers;  // active counters among the descendants
  const Patient* patient = nullptr;
  int numSicknesses = 0;

  /// scoreMatchMade handler: when every counter reads 0 the current sickness is cured.
  void CheckWhetherCured(SceneObject* obj);
  /// Cured animation event: the counters move on to the next sickness.
  void CuredAnimationInProgress();
  /// Cured animation event at its end; nothing to do.
  void CuredAnimationComplete();
  /// Every counter reads 0 (true with no counters).
  bool AllCured() const;
  /// Every counter reads 0 but another sickness is still to come: the window
  /// between the last tile of a sickness and the cured animation's switch.
  bool SwitchingSickness() const;

  std::span<const Operation> Operations() const override;

 protected:
  void OnFirstFrame() override;
};

}  // namespace wm
