#pragma once
// The way out of the game: a quit button on the main menu and the "Quit?"
// question (Escape or the gamepad's back on the main menu asks it too).
//
// Whether the game offers a way out is the platform's choice: a desktop
// expects one; in a browser tab or on a phone leaving is the browser's or
// the system's business, and the app turns the offer off before the first
// scene. "Yes" ends the run through the app's normal exit, which saves.
#include <functional>

#include "platform/component.h"

namespace wm {

class FadeGroup;

/// On unless the app turns it off.
void SetQuitOffered(bool offered);
bool QuitOffered();
/// What "Yes" does: the app ends its loop. Unset (tests, tools), nothing.
void SetQuitHandler(std::function<void()> quit);

class QuitDialog : public Component {
 public:
  WM_COMPONENT(QuitDialog)
  SceneObject* dialog = nullptr;      // dimmer and panel, shown while asking
  SceneObject* quitButton = nullptr;  // shown only where quitting is offered

  /// Asks "Quit?" (only where quitting is offered).
  void Open();
  /// "Yes": ends the run as the window's close button does.
  void Yes();
  /// "No", and Escape while asking.
  void No();
  bool isOpen() const;

  std::span<const Operation> Operations() const override;

 protected:
  void OnActivate() override;
  void OnFrame() override;

 private:
  float shown_ = 0;  // the dialog's fade, 0..1
};

}  // namespace wm
