#pragma once
// Command-line options of the wardmatch executable.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace wm {

class Content;

/// A command line the game cannot run: the message names the option and what
/// it accepts. The executable exits with the usage status 2 on it.
class OptionError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

/// The most frames a run, a recording and a replay count (about six months at 60 a second).
inline constexpr long kMaxFrames = 1'000'000'000;
/// The most levels the built-in player is asked for (a recording holds no more).
inline constexpr int kMaxLevels = 1'000'000;

struct Options {
  bool headless = false;      // no window; fixed 1/60 s frame step
  long frames = -1;           // stop after this many frames, 0..kMaxFrames (-1: run until quit or done)
  std::string contentDir;     // content folder; default: <assets>/content
  std::string prefsPath;      // preferences file; default: the platform's user data folder
  // Set by the app, not by an option: prefsPath is the data folder's store
  // (not a file the player named), and why no data folder can keep progress.
  // A default store that cannot be used leaves this run unsaved, and the
  // player is told, instead of stopping the start.
  bool prefsIsDefault = false;
  std::string noPrefsReason;
  // Start "PlayScene" with this hospital and patient, as given: whether the
  // content has them is known only once it is loaded (CheckStartLevel).
  std::optional<int64_t> hospital;
  std::optional<int64_t> patient;
  bool dumpBoard = false;     // print the board as JSON at exit
  bool autoplay = false;      // the built-in player plays
  bool report = false;        // print a JSON report at exit
  int levels = 1;             // with --autoplay: levels to play before stopping, 1..kMaxLevels
  std::optional<int> seed;    // seed of the shared generator before the first board
  std::string ads = "ready";  // simulated ads: ready|never|fail|skip|finish
  std::string screenshot;     // write the last frame as PNG
  std::vector<long> screenshotFrames;  // with --screenshot-at: frames to capture, 1..kMaxFrames (ScreenshotFramePath)
  int width = 0, height = 0;  // window or screenshot size in pixels
  std::string record;         // write a replay file
  std::string replay;         // replay a file headless
  bool help = false;
  bool version = false;
};

/// Parses argv; throws OptionError with a message naming the bad option and
/// the values it takes. Values from argv are shown escaped (platform/quote.h).
Options ParseOptions(int argc, char** argv);
/// Throws OptionError unless the content has the start level asked for.
void CheckStartLevel(const Options& options, const Content& content);
/// Throws OptionError for an output (--record, --screenshot and its
/// --screenshot-at files) that would overwrite the progress store
/// (options.prefsPath) or one of the files SQLite keeps beside it, the
/// replay being read, or another output, however the path spells it.
/// `playerStore` is the player's own store in the data folder, guarded too
/// when this run keeps progress elsewhere or nowhere (headless runs).
void CheckOutputs(const Options& options, const std::string& playerStore = "");
/// The file --screenshot-at writes for `frame`: FILE's name with -<frame>
/// before its extension, which becomes .png ("shot.png" -> "shot-12.png").
std::string ScreenshotFramePath(const std::string& screenshot, long frame);
/// The --help text; names where progress is kept and, when known, where the
/// assets are read from.
std::string UsageText(const std::string& prefsDefault, const std::string& assetsDir = "");

}  // namespace wm
