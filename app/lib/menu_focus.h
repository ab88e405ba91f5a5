#pragma once
// Keyboard and gamepad in the menus and dialogs: a focus frame that moves
// between the buttons a person could press now (on top at their centre,
// visible, pressable) in the direction asked, and a Select that clicks the
// focused one through the pointer, as a tap would (so replays record it).
// Moving past the end of a scrolling list scrolls it by one button.
// Each screen and dialog starts with the focus on its main button (a button
// marked firstFocus: Play on the main menu, a list's first card); the frame
// shows from the start, hides once the pointer moves, and the first key
// after that shows it again where it was.
#include <optional>
#include <vector>

#include "platform/math.h"
#include "platform/key_action.h"

namespace wm {

class Button;
class Engine;
class SceneObject;

class MenuFocus {
 public:
  /// Arrows move the focus, Select clicks. While the frame is hidden (the
  /// pointer was used) the first action only shows it. Returns false for
  /// actions it does not take (Back, Options) or with no button to focus.
  bool Handle(Engine& engine, KeyAction action);
  /// The frame to draw around the focused button, or none. Called each
  /// frame: it moves the focus to a new screen's or dialog's main button and
  /// hides the frame when the pointer moved.
  std::optional<CursorHighlight> Highlight(Engine& engine);
  /// The focused button (or, when that cannot be pressed now, the one the
  /// focus moves to); null while the frame is hidden.
  Button* focused(Engine& engine) const;

  /// The buttons a person could press now, in reading order (top row first).
  static std::vector<Button*> PressableButtons(Engine& engine);
  /// Where the focus starts among `buttons`: the first marked firstFocus,
  /// else the first; null for none.
  static Button* FirstFocus(const std::vector<Button*>& buttons);

 private:
  Button* Step(Engine& engine, const std::vector<Button*>& buttons, Button* from, Vec2 dir) const;
  /// Forgets the focus of a screen that was replaced, and puts it on the
  /// main button when the focused one cannot be pressed now.
  void Settle(Engine& engine, const std::vector<Button*>& buttons);
  Button* focus_ = nullptr;  // compared against the live list before any use, never dereferenced stale
  bool visible_ = true;      // the game opens with its main button focused
  bool moved_ = false;       // the player moved the focus on what is shown now
  int sceneLoads_ = -1;
  // Where the pointer was at the last key: when it has moved since, the
  // player took the mouse (or a finger) and the frame hides.
  std::optional<Vec2> pointerAtKey_;
};

}  // namespace wm
