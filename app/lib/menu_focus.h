#pragma once
// Keyboard and gamepad in the menus and dialogs: a focus frame that moves
// between the buttons a person could press now (on top at their centre,
// visible, pressable) in the direction asked, and a Select that clicks the
// focused one through the pointer, as a tap would (so replays record it).
// Moving past the end of a scrolling list scrolls it by one button.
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
  /// Arrows move the focus, Select clicks. The first action after the
  /// screen changed only shows the focus, on the top-left button. Returns
  /// false for actions it does not take (Back, Options) or with no button to focus.
  bool Handle(Engine& engine, KeyAction action);
  /// The frame to draw around the focused button, or none.
  std::optional<CursorHighlight> Highlight(Engine& engine) const;
  /// The focused button, when it is still one a person could press.
  Button* focused(Engine& engine) const;
  /// Hides the focus (the board took the keys over).
  void Hide() { visible_ = false; }

  /// The buttons a person could press now, in reading order (top row first).
  static std::vector<Button*> PressableButtons(Engine& engine);

 private:
  Button* Step(Engine& engine, const std::vector<Button*>& buttons, Button* from, Vec2 dir) const;
  Button* focus_ = nullptr;  // compared against the live list before any use, never dereferenced stale
  bool visible_ = false;
  int sceneLoads_ = -1;
};

}  // namespace wm
