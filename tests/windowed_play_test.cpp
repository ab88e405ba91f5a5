// The whole game as a player meets it: the real window loop (on SDL's dummy
// video driver, a window with a software framebuffer), driven only by mouse
// events pushed into SDL's event queue between frames, with the sound on
// SDL's disk driver. From the menus into a level, through the options and
// the sound toggle, to the outcome dialog and back to the menus; the test
// checks the screens reached, the picture and what was heard.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/lib/auto_player.h"
#include "app/lib/level_player.h"
#include "app/lib/session.h"
#include "app/lib/windowed.h"
#include "board/tile_cell_controller.h"
#include "menus/hospital_button.h"
#include "menus/patient_button.h"
#include "platform/animator.h"
#include "platform/audio_service.h"
#include "platform/button.h"
#include "platform/pointer_input.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/ui.h"
#include "rules/play_controller.h"
#include "scenes/scenes.h"
#include "tests/support/disk_audio.h"
#include "tests/support/temp_files.h"

namespace wm::test {
namespace {

constexpr double kSettleSeconds = 1.2;   // a screen's opening animation plays through
constexpr double kGiveUpSeconds = 240;   // the whole walk, at worst (a slow sanitizer build)

Vec2 CentreOf(const SceneObject& o) {
  const auto b = o.LocalBounds();
  const Vec3 w = o.LocalToWorld({(b.left + b.right) / 2, (b.bottom + b.top) / 2, 0});
  return {w.x, w.y};
}

/// Whether a person could press `o`: shown, and on top at its centre.
bool OnTop(Engine& engine, const SceneObject& o) {
  if (!o.activeInHierarchy() || EffectiveAlpha(o) < 0.5f) return false;
  for (const SceneObject* p = engine.pointer().HitTest(CentreOf(o)); p; p = p->parent())
    if (p == &o) return true;
  return false;
}

/// The first object of that name in the subtree, depth first.
SceneObject* Named(SceneObject& root, const std::string& name) {
  if (root.name() == name) return &root;
  for (size_t i = 0; i < root.childCount(); ++i)
    if (SceneObject* found = Named(*root.child(i), name)) return found;
  return nullptr;
}

/// The picture as the window showed it, in RGBA bytes.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  bool Load(const std::string& png) {
    SDL_Surface* raw = IMG_Load(png.c_str());
    if (!raw) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return false;
    w = s->w;
    h = s->h;
    rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
      std::memcpy(&rgba[static_cast<size_t>(y) * w * 4], static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                  static_cast<size_t>(w) * 4);
    SDL_FreeSurface(s);
    return true;
  }
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

struct ScreenRect {
  int x0, y0, x1, y1;
};

/// Mean brightness (0..255) inside the rectangle.
double Brightness(const Picture& p, ScreenRect r) {
  double sum = 0;
  long n = 0;
  for (int y = std::max(r.y0, 0); y < std::min(r.y1, p.h); ++y)
    for (int x = std::max(r.x0, 0); x < std::min(r.x1, p.w); ++x, ++n) sum += (p.At(x, y)[0] + p.At(x, y)[1] + p.At(x, y)[2]) / 3.0;
  return n ? sum / n : 0;
}

/// Share of the rectangle's pixels that differ clearly between two pictures.
double ChangedShare(const Picture& a, const Picture& b, ScreenRect r) {
  long changed = 0, n = 0;
  for (int y = std::max(r.y0, 0); y < std::min({r.y1, a.h, b.h}); ++y)
    for (int x = std::max(r.x0, 0); x < std::min({r.x1, a.w, b.w}); ++x, ++n) {
      int d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(a.At(x, y)[c] - b.At(x, y)[c]);
      changed += d > 30 ? 1 : 0;
    }
  return n ? static_cast<double>(changed) / n : 0;
}

/// Plays the part of the player: looks at the screen between frames and
/// answers with mouse events in SDL's queue, the way a mouse sends them.
class Player {
 public:
  enum class Step { Home, Hospitals, Patients, Objective, PlaySoundOn, OptionsOff, PlaySoundOff, Outcome, Menus, MenusOn, Done };

  Player(const DiskAudio& disk, const TempDir& dir) : disk_(disk), dir_(dir) {}

