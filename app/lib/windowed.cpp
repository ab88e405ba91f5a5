#include "app/lib/windowed.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <limits>

#include "app/lib/play_input.h"
#include "app/lib/options.h"
#include "app/lib/screensaver.h"
#include "app/lib/session.h"
#include "menus/go_url.h"
#include "menus/main_controller.h"
#include "menus/quit_dialog.h"
#include "platform/audio_service.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/asset_paths.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_url.h"
#include "rules/play_controller.h"
#include "scenes/scenes.h"
#include "platform/animator.h"

namespace wm {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;  // pace of the window loop when nothing else paces it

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

int RunWindowed(Session& session, const Options& options, const std::string& assetsDir, const WindowedProbe& probe) {
  Engine& engine = session.engine();
  SdlBackend backend;
  BackendOptions bo;
  bo.width = options.width;
  bo.height = options.height;
  bo.headless = options.headless;  // screenshot mode: an off-screen software target
  bo.assetsDir = assetsDir;
  if (!options.headless) bo.rasterCacheDir = DefaultRasterCacheDir();  // screenshots stay free of side effects
  if (!backend.Open(bo)) return 1;
  if (options.headless) return RunScreenshots(session, options, backend);
  // Links ("How to play") open in the system's browser while the window is up.
  SetUrlOpener(OpenInBrowser);
  // "Yes" on "Quit?" ends the loop as closing the window does, and saves the same way.
  bool quitAsked = false;
  SetQuitHandler([&] { quitAsked = true; });
  struct ForgetOpener {
    ~ForgetOpener() {
      SetUrlOpener({});
      SetQuitHandler({});
    }
  } forgetOpener;

  // The sound system can take a good part of a second to find (or not find)
  // a device, so it opens once the first frame is on screen; until then a
  // silent service notes the music asked for, and the real one takes it over.
  bool audioOpen = false;
  auto openAudio = [&] {
    audioOpen = true;
    SdlAudio::OpenInPlaceOfSilent(engine, assetsDir + "/sounds");
  };
  PlayInput input(session);
  backend.onBack = [&] { input.Back(); };
  backend.onKey = [&](KeyAction a) { input.Action(a); };
  // Controllers, also those plugged in during play, send the keyboard's actions.
  SdlGamepad pad;
  pad.mapper.onBack = backend.onBack;
  pad.mapper.onAction = backend.onKey;

  Uint64 last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  long frame = 0;
  ScreensaverPolicy screensaver;
  while (!quitAsked && backend.PumpEvents(engine)) {
    screensaver.Apply(backend, input);
    const Uint64 now = SDL_GetPerformanceCounter();
    if (backend.paused()) {
      backend.WaitEvents(250);
      last = SDL_GetPerformanceCounter();
      continue;
    }
    // The real frame time, clamped so a stall does not throw tiles across the board.
    const float dt = std::clamp(static_cast<float>((now - last) / freq), 0.001f, 0.05f);
    last = now;
    pad.Poll(dt);
    session.Frame(dt);
    if (auto* audio = dynamic_cast<SdlAudio*>(&engine.audio())) audio->Update();
    ++frame;
    if (options.frames >= 0 && frame >= options.frames) break;
    if (session.done()) break;
    backend.SetHighlight(input.Highlight());
    if (backend.NeedsRedraw(engine)) {
      backend.Draw(engine);
      backend.Present();
      if (!audioOpen) openAudio();
      // Vsync holds a GPU renderer to the display's rate; the software one
      // would start the next frame at once, so keep to 60 frames a second.
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
      if (spent < kFrameSeconds) SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000.0));
    } else {
      // Nothing moved: sleep until input or the next logic tick is due.
      backend.WaitEvents(16);
    }
    if (probe) probe(session, backend);
  }
  if (!options.screenshot.empty() && !backend.SaveScreenshot(options.screenshot)) return 1;
  return 0;
}

}  // namespace wm
