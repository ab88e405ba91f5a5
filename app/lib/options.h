#pragma once
// Command-line options of the wardmatch executable.
#include <optional>
#include <string>
#include <vector>

namespace wm {

struct Options {
  bool headless = false;      // no window; fixed 1/60 s frame step
  long frames = -1;           // stop after this many frames (-1: run until quit or done)
  std::string contentDir;     // content folder; default: <assets>/content
  std::string prefsPath;      // preferences file; default: the platform's user data folder
  // Set by the app, not by an option: prefsPath is the data folder's store
  // (not a file the player named), and why no data folder can keep progress.
  // A default store that cannot be used leaves this run unsaved, and the
  // player is told, instead of stopping the start.
  bool prefsIsDefault = false;
  std::string noPrefsReason;
  std::optional<int> hospital;  // start "PlayScene" with this hospital …
  std::optional<int> patient;   // … and patient
  bool dumpBoard = false;     // print the board as JSON at exit
  bool autoplay = false;      // the built-in player plays
  bool report = false;        // print a JSON report at exit
  int levels = 1;             // with --autoplay: levels to play before stopping
  std::optional<int> seed;    // seed of the shared generator before the first board
  std::string ads = "ready";  // simulated ads: ready|never|fail|skip|finish
  std::string screenshot;     // write the last frame as PNG
  std::vector<long> screenshotFrames;  // with --screenshot-at: frames to capture (FILE gets -<frame> suffix)
  int width = 0, height = 0;  // window or screenshot size in pixels
  std::string record;         // write a replay file
  std::string replay;         // replay a file headless
  bool help = false;
  bool version = false;
};

/// Parses argv; throws std::invalid_argument with a message naming the bad option.
Options ParseOptions(int argc, char** argv);
/// The --help text; names where progress is kept and, when known, where the
/// assets are read from.
std::string UsageText(const std::string& prefsDefault, const std::string& assetsDir = "");

}  // namespace wm