  void Turn(Session& session, SdlBackend& backend) {
    Engine& e = session.engine();
    backend_ = &backend;
    const double now = SDL_GetTicks64() / 1000.0;
    if (start_ < 0) start_ = now;
    if (now - start_ > kGiveUpSeconds) return Quit();
    if (e.sceneLoadCount() != loads_) {
      loads_ = e.sceneLoadCount();
      sceneSince_ = now;
    }
    if (now < nextAt_ || now - sceneSince_ < kSettleSeconds) return;
    const std::string screen = PlayState(e);
    switch (step) {
      case Step::Home:
        if (ClickNamed(e, "PlayButton")) Next(Step::Hospitals, now);
        break;
      case Step::Hospitals:
        for (HospitalButton* hb : e.FindAll<HospitalButton>())
          if (hb->object().Get<Button>()->interactable && Click(e, hb->object())) return Next(Step::Patients, now);
        break;
      case Step::Patients:
        for (PatientButton* pb : e.FindAll<PatientButton>())
          if (pb->patientIdx == 0 && Click(e, pb->object())) return Next(Step::Objective, now);
        break;
      case Step::Objective:
        if (e.activeSceneName() == kPlayScene && screen == "Objective" && ClickNamed(e, "PlayButton"))
          Next(Step::PlaySoundOn, now);
        break;
      case Step::PlaySoundOn:
        if (soundOnFrom == 0) soundOnFrom = disk_.Mark();
        if (moves_ < 2) {
          if (screen == "Playing") Swap(e, now);
        } else if (AutoPlayer::BoardAtRest(e) && ClickNamed(e, "OptionsButton")) {
          soundOnTo = disk_.Mark();
          Next(Step::OptionsOff, now);
        }
        break;
      case Step::OptionsOff:
        if (!toggledOff) {
          if (screen == "Options" && ClickNamed(e, "AudioButton")) {
            toggledOff = true;
            toggledAt_ = now;
            nextAt_ = now + kSettleSeconds;
          }
        } else if (silentFrom == 0) {
          // Silence is owed from the moment the click took effect, not from
          // when it was queued: on a loaded machine the audio thread can mix
          // several buffers before the loop takes the click from the queue.
          // A toggle that never mutes is still caught: after a while the
          // silence is measured anyway, and the sound heard fails the test.
          if (e.audio().muted() || now - toggledAt_ > 10) silentFrom = disk_.Mark();
        } else if (ClickNamed(e, "ResumeButton")) {
          Next(Step::PlaySoundOff, now);
        }
        break;
      case Step::PlaySoundOff:
        if (screen == "Won" || screen == "Lost") {
          outcome = screen;
          Next(Step::Outcome, now);
        } else if (screen == "Playing") {
          if (!playShot && AutoPlayer::BoardAtRest(e)) playShot = Shoot("play.png");
          Swap(e, now);
        }
        break;
      case Step::Outcome:
        outcomeShot = Shoot("outcome.png");
        if (SceneObject* dialog = Named(e.sceneRoot(), outcome == "Won" ? "WonDialog" : "LostDialog"))
          if (SceneObject* panel = dialog->FindChild("Panel")) panelRect = ToPixels(backend, *panel);
        headerRect = ToPixels(backend, {-360, 400}, {360, 640});
        if (ClickNamed(e, "MenuButton")) Next(Step::Menus, now);
        break;
      case Step::Menus:
        if (e.activeSceneName() != kMainScene) break;
        menusReached = true;
        if (ClickNamed(e, "CloseAdButton")) {  // a full-screen ad, closed as a person closes it
          nextAt_ = now + kSettleSeconds;
        } else if (ClickNamed(e, "AudioButton")) {  // the menus' own toggle: sound back on
          silentTo = disk_.Mark();
          soundAgainFrom = silentTo;
          Next(Step::MenusOn, now);
          nextAt_ = now + 1.5;
        }
        break;
      case Step::MenusOn:
        soundAgainTo = disk_.Mark();
        step = Step::Done;
        Quit();
        break;
      case Step::Done:
        break;
    }
  }

  Step step = Step::Home;
  std::string outcome;  // "Won" or "Lost", as the play screen showed it
  bool toggledOff = false, menusReached = false, playShot = false, outcomeShot = false;
  size_t soundOnFrom = 0, soundOnTo = 0, silentFrom = 0, silentTo = 0, soundAgainFrom = 0, soundAgainTo = 0;
  ScreenRect panelRect{0, 0, 0, 0}, headerRect{0, 0, 0, 0};
  std::string Shot(const char* name) const { return dir_.File(name); }

