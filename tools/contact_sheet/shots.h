#pragma once
// The screens of the contact sheet: each is reached by playing the game
// headless the way a person would (pointer gestures on what is visible, the
// built-in board player for swaps) and captured once it shows what it is
// there to show.
#include <string>
#include <vector>

namespace wm::sheet {

struct ShotSpec {
  std::string name;   // file stem and row key
  std::string label;  // what the row shows, for the sheet
};

/// Every screen, in the order the sheet shows them.
const std::vector<ShotSpec>& AllShots();

/// Plays shot `name` at width x height pixels and writes it to `png`.
/// Returns "" or what went wrong. One call per process: a session keeps
/// process-wide state.
std::string TakeShot(const std::string& name, int width, int height, const std::string& assetsDir,
                     const std::string& png);

/// Plays shot `name` the same way in the game's real window on the X server
/// at `display`, then captures the whole screen as the server shows it:
/// with the window as the game opened it (`windowPng`), and after F11 is
/// typed (`fullPng`). Each time, what the screen shows in the window must be
/// what the game drew, at the size the window has, and after F11 the window
/// must cover the screen. Returns "" or what went wrong; one call per process.
std::string TakeWindowShots(const std::string& name, const std::string& display, const std::string& assetsDir,
                            const std::string& windowPng, const std::string& fullPng);

}  // namespace wm::sheet
