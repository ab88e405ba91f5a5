#pragma once
// The play screen's states (playing, options, won, lost) live in the
// animator on this object; this is the only code that switches them, and it
// drops a request while the current state has not yet played through once.
// The outcome is the exception: a won or lost request the guard drops is
// asked again every frame until the screen has taken it, and until then the
// play and options requests give way to it, so the player always sees how
// the level ended.
#include <array>
#include <string_view>

#include "platform/component.h"

namespace wm {

class Animator;
class CharacterController;
class SceneController;
class WonDialogController;

class PlayController : public Component {
 public:
  WM_COMPONENT(PlayController)
  static constexpr std::array<std::string_view, 4> allTriggers = {"Play", "Options", "Won", "Loss"};
  CharacterController* backgroundCharacter = nullptr;  // walks or stands on animation events
  WonDialogController* wonDialog = nullptr;

  void Play();
  void Options();
  /// Fills the won dialog (stars stored even if the screen switch is dropped), then "Won".
  void Won();
  void Loss();
  /// The next patient of the hospital, or the menus after the last one.
  void NextPatient();
  /// The same patient again, from the start.
  void Restart();
  /// The current state of the play screen has not yet played through once.
  bool AnimationActive() const;
  void BackgroundCharacterWalking();
  void BackgroundCharacterStationary();

  /// The outcome decided but not yet taken by the screen: "Won", "Loss" or empty.
  std::string_view OwedOutcome() const { return owed_; }

  std::span<const Operation> Operations() const override;

 protected:
  void OnLateFrame() override;

 private:
  Animator& animator() const;
  SceneController& sceneController() const;
  bool SetTrigger(std::string_view trigger);
  void RequestOutcome(std::string_view trigger);

  std::string_view owed_;  // one of allTriggers, or empty
  bool owedSet_ = false;   // its trigger is set and waits for the screen
};

}  // namespace wm
