// The keyboard's focus ring as drawn: a band just outside the button that
// follows its outline (round corners for a pill or a circle, square ones
// for a plain frame), bright with a dark edge so it reads on any art.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/engine.h"
#include "platform/sdl/sdl_backend.h"

namespace wm {
namespace {

struct Px {
  int r, g, b, a;
  bool Bright() const { return a > 200 && r > 200 && g > 170 && b < 90; }
};

class FocusRingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    BackendOptions o;
    o.headless = true;
    o.width = 720;  // one pixel per design unit
    o.height = 1280;
    o.assetsDir = WM_SOURCE_ASSETS;
    ASSERT_TRUE(backend_.Open(o));
  }
  /// The pixel at a design point.
  Px At(Vec2 d) {
    const Vec2 p = backend_.DesignToPixel(d);
    SDL_Surface* s = backend_.targetSurface();
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return {-1, -1, -1, -1};
    Uint32 v;
    std::memcpy(&v, static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    return {r, g, b, a};
  }
  Engine engine_;
  SdlBackend backend_;
};

struct RingCase {
  const char* name;
  float radius;
  Vec2 probe;  // relative to the box's top-left corner (y up)
  bool bright;
};

TEST_F(FocusRingTest, RingLiesOutsideTheButtonAndFollowsItsCorners) {
  // A 320 x 100 button at the centre; its top-left corner at (-160, 50).
  const Vec2 corner{-160, 50};
  const RingCase cases[] = {
      {"above the middle of the top edge", 50, {160, 7.5f}, true},
      {"left of the middle of the left edge", 50, {-7.5f, -50}, true},
      {"inside the button: its art stays uncovered", 50, {160, -20}, false},
      {"off a pill's round corner", 50, {-5, 5}, false},
      {"on the band round a pill's corner", 50, {50 - 0.7071f * 57.5f, -(50 - 0.7071f * 57.5f)}, true},
      {"at a square frame's corner", 0, {-7.5f, 7.5f}, true},
      {"well outside", 50, {160, 40}, false},
  };
  for (const RingCase& c : cases) {
    SCOPED_TRACE(c.name);
    backend_.SetHighlight(CursorHighlight{{0, 0}, {320, 100}, false, true, c.radius});
    backend_.Draw(engine_);
    EXPECT_EQ(At({corner.x + c.probe.x, corner.y + c.probe.y}).Bright(), c.bright);
  }
}

TEST_F(FocusRingTest, RingHasADarkEdgeOnBothSides) {
  backend_.SetHighlight(CursorHighlight{{0, 0}, {320, 100}, false, true, 50});
  backend_.Draw(engine_);
  // Up from the top edge's middle: gap, dark edge, bright band, dark edge.
  const Px inner = At({0, 50 + 3}), band = At({0, 50 + 7.5f}), outer = At({0, 50 + 12.5f});
  EXPECT_TRUE(band.Bright());
  EXPECT_GT(inner.a, 150);
  EXPECT_LT(inner.r + inner.g + inner.b, 200);
  EXPECT_GT(outer.a, 150);
  EXPECT_LT(outer.r + outer.g + outer.b, 200);
}

}  // namespace
}  // namespace wm