 private:
  static std::string PlayState(Engine& e) {
    PlayController* pc = e.Find<PlayController>();
    const Animator* a = pc ? pc->object().Get<Animator>() : nullptr;
    return a ? a->CurrentStateName() : "";
  }
  void Next(Step s, double now) {
    step = s;
    nextAt_ = now + kSettleSeconds;
  }
  ScreenRect ToPixels(SdlBackend& b, Vec2 lo, Vec2 hi) const {
    const Vec2 p0 = b.DesignToPixel(lo), p1 = b.DesignToPixel(hi);
    return {static_cast<int>(std::min(p0.x, p1.x)), static_cast<int>(std::min(p0.y, p1.y)),
            static_cast<int>(std::max(p0.x, p1.x)), static_cast<int>(std::max(p0.y, p1.y))};
  }
  ScreenRect ToPixels(SdlBackend& b, const SceneObject& o) const {
    const auto r = o.LocalBounds();
    const Vec3 lo = o.LocalToWorld({r.left, r.bottom, 0}), hi = o.LocalToWorld({r.right, r.top, 0});
    return ToPixels(b, {lo.x, lo.y}, {hi.x, hi.y});
  }
  bool Shoot(const char* name) { return backend_->SaveScreenshot(Shot(name)); }

  void Push(Uint32 type, Vec2 design) {
    const Vec2 px = backend_->DesignToPixel(design);
    SDL_Event ev{};
    ev.type = type;
    const Uint32 window = backend_->window() ? SDL_GetWindowID(backend_->window()) : 0;
    if (type == SDL_MOUSEMOTION) {
      ev.motion.windowID = window;
      ev.motion.x = static_cast<Sint32>(std::lround(px.x));
      ev.motion.y = static_cast<Sint32>(std::lround(px.y));
      ev.motion.state = pressed_ ? SDL_BUTTON_LMASK : 0;
    } else {
      ev.button.windowID = window;
      ev.button.button = SDL_BUTTON_LEFT;
      ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      ev.button.clicks = 1;
      ev.button.x = static_cast<Sint32>(std::lround(px.x));
      ev.button.y = static_cast<Sint32>(std::lround(px.y));
      pressed_ = type == SDL_MOUSEBUTTONDOWN;
    }
    SDL_PushEvent(&ev);
  }
  /// Moves the mouse onto `o`, presses and releases; false when a person
  /// could not press it now.
  bool Click(Engine& e, const SceneObject& o) {
    if (!OnTop(e, o)) return false;
    const Vec2 c = CentreOf(o);
    Push(SDL_MOUSEMOTION, c);
    Push(SDL_MOUSEBUTTONDOWN, c);
    Push(SDL_MOUSEBUTTONUP, c);
    return true;
  }
  bool ClickNamed(Engine& e, const std::string& name) {
    Button* b = LevelPlayer::FindVisibleButton(e, name);
    return b && Click(e, b->object());
  }
  /// Drags a pill onto its neighbour, choosing the swap as the built-in
  /// player would from what is on screen.
  void Swap(Engine& e, double now) {
    if (!AutoPlayer::BoardAtRest(e)) return;
    TileCellController *from = nullptr, *to = nullptr;
    if (!chooser_.ChooseSwap(e, from, to)) return;
    const Vec2 a = CentreOf(from->object()), b = CentreOf(to->object());
    Push(SDL_MOUSEMOTION, a);
    Push(SDL_MOUSEBUTTONDOWN, a);
    Push(SDL_MOUSEMOTION, {(a.x + b.x) / 2, (a.y + b.y) / 2});
    Push(SDL_MOUSEMOTION, b);
    Push(SDL_MOUSEBUTTONUP, b);
    ++moves_;
    nextAt_ = now + 0.4;  // the swap starts before the board is looked at again
  }
  void Quit() {
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    SDL_PushEvent(&ev);
  }

