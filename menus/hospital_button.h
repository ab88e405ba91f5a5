#pragma once
// One hospital of the hospital list: its name, its stars, a smiling figure of
// its flavour patient, and the stars it needs while it is locked.
#include <cstdint>

#include "platform/component.h"

namespace wm {

class CharacterController;
class SceneObject;
class SelectPatientController;
class Text;
struct Hospital;

class HospitalButton : public Component {
 public:
  WM_COMPONENT(HospitalButton)
  CharacterController* flavour = nullptr;                      // the figure drawn on the button
  SelectPatientController* selectPatientController = nullptr;  // set by the list; kept for reference
  Text* stageNum = nullptr;       // template content; the list does not write it
  Text* hospitalTitle = nullptr;  // the hospital's display name
  Text* starCount = nullptr;      // "{earned} / {total}"
  const Hospital* hospital = nullptr;  // set by the list
  int32_t requireStars = 100;          // stars needed to unlock; the list sets 100 x index
  SceneObject* starText = nullptr;     // shown while unlocked
  SceneObject* requireText = nullptr;  // shown while locked; carries the "Need {0} ★" label
  int32_t starsEarnedOverAll = 0;      // set by the list: the player's stars over every hospital

  /// Bound to the button's press: makes the hospital current and opens its patient list.
  void HospitalSelected();
  /// Locks or unlocks the button (pressable state and which label shows).
  void SetInteractable(bool interactable);
  /// Bound to a press while locked: tells the player how many more stars open it.
  void LockedPressed();

  std::span<const Operation> Operations() const override;
};

}  // namespace wm
