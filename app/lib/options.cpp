/*
 * Turns the command line into an Options value, and refuses bad input by throwing OptionError with
 * a message that names the option. ParseOptions settles what the words alone can show: number
 * ranges, missing values and options that clash. CheckStartLevel and CheckOutputs then read its
 * result together with facts the command line lacks, the loaded content and the path of the
 * player's store. Nothing is kept between calls, so the caller carries the Options from one step
 * to the next.
 */
#include "app/lib/options.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string_view>

#include "content/content.h"
#include "platform/output_file.h"
#include "platform/quote.h"

namespace wm {
namespace {

// Never returns, so callers go on after it without an else: the code behind a failed check may
// rely on the value being good.
[[noreturn]] void Refuse(std::string_view opt, const std::string& reason) {
  throw OptionError(std::string(opt) + ": " + reason);
}

std::string Range(int64_t lo, int64_t hi) { return std::to_string(lo) + ".." + std::to_string(hi); }

/// A whole number in lo..hi, read without any narrowing: a value past the
/// range of the type is out of range, never wrapped into it.
int64_t Whole(std::string_view opt, std::string_view v, int64_t lo, int64_t hi) {
  // from_chars skips no spaces and takes no plus sign, so " 5" and "+5" are refused. The end
  // pointer must reach the end of the text: "12x" stops at the x and is no number.
  int64_t out = 0;
  const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // Too many digits still count as a number here, so that 99999999999999999999 gets the message
  // about the range and not the one about a malformed number.
  const bool number = p == v.data() + v.size() && !v.empty() && (ec == std::errc() || ec == std::errc::result_out_of_range);
  if (!number) Refuse(opt, "expected a whole number in " + Range(lo, hi) + ", got " + Quoted(v));
  // The error code is tested beside the limits because from_chars leaves `out` at 0 on overflow,
  // and 0 may well lie inside lo..hi.
  if (ec == std::errc::result_out_of_range || out < lo || out > hi)
    Refuse(opt, "must lie in " + Range(lo, hi) + ", got " + Escaped(v));
  return out;
}

/// The value after an option. An option name there ("--record --headless")
/// means the value was left out, not a file called "--headless".
std::string_view Value(int argc, char** argv, int& i, const char* what) {
  // Taken before `i` moves on, since the message must name the option and not its value. Only a
  // double dash counts as an option name, so "-5" passes through and is judged by Whole.
  const std::string_view opt = argv[i];
  if (i + 1 >= argc || std::string_view(argv[i + 1]).rfind("--", 0) == 0) Refuse(opt, std::string("missing ") + what);
  return argv[++i];
}

// An empty path means "not given" in the checks further down, so an explicit "" is refused here
// and cannot pass for an option left out.
std::string Path(std::string_view opt, std::string_view v) {
  if (v.empty()) Refuse(opt, "expected a file or folder name, got \"\"");
  return std::string(v);
}

}  // namespace

// Stops at the first bad word by throwing. An option given twice keeps its last value. Checks that
// involve two options wait until the loop is over, so the order on the command line does not
// matter.
Options ParseOptions(int argc, char** argv) {
  constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min(), kIntMax = std::numeric_limits<int32_t>::max();
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // Holds `i` by reference: calling it consumes the next word, so it must run at most once for
    // each option that takes a value.
    auto value = [&](const char* what) { return Value(argc, argv, i, what); };
    if (a == "--headless") o.headless = true;
    else if (a == "--frames") o.frames = static_cast<long>(Whole(a, value("frame count N"), 0, kMaxFrames));
    else if (a == "--content") o.contentDir = Path(a, value("folder DIR"));
    else if (a == "--prefs") o.prefsPath = Path(a, value("file FILE"));
    // The content decides which hospitals and patients there are (CheckStartLevel).
    else if (a == "--hospital") o.hospital = Whole(a, value("hospital number I"), INT64_MIN, INT64_MAX);
    else if (a == "--patient") o.patient = Whole(a, value("patient number J"), INT64_MIN, INT64_MAX);
    else if (a == "--dump-board") o.dumpBoard = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--report") o.report = true;
    else if (a == "--levels") o.levels = static_cast<int>(Whole(a, value("level count K"), 1, kMaxLevels));
    else if (a == "--seed") o.seed = static_cast<int>(Whole(a, value("seed S"), kIntMin, kIntMax));
    else if (a == "--ads") {
      o.ads = std::string(value("mode (ready, never, fail, skip or finish)"));
      if (o.ads != "ready" && o.ads != "never" && o.ads != "fail" && o.ads != "skip" && o.ads != "finish")
        Refuse(a, "expected ready, never, fail, skip or finish, got " + Quoted(o.ads));
    } else if (a == "--screenshot") o.screenshot = Path(a, value("file FILE"));
    else if (a == "--screenshot-at") {
      std::string_view list = value("frame list A,B,...");
      // A second --screenshot-at replaces the earlier list instead of adding to it.
      o.screenshotFrames.clear();
      // Every item counts: "5," or "5,,6" is a slip, not the frames 5 and 6.
      for (;;) {
        const size_t comma = list.find(',');
        // Without a comma the npos length takes the rest of the text. For "5,,6" the second round
        // gets an empty item, which Whole refuses.
        o.screenshotFrames.push_back(static_cast<long>(Whole(a, list.substr(0, comma), 1, kMaxFrames)));
        if (comma == std::string_view::npos) break;
        list = list.substr(comma + 1);
      }
    } else if (a == "--size") {
      const std::string_view v = value("size WxH");
      // Splits at the first x, so "800x600x2" leaves "600x2" as the height and Whole refuses it.
      const size_t x = v.find('x');
      if (x == std::string_view::npos) Refuse(a, "expected WxH with each in 64..8192, got " + Quoted(v));
      o.width = static_cast<int>(Whole("--size width", v.substr(0, x), 64, 8192));
      o.height = static_cast<int>(Whole("--size height", v.substr(x + 1), 64, 8192));
    } else if (a == "--record") o.record = Path(a, value("file FILE"));
    else if (a == "--replay") o.replay = Path(a, value("file FILE"));
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else throw OptionError("unknown option " + Quoted(a) + " (see --help)");
  }
  // After these two lines hospital and patient are either both set or both unset: --patient 3
  // alone means hospital 0, --hospital 2 alone means patient 0.
  if (o.patient && !o.hospital) o.hospital = 0;
  if (o.hospital && !o.patient) o.patient = 0;
  if (!o.record.empty() && !o.replay.empty()) throw OptionError("--record and --replay cannot be combined");
  if (!o.screenshotFrames.empty() && o.screenshot.empty())
    throw OptionError("--screenshot-at: needs --screenshot FILE (its files are named after FILE)");
  // --frames accepts 0 and up, so a negative count cannot come from it and skips this check. With
  // --frames 100, frame 100 is accepted and 101 refused.
  for (long f : o.screenshotFrames)
    if (o.frames >= 0 && f > o.frames)
      Refuse("--screenshot-at", "frame " + std::to_string(f) + " is after the last frame (--frames " +
                                    std::to_string(o.frames) + ")");
  return o;
}

