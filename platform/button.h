#pragma once
// A pressable button: a click (press and release on it) runs `onClick`
// while it is interactable, and `onLockedClick` while it is not (so a locked
// card can say what opens it). Sprite states change the picture of the Image on
// the same object while it is pressed or disabled.
#include "platform/component.h"
#include "platform/pointer_input.h"
#include "platform/scene_object_event.h"
#include "platform/sprite.h"

namespace wm {

class Image;

class Button : public Component, public PointerReceiver {
 public:
  WM_COMPONENT(Button)
  struct SpriteStates {
    const Sprite* highlighted = nullptr;
    const Sprite* pressed = nullptr;
    const Sprite* selected = nullptr;
    const Sprite* disabled = nullptr;
  };
  bool interactable = true;
  SpriteStates spriteStates;
  SceneObjectEvent onClick;        // handlers run on a click
  SceneObjectEvent onLockedClick;  // handlers run on a click while not interactable
  std::string clickSound = "button";  // effect played on a click; empty for none
  /// Where the keyboard's and gamepad's focus starts when this button's
  /// screen or dialog opens (the first such one in reading order).
  bool firstFocus = false;
  /// The outline the focus ring follows, in the button's own units: the
  /// corner radius of its rounded rectangle (half its height for a pill,
  /// half its side for a round button).
  float focusRadius = 0;
  /// The object whose rectangle the ring goes round, when the art the
  /// player sees is bigger than what takes the press; null for the button's own.
  SceneObject* focusShape = nullptr;

  /// The sprite the renderer shows: the state sprite when one applies, else the Image's.
  const Sprite* DisplaySprite(const Sprite* normal) const;
  /// Runs the click as a press and release would (keyboard and gamepad).
  void Click();

  void OnPointerDown() override;
  void OnPointerUp() override;
  void OnPointerExit() override;
  void OnPointerClick() override;

 private:
  bool pressed_ = false;
};

}  // namespace wm
