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

}  // namespace wm::sheet
