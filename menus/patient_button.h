#pragma once
// One patient of the patient list: a small face of the patient, its number in
// the hospital and its stars. While locked the card stays opaque, its face and
// stars are dimmed under a padlock, and a press says which cure opens it.
#include <cstdint>

#include "platform/component.h"

namespace wm {

class EyesController;
class FadeGroup;
class Image;
class MouthController;
class SceneObject;
class Text;
struct Hospital;
struct Patient;
struct Sprite;

class PatientButton : public Component {
 public:
  WM_COMPONENT(PatientButton)
  /// Opacity of the button's contents while locked.
  static constexpr float kLockedAlpha = 0.5f;

  FadeGroup* canvasGroup = nullptr;    // dims the contents; not the root's fade group (the list owns that one)
  const Hospital* hospital = nullptr;  // set by the list, cleared when pooled
  const Patient* patient = nullptr;    // set by the list, cleared when pooled
  int32_t patientIdx = 0;              // index in the hospital's patients
  const Sprite* fullStar = nullptr;
  const Sprite* emptyStar = nullptr;
  Text* levelNum = nullptr;  // "{0}" with index + 1
  Image* star1 = nullptr;
  Image* star2 = nullptr;
  Image* star3 = nullptr;
  Image* face = nullptr;
  Image* hair = nullptr;
  MouthController* mouthController = nullptr;
  EyesController* eyesController = nullptr;  // its object also carries the eyes' Image
  SceneObject* lockBadge = nullptr;          // the padlock, shown while locked

  /// Bound to the button's press: starts the patient's level.
  void PatientSelected();
  void SetInteractable(bool interactable);
  /// Bound to a press while locked: tells the player which patient to cure first.
  void LockedPressed();
  /// Redraws the figure, the stars and the mouth for `patient`.
  void RefreshButton();

  std::span<const Operation> Operations() const override;
};

}  // namespace wm
