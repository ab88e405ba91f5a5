#include "app/lib/options.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace wm {
namespace {

long ToLong(std::string_view opt, std::string_view v) {
  long out = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  if (ec != std::errc() || p != v.data() + v.size())
    throw std::invalid_argument(std::string(opt) + ": expected a whole number, got \"" + std::string(v) + "\"");
  return out;
}

}  // namespace

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    auto value = [&]() -> std::string_view {
      if (i + 1 >= argc) throw std::invalid_argument(std::string(a) + ": missing value");
      return argv[++i];
    };
    if (a == "--headless") o.headless = true;
    else if (a == "--frames") o.frames = ToLong(a, value());
    else if (a == "--content") o.contentDir = value();
    else if (a == "--prefs") o.prefsPath = value();
    else if (a == "--hospital") o.hospital = static_cast<int>(ToLong(a, value()));
    else if (a == "--patient") o.patient = static_cast<int>(ToLong(a, value()));
    else if (a == "--dump-board") o.dumpBoard = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--report") o.report = true;
    else if (a == "--levels") o.levels = static_cast<int>(ToLong(a, value()));
    else if (a == "--seed") o.seed = static_cast<int>(ToLong(a, value()));
    else if (a == "--ads") {
      o.ads = value();
      if (o.ads != "ready" && o.ads != "never" && o.ads != "fail" && o.ads != "skip" && o.ads != "finish")
        throw std::invalid_argument("--ads: expected ready, never, fail, skip or finish, got \"" + o.ads + "\"");
    } else if (a == "--screenshot") o.screenshot = value();
    else if (a == "--screenshot-at") {
      std::string_view list = value();
      while (!list.empty()) {
        const size_t comma = list.find(',');
        o.screenshotFrames.push_back(ToLong(a, list.substr(0, comma)));
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
      }
    } else if (a == "--size") {
      const std::string_view v = value();
      const size_t x = v.find('x');
      if (x == std::string_view::npos) throw std::invalid_argument("--size: expected WxH, got \"" + std::string(v) + "\"");
      o.width = static_cast<int>(ToLong(a, v.substr(0, x)));
      o.height = static_cast<int>(ToLong(a, v.substr(x + 1)));
      if (o.width < 64 || o.height < 64 || o.width > 8192 || o.height > 8192)
        throw std::invalid_argument("--size: width and height must lie in 64..8192");
    } else if (a == "--record") o.record = value();
    else if (a == "--replay") o.replay = value();
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else throw std::invalid_argument("unknown option \"" + std::string(a) + "\" (see --help)");
  }
  if (o.patient && !o.hospital) o.hospital = 0;
  if (o.hospital && !o.patient) o.patient = 0;
  if (o.levels < 1) throw std::invalid_argument("--levels: must be 1 or more");
  if (!o.record.empty() && !o.replay.empty()) throw std::invalid_argument("--record and --replay cannot be combined");
  return o;
}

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