  const DiskAudio& disk_;
  const TempDir& dir_;
  SdlBackend* backend_ = nullptr;
  AutoPlayer chooser_;
  double start_ = -1, sceneSince_ = 0, nextAt_ = 0, toggledAt_ = 0;
  int loads_ = -1;
  int moves_ = 0;
  bool pressed_ = false;
};

TEST(WindowedPlay, FromTheMenusThroughALevelWithTheSoundToggledToTheOutcomeAndBack) {
  TempDir dir("wm-windowed");
  // The dummy driver by default; under a real X display (the Xvfb run of the
  // test command) WM_TEST_VIDEODRIVER=x11 opens a real window.
  const char* driver = std::getenv("WM_TEST_VIDEODRIVER");
  EnvScope video("SDL_VIDEODRIVER", driver && *driver ? driver : "dummy");
  EnvScope cache("XDG_CACHE_HOME", dir.path());  // the window keeps its rasters here, not in the user's cache
  DiskAudio disk(dir.File("heard.raw"));
  Options options;
  options.prefsPath = dir.File("progress.db");
  options.width = 360;  // a small window draws quickly in the sanitizer build
  options.height = 640;
  Session session(options, WM_SOURCE_ASSETS);
  Player player(disk, dir);
  const int rc = RunWindowed(session, options, WM_SOURCE_ASSETS,
                             [&](Session& s, SdlBackend& b) { player.Turn(s, b); });
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(player.step, Player::Step::Done) << "the walk stopped at step " << static_cast<int>(player.step);

  // Seen: the outcome dialog over the board, then the menus again.
  EXPECT_TRUE(player.outcome == "Won" || player.outcome == "Lost") << player.outcome;
  EXPECT_TRUE(player.menusReached);
  Picture play, outcome;
  ASSERT_TRUE(player.playShot && play.Load(player.Shot("play.png")));
  ASSERT_TRUE(player.outcomeShot && outcome.Load(player.Shot("outcome.png")));
  EXPECT_EQ(outcome.w, 360);
  EXPECT_EQ(outcome.h, 640);
  ASSERT_LT(player.panelRect.x0, player.panelRect.x1) << "the dialog's panel was not found";
  EXPECT_GT(ChangedShare(play, outcome, player.panelRect), 0.5) << "the dialog's panel is not on screen";
  EXPECT_LT(Brightness(outcome, player.headerRect), Brightness(play, player.headerRect) * 0.8)
      << "the dialog does not dim what lies behind it";

  // Heard: sound while it was on, silence from the toggle in the level's
  // options through the outcome and the menus, sound again after the menus' toggle.
  EXPECT_GT(disk.Peak(player.soundOnFrom, player.soundOnTo), 1000) << "sound on, yet nothing was heard";
  ASSERT_GT(player.silentTo, player.silentFrom + 2 * DiskAudio::kBufferBytes);
  EXPECT_EQ(disk.Peak(player.silentFrom, player.silentTo, 2 * DiskAudio::kBufferBytes), 0)
      << "sound off, yet the music or an effect was heard";
  EXPECT_GT(disk.Peak(player.soundAgainFrom, player.soundAgainTo, 2 * DiskAudio::kBufferBytes), 1000)
      << "sound back on in the menus, yet nothing was heard";
}

TEST(WindowedPlay, TheBuiltInPlayerInAWindowPlaysTheHeadlessRun) {
  // The window steps with the time its frames really took (uneven under a
  // sanitizer and on a busy machine); the built-in player's run from the
  // menus, as a page's ?autoplay=1 starts it, must still be the headless one.
  TempDir dir("wm-windowed-autoplay");
  EnvScope video("SDL_VIDEODRIVER", "dummy");
  EnvScope cache("XDG_CACHE_HOME", dir.path());
  Options o;
  o.autoplay = true;
  o.levels = 1;
  o.width = 180;  // small: the level is played frame by frame at the display rate
  o.height = 320;
  o.prefsPath = dir.File("window.db");
  Session windowed(o, WM_SOURCE_ASSETS);
  ASSERT_EQ(RunWindowed(windowed, o, WM_SOURCE_ASSETS), 0);
  ASSERT_TRUE(windowed.done());

  o.headless = true;
  o.prefsPath = dir.File("headless.db");
  Session headless(o, WM_SOURCE_ASSETS);
  for (long f = 0; f < 60L * 60 * 10 && !headless.done(); ++f) headless.Frame(kFixedStep);
  ASSERT_TRUE(headless.done());
  // The levels played, frame for frame (the frames spent in the menus
  // around them are not compared: a window that another test opened before
  // in the same process spends fewer there).
  EXPECT_EQ(nlohmann::json::parse(windowed.ReportJson())["levels"].dump(),
            nlohmann::json::parse(headless.ReportJson())["levels"].dump());
}

}  // namespace
}  // namespace wm::test
