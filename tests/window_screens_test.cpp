// Screens as a headless run draws them, at the three screen shapes: the
// main menu with its quit button, the "Quit?" dialog over it (reached as
// Escape reaches it: Session::Back on the main menu), and on wide screens
// the backdrop carried on beside the design area where black (or, off
// screen, transparent) bars were, on tall ones above and below it; what
// dims the screen (a dialog, a guide card, the simulated ad) dims the bars
// as much as the design area.
// With WM_SHOTS_DIR set the pictures are also written there
// (<screen>-<W>x<H>.png), for the contact sheet.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/lib/session.h"
#include "menus/quit_dialog.h"
#include "platform/ads_service.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/sdl/sdl_backend.h"
#include "rules/guide_cards.h"
#include "rules/play_controller.h"
#include "state/game_state.h"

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
  /// Mean brightness of the last picture in a pixel box (x1, y1 past the end), and whether all of it is opaque.
  double PixelBrightness(int x0, int y0, int x1, int y1, bool* opaque = nullptr) const {
    double sum = 0;
    long n = 0;
    bool all = true;
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2, ++n) {
        const SDL_Color p = Pixel(x, y);
        all = all && p.a == 255;
        sum += (p.r + p.g + p.b) / 3.0;
      }
    if (opaque) *opaque = all && n > 0;
    return n ? sum / n : 0;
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

/// The bars a screen of this shape shows around the design area, each with
/// the band of the design area along it, in pixels: {x0, y0, x1, y1}.
struct Band {
  int x0, y0, x1, y1;
};
struct Bar {
  const char* where;
  Band bar, inside, outside;  // the whole bar; bands along the design area's edge, inside it and in the bar
};

std::vector<Bar> BarsOf(const Screen& screen, Size s) {
  const Vec2 tl = screen.backend.DesignToPixel({-360, 640}), br = screen.backend.DesignToPixel({360, -640});
  const int left = static_cast<int>(tl.x), right = static_cast<int>(br.x);
  const int top = static_cast<int>(tl.y), bottom = static_cast<int>(br.y);
  constexpr int kBand = 12;
  std::vector<Bar> bars;
  // Kept off the seam by two pixels; the bands inside run along the edge, clear of panels in the middle.
  if (left > 16) {
    bars.push_back({"left", {0, 0, left - 2, s.h}, {left + 2, top, left + 2 + kBand, bottom},
                    {left - 2 - kBand, top, left - 2, bottom}});
    bars.push_back({"right", {right + 2, 0, s.w, s.h}, {right - 2 - kBand, top, right - 2, bottom},
                    {right + 2, top, right + 2 + kBand, bottom}});
  }
  if (top > 16) {
    bars.push_back({"top", {0, 0, s.w, top - 2}, {left, top + 2, right, top + 2 + kBand},
                    {left, top - 2 - kBand, right, top - 2}});
    bars.push_back({"bottom", {0, bottom + 2, s.w, s.h}, {left, bottom - 2 - kBand, right, bottom - 2},
                    {left, bottom + 2, right, bottom + 2 + kBand}});
  }
  return bars;
}

// Screens narrower than 9:16 have their bars above and below: the backdrop
// (and the play screen's header) goes on there too, opaque, in the colours
// of the design area's edge, never the clear colour.
TEST(WindowScreens, TallScreensShowTheBackdropAboveAndBelowTheDesignArea) {
  Options level = Screen::Headless();
  level.hospital = 0;
  level.patient = 0;
  const WideCase cases[] = {{"main-menu", Screen::Headless(), 120}, {"level", level, 120}};
  for (const WideCase& c : cases)
    for (const Size s : {Size{720, 1600}, Size{600, 1280}}) {
      SCOPED_TRACE(std::string(c.screen) + " " + std::to_string(s.w) + "x" + std::to_string(s.h));
      Screen screen(s, c.options);
      ASSERT_TRUE(screen.opened);
      screen.Run(c.frames);
      screen.Shoot(std::string("tall-") + c.screen);
      const std::vector<Bar> bars = BarsOf(screen, s);
      ASSERT_EQ(bars.size(), 2u) << "no room above and below the design area";
      for (const Bar& b : bars) {
        bool opaque = false;
        const double mean = screen.PixelBrightness(b.bar.x0, b.bar.y0, b.bar.x1, b.bar.y1, &opaque);
        EXPECT_TRUE(opaque) << b.where << " bar";
        EXPECT_GT(mean, 60) << b.where << " bar";
        const double inside = screen.PixelBrightness(b.inside.x0, b.inside.y0, b.inside.x1, b.inside.y1);
        const double outside = screen.PixelBrightness(b.outside.x0, b.outside.y0, b.outside.x1, b.outside.y1);
        // Loosely: the ads' banner strip lies along the menu's bottom edge, over the floor.
        EXPECT_NEAR(outside / inside, 1.0, 0.2) << b.where << " bar: " << outside << " against " << inside
                                                 << " along the edge inside";
      }
    }
}

