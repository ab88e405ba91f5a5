#include "app/lib/windowed.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <memory>

#include "app/lib/play_input.h"
#include "app/lib/options.h"
#include "app/lib/screensaver.h"
#include "app/lib/session.h"
#include "app/lib/window_memory.h"
#include "menus/go_url.h"
#include "menus/main_controller.h"
#include "menus/quit_dialog.h"
#include "platform/audio_service.h"
#include "platform/clock.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/asset_paths.h"
#include "platform/sdl/frame_loop.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_url.h"
#include "rules/play_controller.h"
#include "scenes/scenes.h"
#include "platform/animator.h"

namespace wm {
namespace {

// Frames a finished run goes on for before its last picture, so the won or
// lost dialog has come in as a person would see it: the won dialog's stars,
// score and sparks of moves left over take 2.6 s.
constexpr long kSettleFrames = 170;

int RunScreenshots(Session& session, const Options& options, SdlBackend& backend) {
  // A replay or the built-in player runs to its end (done), anything else
  // one frame unless told.
  const bool runsToEnd = !options.replay.empty() || options.autoplay;
  const long frames = options.frames >= 0 ? options.frames : runsToEnd ? std::numeric_limits<long>::max() : 1;
  long f = 1;
  for (; f <= frames; ++f) {
    session.Frame(kFixedStep);
    if (std::find(options.screenshotFrames.begin(), options.screenshotFrames.end(), f) != options.screenshotFrames.end()) {
      backend.Draw(session.engine());
      if (!backend.SaveScreenshot(ScreenshotFramePath(options.screenshot, f))) return 1;
    }
    if (session.done()) break;
  }
  if (options.frames < 0 && session.done())
    for (long settle = 0; settle < kSettleFrames; ++settle) session.Frame(kFixedStep);
  backend.Draw(session.engine());
  return backend.SaveScreenshot(options.screenshot) ? 0 : 1;
}

}  // namespace

std::string FindInstalledAssets(const char* argv0) { return FindAssetsDir(argv0); }

int RunWindowed(Session& session, const Options& options, const std::string& assetsDir, const WindowedProbe& probe,
                std::function<int(int)> finished) {
  if (!finished) finished = [](int rc) { return rc; };
  // Everything the loop uses lives in one block on the heap: in a browser
  // the loop runs from the page's frames after this call has given up its stack.
  struct Run {
    Run(Session& s, Options o, std::string dir)
        : session(s), options(std::move(o)), assetsDir(std::move(dir)), input(s), windowMemory(s.engine().prefs()) {}
    Session& session;
    const Options options;
    const std::string assetsDir;
    SdlBackend backend;
    PlayInput input;
    SdlGamepad pad;
    ScreensaverPolicy screensaver;
    WindowMemory windowMemory;
    std::unique_ptr<FrameLoop> loop;
    bool audioOpen = false;
    bool drawnBefore = false;  // a turn before this one presented a picture
    bool quitAsked = false;
    int rc = 0;
  };
  auto run = std::make_shared<Run>(session, options, assetsDir);
  Engine& engine = session.engine();
  SdlBackend& backend = run->backend;
  BackendOptions bo;
  bo.width = options.width;
  bo.height = options.height;
  bo.headless = options.headless;  // screenshot mode: an off-screen software target
  bo.assetsDir = assetsDir;
  if (!options.headless) bo.rasterCacheDir = DefaultRasterCacheDir();  // screenshots stay free of side effects
  // The window comes back where the last run left it, unless --size asks otherwise.
  if (!options.headless && options.width <= 0) bo.place = run->windowMemory.Stored();
  if (!backend.Open(bo)) return finished(1);
  if (options.headless) return finished(RunScreenshots(session, options, backend));
  // Links ("How to play") open in the system's browser while the window is up.
  SetUrlOpener(OpenInBrowser);
  Run& r = *run;
  // "Yes" on "Quit?" ends the loop as closing the window does, and saves the same way.
  SetQuitHandler([&r] { r.quitAsked = true; });
  backend.onBack = [&r] { r.input.Back(); };
  backend.onKey = [&r](KeyAction a) { r.input.Action(a); };
  // Controllers, also those plugged in during play, send the keyboard's actions.
  r.pad.mapper.onBack = backend.onBack;
  r.pad.mapper.onAction = backend.onKey;

  FrameLoop::Hooks hooks;
  hooks.step = [&r](float dt) {
    r.pad.Poll(dt);
    // The built-in player plays the headless game, whatever the frames
    // really take: on a busy machine or a page its level was won or lost by
    // the load, and ?autoplay=1's report came out different each time.
    r.session.Frame(r.options.autoplay ? kFixedStep : dt);
  };
  hooks.finished = [&r] { return r.quitAsked || r.session.done(); };
  hooks.beforeDraw = [&r] { r.backend.SetHighlight(r.input.Highlight()); };
  hooks.afterTurn = [&r, probe] {
    // The sound system can take a good part of a second to find (or not find)
    // a device, so it opens once the first frame is on screen; until then a
    // silent service notes the music asked for, and the real one takes it over.
    // A browser shows a frame only when the turn that drew it has returned,
    // so it is the turn after the first present that opens it.
    if (!r.audioOpen && r.drawnBefore) {
      r.audioOpen = true;
      SdlAudio::OpenInPlaceOfSilent(r.session.engine(), r.assetsDir + "/sounds");
    }
    r.drawnBefore = r.loop->presents() > 0;
    r.screensaver.Apply(r.backend, r.input);
    r.windowMemory.Note(r.backend.windowPlace(), MonotonicSeconds());
    if (probe) probe(r.session, r.backend);
  };
  FramePacing pacing;
  pacing.maxFrames = options.frames;
  r.loop = std::make_unique<FrameLoop>(backend, engine, std::move(hooks), pacing);
  RunFrameLoop(*r.loop, [run, finished] {
    SetUrlOpener({});
    SetQuitHandler({});
    run->windowMemory.Save(run->backend.windowPlace());
    int status = 0;
    if (!run->options.screenshot.empty() && !run->backend.SaveScreenshot(run->options.screenshot)) status = 1;
    run->rc = finished(status);
  });
  return run->rc;
}

}  // namespace wm
