#include "tools/contact_sheet/shots.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>
#include <map>
#include <memory>

#include "app/lib/auto_player.h"
#include "app/lib/level_player.h"
#include "app/lib/options.h"
#include "app/lib/session.h"
#include "board/tile_cell_controller.h"
#include "content/content.h"
#include "menus/hospital_button.h"
#include "menus/scene_names.h"
#include "platform/animator.h"
#include "platform/button.h"
#include "platform/pointer_input.h"
#include "platform/sdl/frame_loop.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/ui.h"
#include "rules/guide_cards.h"
#include "rules/guide_hand.h"
#include "rules/hinting.h"
#include "rules/move_controller.h"
#include "rules/play_controller.h"
#include "state/game_state.h"
#include "state/guide_progress.h"
#include "tools/contact_sheet/window_check.h"
#include "tools/contact_sheet/x_screen.h"

namespace wm::sheet {
namespace {

// Longest any screen may take to reach: a level played through by the
// built-in player ends well within it.
constexpr long kMaxFrames = 60L * 60 * 6;
// Frames a screen is given to come in (the menus and dialogs animate in for
// about half a second) before it is captured.
constexpr long kSettle = 50;

// Set for a shot in a real window (one shot per process): every Run then
// opens the game's window on the X server and plays in it.
const std::string* g_windowAssets = nullptr;

/// The game's window, turned by the window's own frame loop (input from the
/// X server, the step, the draw and present) with the headless run's fixed
/// step, so the same path reaches the same screen.
struct Window {
  SdlBackend backend;
  std::unique_ptr<FrameLoop> loop;
  bool stepping = true;  // false holds the game still while the screen is captured
  long steps = 0;
  bool paused = false;   // a turn that did not step: paused (focus lost) or closed on the way
};

/// A run of the game with the steps a shot needs: headless, or in a window.
class Run {
 public:
  /// Every screen but the guide's own is taken as a player who has seen the
  /// first-time guide sees it; `guideStill` are the guide's parts still to show.
  Run(Options options, const std::string& assetsDir, std::vector<GuideTopic> guideStill = {})
      : session_(options, assetsDir) {
    for (GuideTopic t : kGuideTopics)
      if (std::find(guideStill.begin(), guideStill.end(), t) == guideStill.end()) MarkGuideSeen(engine().prefs(), t);
    if (g_windowAssets) OpenWindow(*g_windowAssets);
  }

  Engine& engine() { return session_.engine(); }
  GameState* state() { return engine().Find<GameState>(); }
  /// The window, or null headless (or when it could not be opened).
  Window* window() { return window_.get(); }

