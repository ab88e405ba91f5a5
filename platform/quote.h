#pragma once
// Text from outside the game (content files, replay files, the command line)
// made safe to show in a message. A terminal acts on control characters, so
// a name holding ESC could clear the screen or retitle the window; bytes
// that are not UTF-8 show as garbage or hide what follows.
#include <string>
#include <string_view>

namespace wm {

/// `text` with control characters (C0, DEL, C1), line and paragraph
/// separators and bidirectional overrides written as \n, \r, \t or \uXXXX,
/// bytes that are not valid UTF-8 as \xNN, and the backslash as \\. Printable
/// ASCII and other valid UTF-8 pass unchanged.
std::string Escaped(std::string_view text);

/// Escaped(text) in double quotes, with the double quote written as \".
std::string Quoted(std::string_view text);

}  // namespace wm
