#include "app/lib/app.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>

#include "app/lib/options.h"
#include "app/lib/replay.h"
#include "app/lib/session.h"
#include "app/lib/windowed.h"
#include "menus/quit_dialog.h"
#include "platform/host.h"
#include "platform/language.h"
#include "platform/sdl/asset_paths.h"
#include "platform/sdl/backend_options.h"
#include "platform/sdl/video_start.h"
#include "content/content.h"

namespace wm {
namespace {

int RunHeadless(Session& session, const Options& o) {
  long frame = 0;
  while ((o.frames < 0 || frame < o.frames) && !session.done()) {
    session.Frame(kFixedStep);
    ++frame;
    // Without a frame limit, a headless run needs the built-in player or a replay to end it.
    if (o.frames < 0 && !o.autoplay && o.replay.empty()) break;
  }
  return 0;
}

}  // namespace

int RunApp(int argc, char** argv) {
  Options options;
  try {
    options = ParseOptions(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "wardmatch: " << e.what() << "\n";
    return 2;
  }
  if (options.help) {
    const DataLocation data = DefaultPrefsLocation();
    std::cout << UsageText(data.path.empty() ? "nowhere (" + data.problem + ")" : data.path,
                           FindInstalledAssets(argc > 0 ? argv[0] : "wardmatch"));
    return 0;
  }
  if (options.version) {
    std::cout << "wardmatch " << WM_VERSION << "\n";
    return 0;
  }
  if (!options.replay.empty()) options.headless = true;  // a replay runs headless, on a store of its own
  if (options.prefsPath.empty() && !options.headless) {
    const DataLocation data = DefaultPrefsLocation();
    options.prefsPath = data.path;
    options.prefsIsDefault = true;
    options.noPrefsReason = data.problem;
  }
  try {
    // Before the store is opened: a refused run touches nothing. The player's
    // own store is guarded also in runs that keep progress elsewhere.
    CheckOutputs(options, DefaultPrefsLocation().path);
  } catch (const OptionError& e) {
    std::cerr << "wardmatch: " << e.what() << "\n";
    return 2;
  }

  const std::string assetsDir = FindInstalledAssets(argc > 0 ? argv[0] : "wardmatch");
  // The player's language, from the environment. A replay stays in English so
  // that it shows the same screens on every machine it is watched on.
  if (options.replay.empty()) UseEnvironmentLanguage(FindLocaleDir(argc > 0 ? argv[0] : "wardmatch"));
  SetQuitOffered(HostOffersQuit());
  std::unique_ptr<Session> session;
  // A window's video starts while the content loads and the store opens on
  // another thread: the two take about as long. It stays started until the
  // run is over; the window takes it over.
  std::unique_ptr<EarlyVideo> video;
  try {
    auto make = [&session, &options, &assetsDir] { session = std::make_unique<Session>(options, assetsDir); };
    if (options.headless) make();
    else video = std::make_unique<EarlyVideo>(BackendOptions{}.appId, make);
  } catch (const OptionError& e) {
    std::cerr << "wardmatch: " << e.what() << "\n";
    return 2;
  } catch (const ReplayError& e) {
    std::cerr << "wardmatch: cannot replay: " << e.what() << "\n";
    return 1;
  } catch (const ContentError& e) {
    std::cerr << "wardmatch: damaged content, cannot start: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "wardmatch: cannot start: " << e.what() << "\n";
    return 1;
  }

  // What follows the run. The session is shared with it: in a browser the
  // window loop goes on after this function has given up its stack.
  std::shared_ptr<Session> run = std::move(session);
  auto finish = [run, dump = options.dumpBoard, report = options.report](int rc) {
    if (const std::string failed = run->FinishRecording(); !failed.empty()) {
      std::cerr << "wardmatch: " << failed << "\n";
      rc = 1;
    }
    if (dump) std::cout << run->DumpBoardJson() << "\n";
    if (report) std::cout << run->ReportJson() << std::endl;
    return rc;
  };
  if (options.headless && options.screenshot.empty()) return finish(RunHeadless(*run, run->options()));
  return RunWindowed(*run, options, assetsDir, {}, finish);
}

}  // namespace wm
