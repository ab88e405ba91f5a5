#pragma once
// The windowed main loop (and the screenshot mode) on the SDL backend.
#include <string>

namespace wm {

class Session;
struct Options;

/// Runs the session in a window (or, with --headless --screenshot, on an
/// offscreen software target) until quit, --frames or the built-in player ends it.
int RunWindowed(Session& session, const Options& options, const std::string& assetsDir);
/// The assets folder, found relative to the executable (or $WARDMATCH_ASSETS).
std::string FindInstalledAssets(const char* argv0);

}  // namespace wm