// Needs the content already loaded. Without a start level there is nothing to check.
void CheckStartLevel(const Options& o, const Content& content) {
  if (!o.hospital) return;
  const auto& hospitals = content.hospitalList;
  const int64_t h = *o.hospital;
  // Compared as signed 64-bit numbers before the cast to size_t, which would turn -1 into a huge
  // index. With an empty list no number passes.
  if (h < 0 || h >= static_cast<int64_t>(hospitals.size()))
    Refuse("--hospital", "must lie in " + Range(0, static_cast<int64_t>(hospitals.size()) - 1) + " (the hospitals of " +
                             "the content), got " + std::to_string(h));
  const Hospital& hospital = *hospitals[static_cast<size_t>(h)];
  const int64_t p = o.patient.value_or(0);
  if (p < 0 || p >= static_cast<int64_t>(hospital.patients.size()))
    Refuse("--patient", "must lie in " + Range(0, static_cast<int64_t>(hospital.patients.size()) - 1) +
                            " (the patients of hospital " + std::to_string(h) + " " + Quoted(hospital.name) +
                            "), got " + std::to_string(p));
}

// Compares each planned output with the progress store, the replay being read and the outputs
// listed before it, and throws at the first match. It has to run before anything is opened for
// writing, or the file would already be overwritten.
void CheckOutputs(const Options& o, const std::string& playerStore) {
  struct Output {
    const char* option;
    std::string path;
  };
  std::vector<Output> outputs;
  if (!o.record.empty()) outputs.push_back({"--record", o.record});
  if (!o.screenshot.empty()) outputs.push_back({"--screenshot", o.screenshot});
  // Uses the function that names the per-frame files, so a clash such as --record run-5.png with
  // --screenshot run.png at frame 5 is found too.
  for (long f : o.screenshotFrames) outputs.push_back({"--screenshot-at", ScreenshotFramePath(o.screenshot, f)});
  // SQLite keeps its -wal, -shm and -journal files beside the store's real
  // file: through a symlink, beside the file it points at.
  struct Store {
    std::string path;
    std::string named;  // how the message names it
  };
  std::vector<Store> stores;
  // Lists a store under its given path and its resolved one. weakly_canonical accepts a path whose
  // last parts don't exist yet; if it fails, the given path alone is guarded. An empty path means
  // no such store.
  auto guard = [&](const std::string& path, const std::string& named) {
    if (path.empty()) return;
    stores.push_back({path, named});
    std::error_code ec;
    const std::string real = std::filesystem::weakly_canonical(path, ec).string();
    if (!ec && !real.empty()) stores.push_back({real, named});
  };
  guard(o.prefsPath, "--prefs " + Quoted(o.prefsPath));
  guard(playerStore, "the player's progress in the data folder");
  for (size_t i = 0; i < outputs.size(); ++i) {
    const Output& out = outputs[i];
    const std::string refused = std::string(out.option) + ": " + Quoted(out.path) + " ";
    for (const Store& store : stores)
      for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        if (IsSameFile(out.path, store.path + suffix))
          throw OptionError(refused + "is the progress store" +
                            (*suffix ? std::string(" file ") + Quoted(store.path + suffix) : std::string()) + " (" +
                            store.named + "); choose another file");
    if (!o.replay.empty() && IsSameFile(out.path, o.replay))
      throw OptionError(refused + "is the replay being read; choose another file");
    // Looking only at earlier outputs compares each pair once, and the message can name the option
    // that came first.
    for (size_t k = 0; k < i; ++k)
      if (IsSameFile(out.path, outputs[k].path))
        throw OptionError(refused + "is also written by " + outputs[k].option + "; choose another file");
  }
}

