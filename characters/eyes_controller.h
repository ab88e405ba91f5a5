#pragma once
// Blinking eyes: open for a random while, closed for blinkTime, and so on.
// The pupils' image shows only while the eyes are open.
#include <span>

#include "characters/abstract_timed_controller.h"
#include "platform/sprite.h"

namespace wm {

class SceneObject;

/// Sits on the eyes layer, whose Image shows the eye sprite.
class EyesController : public AbstractTimedController {
 public:
  WM_COMPONENT(EyesController)
  float blinkTime = 0.15f;      // seconds the eyes stay closed
  float minSecondsOpen = 2.0f;  // seconds, shortest time open
  float maxSecondsOpen = 5.0f;  // seconds, longest time open
  const Sprite* pupils = nullptr;      // pupils' sprite, drawn over open eyes; none hides them
  const Sprite* eyesOpen = nullptr;    // open-eyes sprite
  const Sprite* eyesClosed = nullptr;  // closed-eyes sprite
  SceneObject* pupilsObject = nullptr;  // the pupils' object; carries an Image

  /// For animation events: show `pupils` on the pupils' image, or hide it.
  void ShowPupils();
  void HidePupils();

  std::span<const Operation> Operations() const override;

 protected:
  void OnFirstFrame() override;

 private:
  void OpenEyes();
  void CloseEyes();
  void SetCurrentEyes(const Sprite* sprite);
  /// Puts the sprite on the pupils' image; the image shows only with a sprite.
  void SetCurrentPupils(const Sprite* sprite);
};

}  // namespace wm
