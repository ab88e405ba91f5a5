#pragma once
// The windowed main loop (and the screenshot mode) on the SDL backend.
#include <string>

namespace wm {

class Session;
struct Options;

/// Runs the session in a window (or, with --headless --screenshot, on an
/// offscreen software target) until quit, --frames or the built-in player ends it.
int RunWindowed(Session& session, const Options& options);
/// Where progress is kept by default (the platform's user data folder).
std::string DefaultPrefsPath();
/// The installed assets folder, found relative to the executable.
std::string FindInstalledAssets();

}  // namespace wm
