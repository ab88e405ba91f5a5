#pragma once
// Where the keyboard's and the gamepad's actions go. While a level is in
// play the board cursor (KeyboardPlay) takes the arrows and Select; on every
// other screen, and over the play screen's dialogs, the menu focus does.
// Options (Tab, Start) and Back (Escape, B) close what is open or step back
// a screen through the session, so they are recorded like the pointer.
#include <optional>

#include "app/lib/keyboard_play.h"
#include "app/lib/menu_focus.h"

namespace wm {

class Session;

class PlayInput {
 public:
  explicit PlayInput(Session& session) : session_(session) {}

  void Action(KeyAction action);
  /// Escape, the phone's back button and B: drop a pick first, else go back.
  void Back();
  /// The cursor or focus frame to draw, if any.
  std::optional<CursorHighlight> Highlight();

  /// True while a level is in play and the board takes the keys.
  bool BoardHasKeys();
  /// True while the level's options are open over the board (the game's pause).
  bool LevelPaused();
  const KeyboardPlay& board() const { return board_; }
  const MenuFocus& menus() const { return menus_; }

 private:
  Session& session_;
  KeyboardPlay board_;
  MenuFocus menus_;
};

}  // namespace wm