  void Step(long frames = 1) {
    for (long i = 0; i < frames; ++i) {
      if (!window_) {
        session_.Frame(kFixedStep);
        continue;
      }
      const long before = window_->steps;
      window_->loop->Turn();
      if (window_->steps == before) {
        // Paused (focus lost): the path goes on, and the shot reports it.
        window_->paused = true;
        session_.Frame(kFixedStep);
      }
    }
  }
  /// Turns the window without stepping the game for `seconds`, or until
  /// `done` holds; false when it never did.
  bool Hold(double seconds, const std::function<bool()>& done = {}) {
    if (!window_) return false;
    window_->stepping = false;
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000);
    while (SDL_GetTicks64() < end) {
      window_->loop->Turn();
      if (done && done()) return true;
      window_->backend.WaitEvents(10);
    }
    return !done;
  }
  /// Holds the game still until the window has presented nothing new for
  /// a few turns (the window mapped and exposed, every raster in), at least
  /// `seconds` and at most a few.
  void HoldUntilStill(double seconds) {
    if (!window_) return;
    int quiet = 0;
    Hold(seconds);
    Hold(3, [&] {
      quiet = window_->loop->presented() ? 0 : quiet + 1;
      return quiet >= 10;
    });
  }
  /// Steps until `done` holds; false when it never did.
  bool Until(const std::function<bool()>& done, long maxFrames = kMaxFrames) {
    for (long i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  /// Waits for the button to be pressable, presses it and lets it act.
  bool Click(const std::string& button) {
    if (!Until([&] { return LevelPlayer::FindVisibleButton(engine(), button) != nullptr; }, 600)) return false;
    LevelPlayer::ClickButton(engine(), button);
    Step(kSettle);
    return true;
  }
  std::string PlayState() {
    PlayController* pc = engine().Find<PlayController>();
    const Animator* screen = pc ? pc->object().Get<Animator>() : nullptr;
    return screen ? screen->CurrentStateName() : "";
  }
  /// From the objective dialog into play.
  bool IntoPlay() {
    if (!Until([&] { return PlayState() == "Objective"; }, 600)) return false;
    // The play screen drops a press while its dialog is still coming in:
    // press again, as a person would, until play starts.
    for (int tries = 0; tries < 8 && PlayState() == "Objective"; ++tries) Click("PlayButton");
    return Until([&] { return PlayState() == "Playing"; }, 600);
  }
  /// The built-in board player makes swaps until `done` holds.
  bool PlayUntil(const std::function<bool()>& done) {
    return Until([&] {
      if (done()) return true;
      board_.Step(engine());
      return false;
    });
  }
  long swaps() const { return board_.swapsSent(); }

 private:
  void OpenWindow(const std::string& assetsDir) {
    auto w = std::make_unique<Window>();
    BackendOptions bo;
    bo.assetsDir = assetsDir;  // the size the game picks for the screen it finds
    bo.vsync = false;          // the path is the same with it, only slower
    if (!w->backend.Open(bo)) return;
    Window& win = *w;
    FrameLoop::Hooks hooks;
    hooks.step = [this, &win](float) {
      if (!win.stepping) return;
      session_.Frame(kFixedStep);
      ++win.steps;
    };
    FramePacing pacing;
    pacing.targetFps = 0;
    w->loop = std::make_unique<FrameLoop>(w->backend, engine(), std::move(hooks), pacing);
    window_ = std::move(w);
  }

  Session session_;
  AutoPlayer board_;
  std::unique_ptr<Window> window_;  // after the session, which it draws: closed first
};

Options LevelOptions(int width, int height, int patient, const std::string& ads = "ready") {
  Options o;
  o.headless = true;
  o.width = width;
  o.height = height;
  o.seed = 7;
  o.ads = ads;
  o.hospital = 0;
  o.patient = patient;
  return o;
}

Options MenuOptions(int width, int height) {
  Options o = LevelOptions(width, height, 0);
  o.hospital.reset();
  o.patient.reset();
  return o;
}

/// The first patient of the first hospital with at least two sicknesses.
int PatientWithSeveralSicknesses(const Content& content) {
  const Hospital& h = *content.hospitalList.front();
  for (size_t i = 0; i < h.patients.size(); ++i)
    if (h.patients[i]->sicknesses.size() >= 2) return static_cast<int>(i);
  return 0;
}

/// Plays a level until it is decided as `outcome`, starting with one move
/// left for a loss.
bool Decided(Run& run, const std::string& outcome) {
  if (!run.IntoPlay()) return false;
  if (outcome == "Lost") {
    run.state()->moves = 1;
    if (auto* moves = run.engine().Find<MoveController>()) moves->UpdateMoves();
  }
  if (!run.PlayUntil([&] { return run.PlayState() == "Won" || run.PlayState() == "Lost"; })) return false;
  run.Step(kSettle * 2);
  return run.PlayState() == outcome;
}

using Driver = std::function<std::string(int w, int h, const std::string& assets, std::unique_ptr<Run>& run)>;

std::map<std::string, Driver> Drivers() {
  std::map<std::string, Driver> d;
  d["menus"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    run = std::make_unique<Run>(MenuOptions(w, h), a);
    run->Step(kSettle * 2);
    return std::string();
  };
  d["hospitals"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    run = std::make_unique<Run>(MenuOptions(w, h), a);
    run->Step(kSettle);
    return run->Click("PlayButton") ? "" : "no Play button on the main menu";
  };
  d["patients"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    run = std::make_unique<Run>(MenuOptions(w, h), a);
    run->Step(kSettle);
    if (!run->Click("PlayButton")) return "no Play button on the main menu";
    auto hospitals = run->engine().FindAll<HospitalButton>();
    if (hospitals.empty()) return "no hospital card";
    const Button* card = hospitals.front()->object().Get<Button>();
    if (!card) return "the hospital card takes no press";
    const auto b = card->object().LocalBounds();
    const Vec3 c = card->object().LocalToWorld({(b.left + b.right) / 2, (b.bottom + b.top) / 2, 0});
    run->engine().pointer().Move({c.x, c.y});
    run->engine().pointer().Press({c.x, c.y});
    run->engine().pointer().Release({c.x, c.y});
    run->Step(kSettle * 2);
    return "";
  };
  d["quit"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    run = std::make_unique<Run>(MenuOptions(w, h), a);
    run->Step(kSettle);
    return run->Click("QuitButton") ? "" : "no Quit button on the main menu";
  };
  d["objective"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    run = std::make_unique<Run>(LevelOptions(w, h, 0), a);
    return run->Until([&] { return run->PlayState() == "Objective"; }, 600) ? (run->Step(kSettle), "")
                                                                             : "no objective dialog";
  };
  d["level"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    run = std::make_unique<Run>(LevelOptions(w, h, 0), a);
    if (!run->IntoPlay()) return "the level did not start";
    run->Step(kSettle);
    return "";
  };
  d["cascade"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    run = std::make_unique<Run>(LevelOptions(w, h, 0), a);
    if (!run->IntoPlay()) return "the level did not start";
    if (!run->PlayUntil([&] { return run->swaps() >= 1; })) return "no swap was possible";
    run->Step(24);  // the swap is made and the matched pills are on their way
    return "";
  };
  d["hint"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    run = std::make_unique<Run>(LevelOptions(w, h, 0), a);
    if (!run->IntoPlay()) return "the level did not start";
    if (!run->Until([&] {
          auto* hint = run->engine().Find<Hinting>();
          return hint && hint->hasHints;
        }))
      return "no hint came";
    run->Step(20);
    return "";
  };
  d["sickness"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    const int patient = PatientWithSeveralSicknesses(*LoadContent(a + "/content"));
    run = std::make_unique<Run>(LevelOptions(w, h, patient), a);
    if (!run->IntoPlay()) return "the level did not start";
    if (!run->PlayUntil([&] { return run->state()->currentSickness >= 1 || run->PlayState() != "Playing"; }))
      return "the first sickness was not cured";
    if (run->state()->currentSickness < 1) return "the level ended before a second sickness";
    run->Step(30);
    return "";
  };
  d["won"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    AutoPlayer::SetDefaultStrength(AutoPlayer::Strength::Search);
    run = std::make_unique<Run>(LevelOptions(w, h, 0), a);
    return Decided(*run, "Won") ? "" : "the level was not won";
  };
  d["lost"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    run = std::make_unique<Run>(LevelOptions(w, h, 0, "never"), a);
    return Decided(*run, "Lost") ? "" : "the level was not lost";
  };
  d["offer"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    run = std::make_unique<Run>(LevelOptions(w, h, 0, "ready"), a);
    if (!Decided(*run, "Lost")) return "the level did not run out of moves";
    return run->Click("RewardVideoButton") ? "" : "no video was offered";
  };
  d["guide"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    // A new player's first level: the counters card, then the hand.
    run = std::make_unique<Run>(LevelOptions(w, h, 0), a, std::vector<GuideTopic>(kGuideTopics.begin(), kGuideTopics.end()));
    if (!run->IntoPlay()) return "the level did not start";
    if (!run->Click("GuideGotIt")) return "no guide card on the first level";
    // Caught part-way through its slide, between the two pills.
    if (!run->Until([&] {
          const GuideHand* hand = run->engine().Find<GuideHand>();
          if (!hand || !hand->Showing()) return false;
          const Vec3 tip = hand->Fingertip(), a = hand->Showing()->from->object().worldPosition(),
                     b = hand->Showing()->to->object().worldPosition();
          const float da = std::abs(tip.x - a.x) + std::abs(tip.y - a.y), db = std::abs(tip.x - b.x) + std::abs(tip.y - b.y);
          return da > 30 && db > 30;
        }, 600))
      return "no hand showed a swap";
    return "";
  };
  d["guide-card"] = [](int w, int h, const std::string& a, std::unique_ptr<Run>& run) {
    // The first level with a bomb on the board brings the bombs card.
    const int patient = PatientWithSeveralSicknesses(*LoadContent(a + "/content"));
    run = std::make_unique<Run>(LevelOptions(w, h, patient), a, std::vector<GuideTopic>{GuideTopic::bombs});
    if (!run->IntoPlay()) return "the level did not start";
    if (!run->Until([&] {
          const GuideCards* cards = run->engine().Find<GuideCards>();
          return cards && cards->CardOpen();
        }, 600))
      return "no guide card came";
    run->Step(30);  // faded in
    return "";
  };
  return d;
}

}  // namespace

const std::vector<ShotSpec>& AllShots() {
  static const std::vector<ShotSpec> shots = {
      {"menus", "Main menu"},
      {"hospitals", "Hospitals"},
      {"patients", "Patient list"},
      {"quit", "Quit?"},
      {"objective", "Treatment plan"},
      {"level", "A level"},
      {"cascade", "A cascade"},
      {"hint", "The hint"},
      {"sickness", "Sickness cured, the next one"},
      {"won", "Won"},
      {"lost", "Lost"},
      {"offer", "The offer of moves, taken"},
      {"guide", "First-time guide: the hand"},
      {"guide-card", "First-time guide: a card"},
  };
  return shots;
}

namespace {

std::string Place(const ScreenRect& r) {
  return std::to_string(r.w) + "x" + std::to_string(r.h) + " at " + std::to_string(r.x) + "," + std::to_string(r.y);
}

/// The screen as the X server shows it, written to `png`, once the window
/// shows what the game drew there.
std::string CaptureScreen(Window& w, XScreen& x, const std::string& png) {
  ScreenRect rect;
  ScreenPixels screen;
  if (!x.WindowRect(w.backend.window(), rect)) return "the X server does not know the window";
  if (!x.Capture(screen)) return "the X server gave no picture of the screen";
  const std::string drawn = png + ".drawn.png";
  if (!w.backend.SaveScreenshot(drawn)) return "cannot write " + drawn;
  const std::string wrong = CompareShown(drawn, screen, rect);
  std::remove(drawn.c_str());
  if (!wrong.empty()) return wrong + " (the window is " + Place(rect) + ")";
  return SavePixels(screen, png);
}

}  // namespace

std::string TakeWindowShots(const std::string& name, const std::string& display, const std::string& assetsDir,
                            const std::string& windowPng, const std::string& fullPng) {
  const auto drivers = Drivers();
  const auto it = drivers.find(name);
  if (it == drivers.end()) return "no shot named " + name;
  XScreen x;
  if (const std::string failed = x.Open(display); !failed.empty()) return failed;
  g_windowAssets = &assetsDir;
  std::unique_ptr<Run> run;
  const std::string failed = it->second(x.width(), x.height(), assetsDir, run);
  g_windowAssets = nullptr;
  if (!failed.empty()) return failed;
  Window* w = run ? run->window() : nullptr;
  if (!w) return std::string("cannot open the game's window: ") + SDL_GetError();
  if (w->paused) return "the window stopped stepping the game on the way to the screen (focus lost, or closed)";
  // The screen reached, held still: as the window opened, then after F11.
  run->HoldUntilStill(0.3);
  if (const std::string bad = CaptureScreen(*w, x, windowPng); !bad.empty()) return "in the window: " + bad;
  ScreenRect before;
  if (!x.WindowRect(w->backend.window(), before)) return "the X server does not know the window";
  if (!x.Type(w->backend.window(), kKeyF11)) return "cannot type F11 to the window";
  const ScreenRect whole{0, 0, x.width(), x.height()};
  ScreenRect shown;
  if (!run->Hold(5, [&] { return w->backend.fullscreen() && x.WindowRect(w->backend.window(), shown) && shown == whole; }))
    return "F11 did not fill the screen: the window is " + Place(shown) +
           (w->backend.fullscreen() ? "" : ", and the game did not take the key");
  run->HoldUntilStill(0.3);
  if (const std::string bad = CaptureScreen(*w, x, fullPng); !bad.empty()) return "in fullscreen: " + bad;
  // F11 again gives the window back as it was, showing what the game drew.
  if (!x.Type(w->backend.window(), kKeyF11)) return "cannot type F11 to the window";
  if (!run->Hold(5, [&] { return !w->backend.fullscreen() && x.WindowRect(w->backend.window(), shown) && shown == before; }))
    return "F11 again did not give the window back: it is " + Place(shown) + ", it was " + Place(before);
  run->HoldUntilStill(0.3);
  const std::string again = windowPng + ".again.png";
  const std::string bad = CaptureScreen(*w, x, again);
  std::remove(again.c_str());
  return bad.empty() ? "" : "back in the window: " + bad;
}

std::string TakeShot(const std::string& name, int width, int height, const std::string& assetsDir,
                     const std::string& png) {
  const auto drivers = Drivers();
  const auto it = drivers.find(name);
  if (it == drivers.end()) return "no shot named " + name;
  std::unique_ptr<Run> run;
  const std::string failed = it->second(width, height, assetsDir, run);
  if (!failed.empty()) return failed;
  SdlBackend backend;
  BackendOptions bo;
  bo.headless = true;
  bo.width = width;
  bo.height = height;
  bo.assetsDir = assetsDir;
  if (!backend.Open(bo)) return "cannot open the off-screen target";
  backend.Draw(run->engine());
  return backend.SaveScreenshot(png) ? "" : "cannot write " + png;
}

}  // namespace wm::sheet
