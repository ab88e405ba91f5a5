/*
 * Funnels pointer clicks and direct Click calls into one path, and picks the sprite from the
 * pressed and interactable state.
 */
#include "platform/button.h"

#include "platform/audio_service.h"
#include "platform/engine.h"

namespace wm {

const Sprite* Button::DisplaySprite(const Sprite* normal) const {
  if (!interactable && spriteStates.disabled) return spriteStates.disabled;
  // interactable may be switched off mid-press while pressed_ stays true, so both are tested.
  if (pressed_ && interactable && spriteStates.pressed) return spriteStates.pressed;
  return normal;
}

void Button::OnPointerDown() { pressed_ = interactable; }
void Button::OnPointerUp() { pressed_ = false; }
void Button::OnPointerExit() { pressed_ = false; }
void Button::OnPointerClick() { Click(); }

void Button::Click() {
  if (!IsActiveAndEnabled()) return;
  if (!interactable) {
    // A locked click ends here, without the click sound.
    onLockedClick.Invoke(nullptr);
    return;
  }
  if (!clickSound.empty()) engine().audio().PlayEffect(clickSound, 1.0f, false);
  onClick.Invoke(nullptr);
}

}  // namespace wm
