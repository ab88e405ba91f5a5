#pragma once
// The windowed main loop (and the screenshot mode) on the SDL backend.
#include <functional>
#include <string>

namespace wm {

class Session;
class SdlBackend;
struct Options;

/// Called once a turn of the window loop, after the frame is drawn. The game
/// never sets it: a test looks at the screen there and pushes SDL events
/// (the mouse, SDL_QUIT) for the loop's next turn, as a player's would come.
using WindowedProbe = std::function<void(Session&, SdlBackend&)>;

/// Runs the session in a window (or, with --headless --screenshot, on an
/// offscreen software target) until quit, --frames or the built-in player
/// ends it, then hands the exit status to `finished` (what the run does
/// after the loop) and returns what that returned. In a browser the page's
/// frames run the loop and this call does not return: the session must be
/// on the heap, and `finished` is where the run goes on.
int RunWindowed(Session& session, const Options& options, const std::string& assetsDir,
                const WindowedProbe& probe = {}, std::function<int(int)> finished = {});
/// The assets folder, found relative to the executable (or $WARDMATCH_ASSETS).
std::string FindInstalledAssets(const char* argv0);

}  // namespace wm
