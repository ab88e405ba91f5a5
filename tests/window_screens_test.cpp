// Screens as a headless run draws them, at the three screen shapes: the
// main menu with its quit button, the "Quit?" dialog over it (reached as
// Escape reaches it: Session::Back on the main menu), and on wide screens
// the backdrop carried on beside the design area where black (or, off
// screen, transparent) bars were.
// With WM_SHOTS_DIR set the pictures are also written there
// (<screen>-<W>x<H>.png), for the contact sheet.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/lib/session.h"
#include "menus/quit_dialog.h"
#include "platform/scene_object.h"
#include "platform/sdl/sdl_backend.h"

namespace wm {
namespace {

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{720, 1280}, {1280, 720}, {1920, 1080}};

/// A headless session drawn at one size.
struct Screen {
  explicit Screen(Size s, const Options& options = Headless()) : session(options, WM_SOURCE_ASSETS) {
    BackendOptions o;
    o.headless = true;
    o.width = s.w;
    o.height = s.h;
    o.assetsDir = WM_SOURCE_ASSETS;
    opened = backend.Open(o);
  }
  static Options Headless() {
    Options o;
    o.headless = true;
    return o;
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) session.Frame(kFixedStep);
  }
  /// Draws, and writes the picture into WM_SHOTS_DIR when that is set.
  void Shoot(const std::string& name) {
    backend.Draw(session.engine());
    if (const char* dir = std::getenv("WM_SHOTS_DIR"))
      backend.SaveScreenshot(std::string(dir) + "/" + name + "-" + std::to_string(backend.pixelWidth()) + "x" +
                             std::to_string(backend.pixelHeight()) + ".png");
    SDL_Surface* s = backend.targetSurface();
    pixels.assign(static_cast<const uint8_t*>(s->pixels), static_cast<const uint8_t*>(s->pixels) + s->pitch * s->h);
    pitch = s->pitch;
  }
  /// The last picture's pixel, in RGBA.
  SDL_Color Pixel(int x, int y) const {
    Uint32 v;
    std::memcpy(&v, &pixels[static_cast<size_t>(y) * pitch + x * 4], 4);
    SDL_Color c;
    SDL_GetRGBA(v, backend.targetSurface()->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
  /// Mean brightness of the last picture inside a design-space box.
  double Brightness(Vec2 lo, Vec2 hi) const {
    const Vec2 a = backend.DesignToPixel(lo), b = backend.DesignToPixel(hi);
    const int x0 = static_cast<int>(std::min(a.x, b.x)), x1 = static_cast<int>(std::max(a.x, b.x));
    const int y0 = static_cast<int>(std::min(a.y, b.y)), y1 = static_cast<int>(std::max(a.y, b.y));
    double sum = 0;
    long n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++n) {
        Uint32 v;
        std::memcpy(&v, &pixels[static_cast<size_t>(y) * pitch + x * 4], 4);
        Uint8 r, g, bl, al;
        SDL_GetRGBA(v, backend.targetSurface()->format, &r, &g, &bl, &al);
        sum += (r + g + bl) / 3.0 * al / 255.0;
      }
    return n ? sum / n : 0;
  }
  Session session;
  SdlBackend backend;
  bool opened = false;
  std::vector<uint8_t> pixels;
  int pitch = 0;
};

TEST(WindowScreens, QuitDialogComesOverTheMainMenuAtEverySize) {
  for (const Size s : kSizes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    Screen screen(s);
    ASSERT_TRUE(screen.opened);
    screen.Run(120);
    screen.Shoot("main-menu");
    const double menuTop = screen.Brightness({-360, 300}, {360, 640});
    screen.session.Back();  // Escape, the gamepad's back
    screen.Run(30);
    const QuitDialog* quit = screen.session.engine().Find<QuitDialog>();
    ASSERT_TRUE(quit && quit->isOpen());
    screen.Shoot("quit-dialog");
    // The menu is dimmed behind the dialog, whose light panel stands out in the middle.
    EXPECT_LT(screen.Brightness({-360, 300}, {360, 640}), menuTop * 0.7);
    EXPECT_GT(screen.Brightness({-200, -150}, {200, 150}), screen.Brightness({-360, 300}, {360, 640}) * 2);
  }
}

struct WideCase {
  const char* screen;
  Options options;
  int frames;
};

TEST(WindowScreens, WideScreensShowTheBackdropBesideTheDesignAreaNotBars) {
  Options level = Screen::Headless();
  level.hospital = 0;
  level.patient = 0;
  const WideCase cases[] = {{"main-menu", Screen::Headless(), 120}, {"level", level, 120}};
  for (const WideCase& c : cases)
    for (const Size s : {kSizes[1], kSizes[2]}) {
      SCOPED_TRACE(std::string(c.screen) + " " + std::to_string(s.w) + "x" + std::to_string(s.h));
      Screen screen(s, c.options);
      ASSERT_TRUE(screen.opened);
      screen.Run(c.frames);
      screen.Shoot(std::string("wide-") + c.screen);
      const Vec2 designLeft = screen.backend.DesignToPixel({-360, 0});
      ASSERT_GT(designLeft.x, 16) << "no room beside the design area";
      // Both bars: opaque everywhere, light as the backdrop, and not one
      // flat colour (the art's pattern carries on).
      const int barW = static_cast<int>(designLeft.x) - 2;
      for (const int x0 : {0, s.w - barW}) {
        long opaque = 0, n = 0;
        double sum = 0;
        for (int y = 0; y < s.h; y += 2)
          for (int x = x0; x < x0 + barW; x += 2, ++n) {
            const SDL_Color p = screen.Pixel(x, y);
            opaque += p.a == 255;
            sum += (p.r + p.g + p.b) / 3.0;
          }
        const double mean = sum / n;
        long apart = 0;
        for (int y = 0; y < s.h; y += 2)
          for (int x = x0; x < x0 + barW; x += 2) {
            const SDL_Color p = screen.Pixel(x, y);
            apart += std::abs((p.r + p.g + p.b) / 3.0 - mean) > 4;  // the pattern is faint under a dimmer
          }
        EXPECT_EQ(opaque, n) << "bar at " << x0;
        EXPECT_GT(mean, 100) << "bar at " << x0;
        EXPECT_GT(apart, n / 100) << "bar at " << x0 << " is one flat colour";
      }
    }
}

}  // namespace
}  // namespace wm
