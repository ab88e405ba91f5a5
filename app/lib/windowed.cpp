#include "app/lib/windowed.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>

#include "app/lib/keyboard_play.h"
#include "app/lib/options.h"
#include "app/lib/session.h"
#include "menus/main_controller.h"
#include "platform/audio_service.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/asset_paths.h"
#include "platform/sdl/sdl_backend.h"
#include "rules/play_controller.h"
#include "scenes/scenes.h"
#include "platform/animator.h"

namespace wm {
namespace {

std::string FrameShotPath(const std::string& base, long frame) {
  const size_t dot = base.rfind('.');
  const std::string stem = dot == std::string::npos ? base : base.substr(0, dot);
  return stem + "-" + std::to_string(frame) + ".png";
}

/// Escape and the back button: close what is open, or step back a screen.
void GoBack(Engine& engine) {
  if (engine.activeSceneName() == kPlayScene) {
    if (auto* pc = engine.Find<PlayController>()) {
      const Animator* a = pc->object().Get<Animator>();
      if (a && a->CurrentStateName() == "Options") pc->Play();
      else if (a && a->CurrentStateName() == "Playing") pc->Options();
    }
  } else if (auto* mc = engine.Find<MainController>()) {
    mc->Back();
  }
}

int RunScreenshots(Session& session, const Options& options, SdlBackend& backend) {
  const long frames = options.frames < 0 ? 1 : options.frames;
  for (long f = 1; f <= frames; ++f) {
    session.Frame(kFixedStep);
    if (std::find(options.screenshotFrames.begin(), options.screenshotFrames.end(), f) != options.screenshotFrames.end()) {
      backend.Draw(session.engine());
      if (!backend.SaveScreenshot(FrameShotPath(options.screenshot, f))) return 1;
    }
    if (session.done()) break;
  }
  backend.Draw(session.engine());
  return backend.SaveScreenshot(options.screenshot) ? 0 : 1;
}

}  // namespace

std::string FindInstalledAssets(const char* argv0) { return FindAssetsDir(argv0); }

int RunWindowed(Session& session, const Options& options, const std::string& assetsDir) {
  Engine& engine = session.engine();
  SdlBackend backend;
  BackendOptions bo;
  bo.width = options.width;
  bo.height = options.height;
  bo.headless = options.headless;  // screenshot mode: an off-screen software target
  bo.assetsDir = assetsDir;
  if (!backend.Open(bo)) return 1;
  if (options.headless) return RunScreenshots(session, options, backend);

  engine.SetAudio(SdlAudio::Open(assetsDir + "/sounds"));
  KeyboardPlay keys;
  backend.onBack = [&] {
    if (!keys.Cancel(engine)) GoBack(engine);
  };
  backend.onKey = [&](KeyAction a) {
    if (a == KeyAction::Options) GoBack(engine);
    else keys.Handle(engine, a);
  };

  Uint64 last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  long frame = 0;
  while (backend.PumpEvents(engine)) {
    const Uint64 now = SDL_GetPerformanceCounter();
    if (backend.paused()) {
      backend.WaitEvents(250);
      last = SDL_GetPerformanceCounter();
      continue;
    }
    // The real frame time, clamped so a stall does not throw tiles across the board.
    const float dt = std::clamp(static_cast<float>((now - last) / freq), 0.001f, 0.05f);
    last = now;
    session.Frame(dt);
    if (auto* audio = dynamic_cast<SdlAudio*>(&engine.audio())) audio->Update();
    ++frame;
    if (options.frames >= 0 && frame >= options.frames) break;
    if (session.done()) break;
    backend.SetHighlight(keys.Highlight(engine));
    if (backend.NeedsRedraw(engine)) {
      backend.Draw(engine);
      backend.Present();
    } else {
      // Nothing moved: sleep until input or the next logic tick is due.
      backend.WaitEvents(16);
    }
  }
  if (!options.screenshot.empty()) backend.SaveScreenshot(options.screenshot);
  return 0;
}

}  // namespace wm
