// The window on a real X server (Xvfb, no window manager): the picture is
// drawn for the size the window really has, before, in and after
// fullscreen, and F11 twice gives the window back its place and size. What
// the server shows is read back from the screen and compared with what the
// game drew, so a picture drawn for the whole screen into a small window
// (cut off, or only its dark margin seen) fails.
//
// Runs only where the test command starts it under Xvfb with a screen size
// (WM_TEST_SCREEN=WxH, the window_fit_x11_* tests); elsewhere it skips.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/lib/session.h"
#include "app/lib/window_memory.h"
#include "app/lib/windowed.h"
#include "platform/progress_store.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/support/disk_audio.h"
#include "tests/support/temp_files.h"
#include "tests/support/x11_screen.h"

namespace wm {
// Readable failures: rectangles and places as numbers.
void PrintTo(const IRect& r, std::ostream* os) { *os << r.w << "x" << r.h << " at " << r.x << "," << r.y; }
void PrintTo(const WindowPlace& p, std::ostream* os) {
  PrintTo(p.rect, os);
  *os << (p.fullscreen ? " fullscreen" : " windowed");
}
}  // namespace wm

namespace wm::test {
namespace {

struct Rgba {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  const uint8_t* At(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

bool LoadPng(const std::string& path, Rgba& out) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return false;
  out.w = s->w;
  out.h = s->h;
  out.px.resize(static_cast<size_t>(out.w) * out.h * 4);
  for (int y = 0; y < out.h; ++y)
    std::memcpy(&out.px[static_cast<size_t>(y) * out.w * 4], static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                static_cast<size_t>(out.w) * 4);
  SDL_FreeSurface(s);
  return true;
}

/// Share of pixels that differ clearly between what was drawn and what is shown.
double Differs(const Rgba& a, const Rgba& b) {
  long changed = 0;
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x) {
      int d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(a.At(x, y)[c] - b.At(x, y)[c]);
      changed += d > 30 ? 1 : 0;
    }
  return static_cast<double>(changed) / std::max(1, a.w * a.h);
}

double MeanBrightness(const Rgba& p, int x0, int y0, int x1, int y1) {
  double sum = 0;
  long n = 0;
  for (int y = std::max(0, y0); y < std::min(p.h, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(p.w, x1); ++x, ++n)
      sum += (p.At(x, y)[0] + p.At(x, y)[1] + p.At(x, y)[2]) / 3.0;
  return n ? sum / n : 0;
}

/// What one look at the window found.
struct Look {
  std::string when;
  IRect shown;       // the window on the screen, as the X server has it
  int drawnW = 0, drawnH = 0;
  double differs = 1;  // drawn against shown, where both have pixels
  double designBrightness = 0;
  double barBrightness = -1;  // the letterbox beside the design area; -1 without one
  WindowPlace place;
};

class Watcher {
 public:
  Watcher(const TempDir& dir, int screenW, int screenH) : dir_(dir), screenW_(screenW), screenH_(screenH) {}

  void Turn(Session&, SdlBackend& backend) {
    const double now = SDL_GetTicks64() / 1000.0;
    if (start_ < 0) start_ = now;
    if (now - start_ > 120) return Quit();  // give up; the checks report what was missed
    if (now < nextAt_) return;
    switch (step_) {
      case 0:  // the menus have come in
        if (now - start_ < 2.0) return;
        looks.push_back(TakeLook(backend, "windowed"));
        PushF11(backend);
        break;
      case 1:
        looks.push_back(TakeLook(backend, "fullscreen"));
        PushF11(backend);
        break;
      case 2:
        looks.push_back(TakeLook(backend, "windowed again"));
        Quit();
        break;
      default:
        return;
    }
    ++step_;
    nextAt_ = now + 1.5;
  }

  std::vector<Look> looks;
  int screenW() const { return screenW_; }
  int screenH() const { return screenH_; }

 private:
  Look TakeLook(SdlBackend& backend, const char* when) {
    Look look;
    look.when = when;
    look.place = backend.windowPlace();
    XWindowShot shot;
    if (!ShootXWindow(backend.window(), shot)) return look;
    look.shown = {shot.x, shot.y, shot.w, shot.h};
    const std::string png = dir_.File(std::string(when) + ".png");
    Rgba drawn;
    if (!backend.SaveScreenshot(png) || !LoadPng(png, drawn)) return look;
    look.drawnW = drawn.w;
    look.drawnH = drawn.h;
    Rgba shown{shot.w, shot.h, std::move(shot.rgba)};
    if (drawn.w == shown.w && drawn.h == shown.h) look.differs = Differs(drawn, shown);
    // The design area where the game says it is, on what the screen shows.
    const Vec2 tl = backend.DesignToPixel({-360, 640}), br = backend.DesignToPixel({360, -640});
    look.designBrightness = MeanBrightness(shown, static_cast<int>(tl.x), static_cast<int>(tl.y),
                                           static_cast<int>(br.x), static_cast<int>(br.y));
    if (tl.x >= 8) look.barBrightness = MeanBrightness(shown, 0, 0, static_cast<int>(tl.x) - 2, shown.h);
    return look;
  }
  void PushF11(SdlBackend& backend) {
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.windowID = SDL_GetWindowID(backend.window());
    ev.key.state = SDL_PRESSED;
    ev.key.keysym.scancode = SDL_SCANCODE_F11;
    ev.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&ev);
    ev.type = SDL_KEYUP;
    ev.key.state = SDL_RELEASED;
    SDL_PushEvent(&ev);
  }
  void Quit() {
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    SDL_PushEvent(&ev);
  }

  const TempDir& dir_;
  int screenW_, screenH_;
  double start_ = -1, nextAt_ = 0;
  int step_ = 0;
};

TEST(WindowFit, F11FillsTheScreenAndF11AgainGivesTheWindowBackAsItWas) {
  const char* screen = std::getenv("WM_TEST_SCREEN");
  int sw = 0, sh = 0;
  if (!screen || std::sscanf(screen, "%dx%d", &sw, &sh) != 2) GTEST_SKIP() << "needs an X screen (WM_TEST_SCREEN=WxH under Xvfb)";
  TempDir dir("wm-window-fit");
  EnvScope video("SDL_VIDEODRIVER", "x11");
  EnvScope cache("XDG_CACHE_HOME", dir.path());
  EnvScope audio("SDL_AUDIODRIVER", "dummy");
  Options options;
  options.prefsPath = dir.File("progress.db");
  Session session(options, WM_SOURCE_ASSETS);
  Watcher watcher(dir, sw, sh);
  ASSERT_EQ(RunWindowed(session, options, WM_SOURCE_ASSETS, [&](Session& s, SdlBackend& b) { watcher.Turn(s, b); }), 0);
  ASSERT_EQ(watcher.looks.size(), 3u);

  for (const Look& look : watcher.looks) {
    SCOPED_TRACE(look.when + " on a " + screen + " screen");
    ASSERT_GT(look.shown.w, 0) << "the X server could not be asked";
    // Drawn for the size shown, and shown as drawn: nothing cut off.
    EXPECT_EQ(look.drawnW, look.shown.w);
    EXPECT_EQ(look.drawnH, look.shown.h);
    EXPECT_LT(look.differs, 0.02) << "the screen does not show what was drawn";
    // The game's picture is on the screen, not a dark margin.
    EXPECT_GT(look.designBrightness, 60);
    // Beside it, the backdrop goes on: no black bars.
    if (look.barBrightness >= 0) {
      EXPECT_GT(look.barBrightness, 60);
    }
  }
  const Look &before = watcher.looks[0], &full = watcher.looks[1], &after = watcher.looks[2];
  EXPECT_FALSE(before.place.fullscreen);
  EXPECT_TRUE(full.place.fullscreen);
  EXPECT_EQ(full.shown, (IRect{0, 0, sw, sh})) << "fullscreen does not cover the screen";
  EXPECT_FALSE(after.place.fullscreen);
  EXPECT_EQ(after.shown, before.shown) << "the window did not come back to its place and size";
  EXPECT_EQ(after.place, before.place);
}

/// Runs the window on the store at `prefs`, calling `turn` with the
/// seconds since start until it returns false, then closes it.
void RunWindow(const TempDir& dir, const std::string& prefs,
               const std::function<bool(SdlBackend&, double)>& turn) {
  EnvScope video("SDL_VIDEODRIVER", "x11");
  EnvScope cache("XDG_CACHE_HOME", dir.path());
  EnvScope audio("SDL_AUDIODRIVER", "dummy");
  Options options;
  options.prefsPath = prefs;
  Session session(options, WM_SOURCE_ASSETS);
  double start = -1;
  bool quit = false;
  ASSERT_EQ(RunWindowed(session, options, WM_SOURCE_ASSETS,
                        [&](Session&, SdlBackend& b) {
                          const double now = SDL_GetTicks64() / 1000.0;
                          if (start < 0) start = now;
                          if (quit) return;
                          if (!turn(b, now - start) || now - start > 60) {
                            quit = true;
                            SDL_Event ev{};
                            ev.type = SDL_QUIT;
                            SDL_PushEvent(&ev);
                          }
                        }),
            0);
}

IRect Shown(SdlBackend& b) {
  XWindowShot shot;
  if (!ShootXWindow(b.window(), shot)) return {};
  return {shot.x, shot.y, shot.w, shot.h};
}

std::optional<WindowPlace> StoredPlace(const std::string& prefs) {
  std::unique_ptr<ProgressStore> store = OpenProgressStore(prefs, {});
  return WindowMemory(*store).Stored();
}

void PushKey(SdlBackend& b, SDL_Keycode key) {
  SDL_Event ev{};
  ev.type = SDL_KEYDOWN;
  ev.key.windowID = SDL_GetWindowID(b.window());
  ev.key.state = SDL_PRESSED;
  ev.key.keysym.sym = key;
  SDL_PushEvent(&ev);
}

TEST(WindowFit, PlaceSizeAndFullscreenComeBackNextRun) {
  const char* screen = std::getenv("WM_TEST_SCREEN");
  int sw = 0, sh = 0;
  if (!screen || std::sscanf(screen, "%dx%d", &sw, &sh) != 2) GTEST_SKIP() << "needs an X screen (WM_TEST_SCREEN=WxH under Xvfb)";
  TempDir dir("wm-window-memory");
  const std::string prefs = dir.File("progress.db");
  const IRect moved{50, 60, 400, 600};

  // First run: the player moves and sizes the window, then goes fullscreen and closes the game.
  int step = 0;
  RunWindow(dir, prefs, [&](SdlBackend& b, double t) {
    if (step == 0 && t > 1.5) {
      SDL_SetWindowPosition(b.window(), moved.x, moved.y);
      SDL_SetWindowSize(b.window(), moved.w, moved.h);
      step = 1;
    } else if (step == 1 && t > 3.5) {
      PushKey(b, SDLK_F11);
      step = 2;
    } else if (step == 2 && t > 5) {
      return false;
    }
    return true;
  });
  ASSERT_EQ(StoredPlace(prefs), (WindowPlace{moved, true}));

  // Second run: fullscreen again, and F11 gives the window kept from the first.
  IRect atStart, afterF11;
  bool fullAtStart = false;
  step = 0;
  RunWindow(dir, prefs, [&](SdlBackend& b, double t) {
    if (step == 0 && t > 1.5) {
      atStart = Shown(b);
      fullAtStart = b.fullscreen();
      PushKey(b, SDLK_F11);
      step = 1;
    } else if (step == 1 && t > 3) {
      afterF11 = Shown(b);
      return false;
    }
    return true;
  });
  EXPECT_TRUE(fullAtStart);
  EXPECT_EQ(atStart, (IRect{0, 0, sw, sh}));
  EXPECT_EQ(afterF11, moved);
  EXPECT_EQ(StoredPlace(prefs), (WindowPlace{moved, false})) << "the exit keeps the last state";

  // A place on a display that is gone: the window opens at its default place instead.
  {
    std::unique_ptr<ProgressStore> store = OpenProgressStore(prefs, {});
    WindowMemory(*store).Save({{sw + 500, 60, 400, 600}, false});
  }
  IRect fresh;
  RunWindow(dir, prefs, [&](SdlBackend& b, double t) {
    if (t < 1.5) return true;
    fresh = Shown(b);
    return false;
  });
  EXPECT_GT(fresh.w, 0);
  EXPECT_LE(fresh.x + fresh.w, sw) << "the window must be on the screen";
  EXPECT_LE(fresh.y + fresh.h, sh);
}

}  // namespace
}  // namespace wm::test