struct DimCase {
  const char* name;
  Options options;
  std::function<void(Screen&)> go;      // brings up what dims the screen
  std::function<SceneObject*(Screen&)> dimmer;  // what to hide for the picture without it
};

// What dims the screen dims the whole window: the bars beside (wide) or
// above and below (tall) darken as much as the design area along them.
TEST(WindowScreens, WhatDimsTheScreenDimsTheBarsToo) {
  Options firstLevel = Screen::Headless();
  firstLevel.hospital = 0;
  firstLevel.patient = 0;  // a fresh store: the first card of the guide comes
  const DimCase cases[] = {
      {"guide card", firstLevel,
       [](Screen& sc) {
         sc.Run(60);
         sc.session.engine().Find<PlayController>()->Play();
         for (int i = 0; i < 600 && !sc.session.engine().Find<GuideCards>()->CardOpen(); ++i) sc.Run(1);
         sc.Run(40);  // faded in
       },
       [](Screen& sc) -> SceneObject* {
         GuideCards* cards = sc.session.engine().Find<GuideCards>();
         for (const GuideCards::Card& c : cards->cards)
           if (c.root->activeSelf()) return c.root;
         return nullptr;
       }},
      {"simulated ad", Screen::Headless(),
       [](Screen& sc) {
         sc.Run(120);  // the simulated placements are ready a little after the start
         sc.session.engine().ads().Show("interstitial_video");
         sc.Run(30);
       },
       [](Screen& sc) { return sc.session.engine().persistentRoot().FindChild("SimulatedAd"); }},
      {"lost dialog", firstLevel,
       [](Screen& sc) {
         sc.Run(60);
         sc.session.engine().Find<PlayController>()->Play();
         sc.Run(60);
         sc.session.engine().Find<GameState>()->moves = 0;  // with moves left the lost dialog goes back to play
         sc.session.engine().Find<PlayController>()->Loss();
         sc.Run(90);
       },
       [](Screen& sc) { return sc.session.engine().Find<PlayController>()->object().FindChild("LostDialog"); }},
  };
  for (const DimCase& c : cases)
    for (const Size s : {Size{1920, 1080}, Size{1280, 720}, Size{720, 1600}}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(s.w) + "x" + std::to_string(s.h));
      Screen screen(s, c.options);
      ASSERT_TRUE(screen.opened);
      c.go(screen);
      SceneObject* dimmer = c.dimmer(screen);
      ASSERT_NE(dimmer, nullptr) << "nothing dims the screen";
      screen.Shoot(std::string("dimmed-") + c.name);
      const std::vector<Bar> bars = BarsOf(screen, s);
      ASSERT_FALSE(bars.empty());
      std::vector<double> barDim, insideDim;
      for (const Bar& b : bars) {
        barDim.push_back(screen.PixelBrightness(b.bar.x0, b.bar.y0, b.bar.x1, b.bar.y1));
        insideDim.push_back(screen.PixelBrightness(b.inside.x0, b.inside.y0, b.inside.x1, b.inside.y1));
      }
      dimmer->SetActive(false);
      screen.Shoot("undimmed");
      for (size_t i = 0; i < bars.size(); ++i) {
        const Bar& b = bars[i];
        const double bar = screen.PixelBrightness(b.bar.x0, b.bar.y0, b.bar.x1, b.bar.y1);
        const double inside = screen.PixelBrightness(b.inside.x0, b.inside.y0, b.inside.x1, b.inside.y1);
        ASSERT_GT(bar, 40) << b.where << " bar: nothing there to dim";
        ASSERT_GT(inside, 40) << b.where;
        const double barRatio = barDim[i] / bar, insideRatio = insideDim[i] / inside;
        EXPECT_LT(insideRatio, 0.8) << b.where << ": the design area is not dimmed";
        EXPECT_NEAR(barRatio, insideRatio, 0.1) << b.where << " bar darkens to " << barRatio << " of itself, the "
                                                << "design area along it to " << insideRatio;
      }
    }
}

}  // namespace
}  // namespace wm