// Puts the frame number before the extension and always ends in .png: "out/run.png" at frame 30
// gives "out/run-30.png", and "run.jpg" gives "run-30.png".
std::string ScreenshotFramePath(const std::string& screenshot, long frame) {
  // The extension is looked for in the file's name only: "shots.d/run" has none.
  const size_t slash = screenshot.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = screenshot.rfind('.');
  // A dot that opens the name is no extension either: ".png" has its dot at nameStart, so the
  // whole name is kept and frame 30 gives ".png-30.png".
  if (dot == std::string::npos || dot <= nameStart) dot = screenshot.size();
  return screenshot.substr(0, dot) + "-" + std::to_string(frame) + ".png";
}

// The caller passes in both folders, so the text shows the paths in use on this machine. An empty
// assetsDir means none was found and prints the hint about WARDMATCH_ASSETS instead.
std::string UsageText(const std::string& prefsDefault, const std::string& assetsDir) {
  return "Usage: wardmatch [options]\n"
         "  Cure hospital patients by matching pills. Without options the game opens a window.\n\n"
         "  --headless            run without a window, at a fixed 1/60 s frame step\n"
         "  --frames N            stop after N frames\n"
         "  --hospital I --patient J   start the level of patient J of hospital I\n"
         "  --autoplay            the built-in player plays (with --levels K, K levels)\n"
         "  --levels K            levels the built-in player plays before it stops\n"
         "  --report              print a JSON report at exit\n"
         "  --dump-board          print the board as JSON at exit\n"
         "  --seed S              seed the shared random generator before the first board\n"
         "  --ads MODE            simulated ads: ready, never, fail, skip or finish\n"
         "  --content DIR         read the content from DIR instead of the built-in one\n"
         "  --prefs FILE          keep progress in FILE\n"
         "  --screenshot FILE     write the last frame as a PNG (no display needed)\n"
         "  --screenshot-at A,B   also write FILE-<frame>.png at these frames\n"
         "  --size WxH            window or screenshot size in pixels\n"
         "  --record FILE         record the run for --replay\n"
         "  --replay FILE         replay a recorded run headless\n"
         "  --version             print the version\n\n"
         "Progress (stars and the sound setting) is kept in: " +
         prefsDefault +
         "\n  That is SDL's preference folder for the user: on Linux $XDG_DATA_HOME/WardMatch/wardmatch/,\n"
         "  by default ~/.local/share/WardMatch/wardmatch/. --prefs FILE overrides it; with --headless\n"
         "  and no --prefs nothing is stored.\n" +
         (assetsDir.empty() ? std::string("Assets not found: set WARDMATCH_ASSETS to the folder with content/, art/, sounds/.\n")
                            : "Assets are read from: " + assetsDir + "\n");
}

}  // namespace wm
