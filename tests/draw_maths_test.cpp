// The drawing's SDL-free arithmetic, checked with tables of numbers: where
// the design area sits on a target, pixel <-> design conversion, the damage
// between two draw lists, the copy cache's angle steps and eviction order,
// the text-size ladder and what an SVG says of its own size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/affine.h"
#include "platform/hash.h"
#include "platform/sdl/copy_budget.h"
#include "platform/sdl/draw_list.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/svg_size.h"
#include "platform/sdl/text_size.h"
#include "platform/sdl/viewport.h"

namespace wm {
namespace {

TEST(ViewportTest, LetterboxFitsTheDesignAreaAndCentresIt) {
  struct Case {
    int w, h;
    float scale;
    IRect design;
  } cases[] = {
      {720, 1280, 1.0f, {0, 0, 720, 1280}},       // the design size itself
      {540, 960, 0.75f, {0, 0, 540, 960}},        // same aspect, smaller
      {1280, 1280, 1.0f, {280, 0, 720, 1280}},    // wide: bars left and right
      {720, 1600, 1.0f, {0, 160, 720, 1280}},     // tall: bars above and below
      {1440, 1280, 1.0f, {360, 0, 720, 1280}},
      {1000, 1000, 0.78125f, {219, 0, 563, 1000}},  // odd leftovers are rounded
      {1, 1, 1.0f / 1280, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const Viewport v = Viewport::Fit(c.w, c.h);
    EXPECT_FLOAT_EQ(v.scale, c.scale);
    EXPECT_EQ(v.designRect, c.design);
    EXPECT_EQ(v.pw, c.w);
    EXPECT_EQ(v.ph, c.h);
  }
}

TEST(ViewportTest, AnEmptyTargetKeepsAScaleThatCanBeDividedBy) {
  const Viewport v = Viewport::Fit(0, 0);
  EXPECT_GT(v.scale, 0.0f);
  const Vec2 d = v.PixelToDesign(0, 0);
  EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y));
}

TEST(ViewportTest, PixelsAndDesignUnitsConvertBothWays) {
  struct Case {
    int w, h;
    Vec2 pixel, design;
  } cases[] = {
      {720, 1280, {360, 640}, {0, 0}},          // centre
      {720, 1280, {0, 0}, {-360, 640}},         // top-left corner, y up
      {720, 1280, {720, 1280}, {360, -640}},    // bottom-right corner
      {1280, 1280, {280, 0}, {-360, 640}},      // the design corner past the bar
      {1280, 1280, {0, 640}, {-640, 0}},        // inside the left bar: outside the design area
      {360, 640, {180, 0}, {0, 640}},           // half size: a pixel is two units
      {360, 640, {0, 320}, {-360, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.pixel.x) + "," +
                 std::to_string(c.pixel.y));
    const Viewport v = Viewport::Fit(c.w, c.h);
    const Vec2 d = v.PixelToDesign(c.pixel.x, c.pixel.y);
    EXPECT_NEAR(d.x, c.design.x, 1e-3);
    EXPECT_NEAR(d.y, c.design.y, 1e-3);
    const Vec2 p = v.DesignToPixel(c.design);
    EXPECT_NEAR(p.x, c.pixel.x, 1e-3);
    EXPECT_NEAR(p.y, c.pixel.y, 1e-3);
  }
}

TEST(AffineTest, LocalTransformsComposeScaleThenTurnThenMove) {
  const Viewport v = Viewport::Fit(720, 1280);
  // Moved 100 right, turned a quarter counter-clockwise, twice as wide.
  const Affine m = v.screen.Then({100, 0}, {2, 1}, 90);
  const Vec2 p = m.Apply(10, 0);  // local x is the world's up after the turn
  EXPECT_NEAR(p.x, 360 + 100, 1e-3);
  EXPECT_NEAR(p.y, 640 - 20, 1e-3);
  EXPECT_NEAR(m.xLen(), 2, 1e-5);
  EXPECT_NEAR(m.yLen(), 1, 1e-5);
  EXPECT_NEAR(m.Angle(), -90, 1e-3);  // counter-clockwise in the world is anticlockwise on screen
  EXPECT_FALSE(m.Mirrored());
  EXPECT_TRUE(v.screen.Then({}, {-1, 1}, 0).Mirrored());
  const FRect b = m.Bounds(-1, -1, 1, 1);  // the turned box around a local square
  EXPECT_NEAR(b.w, 2, 1e-3);
  EXPECT_NEAR(b.h, 4, 1e-3);
}

TEST(AffineTest, TheSceneGraphsLocalTransformAndTheDrawingsMapAgree) {
  // One transform, two uses: a scene object's point into its parent's space
  // (positions, hit tests) and the drawing's map composed down the scene.
  struct Case {
    LocalTransform local;
    Vec3 point;
    Vec3 inParent;  // worked out by hand
  } cases[] = {
      {{{5, -3, 1}, {1, 1, 1}, 0}, {2, 2, 0}, {7, -1, 1}},          // a move alone
      {{{0, 0, 0}, {2, 3, 4}, 0}, {1, 1, 1}, {2, 3, 4}},            // scale alone, z too
      {{{0, 0, 0}, {1, 1, 1}, 90}, {1, 0, 0}, {0, 1, 0}},           // a quarter turn, counter-clockwise
      {{{10, 0, 0}, {2, 1, 1}, 180}, {1, 1, 0}, {8, -1, 0}},        // scale, then turn, then move
      {{{0, 0, 0}, {-1, 1, 1}, 0}, {3, 4, 0}, {-3, 4, 0}},          // mirrored
  };
  for (const Case& c : cases) {
    const Vec3 p = c.local.Apply(c.point);
    EXPECT_NEAR(p.x, c.inParent.x, 1e-5);
    EXPECT_NEAR(p.y, c.inParent.y, 1e-5);
    EXPECT_NEAR(p.z, c.inParent.z, 1e-5);
    const Vec3 back = c.local.Unapply(p);
    EXPECT_NEAR(back.x, c.point.x, 1e-5);
    EXPECT_NEAR(back.y, c.point.y, 1e-5);
    EXPECT_NEAR(back.z, c.point.z, 1e-5);
    const Affine m = Affine{}.Then({c.local.position.x, c.local.position.y}, {c.local.scale.x, c.local.scale.y},
                                   c.local.degrees);
    const Vec2 q = m.Apply(c.point.x, c.point.y);
    EXPECT_NEAR(q.x, p.x, 1e-5);
    EXPECT_NEAR(q.y, p.y, 1e-5);
  }
  // A zero scale has no way back; it is read as 1 rather than dividing by zero.
  const LocalTransform flat{{1, 1, 1}, {0, 2, 0}, 0};
  const Vec3 back = flat.Unapply({4, 5, 6});
  EXPECT_EQ(back.x, 3);
  EXPECT_EQ(back.y, 2);
  EXPECT_EQ(back.z, 5);
}

// Items on a 100 x 100 target; boxes far enough apart not to be merged.
DrawItem Item(uint64_t key, int x, int y, int w = 10, int h = 10) { return {key, {x, y, w, h}}; }

std::vector<IRect> Sorted(std::vector<IRect> r) {
  std::sort(r.begin(), r.end(), [](const IRect& a, const IRect& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  return r;
}

TEST(DamageTest, OnlyWhatAppearsDisappearsChangesOrIsReorderedIsRepainted) {
  const IRect all{0, 0, 1000, 1000};
  const DrawItem a = Item(1, 0, 0), b = Item(2, 500, 0), c = Item(3, 0, 500), d = Item(4, 500, 500);
  struct Case {
    const char* what;
    std::vector<DrawItem> prev, cur;
    std::vector<IRect> damage;
  } cases[] = {
      {"nothing changed", {a, b, c}, {a, b, c}, {}},
      {"one appears", {a, b}, {a, b, c}, {c.box}},
      {"one disappears", {a, b, c}, {a, c}, {b.box}},
      {"one changes its key in place", {a, b}, {a, Item(9, 500, 0)}, {b.box}},
      {"one moves (where it goes is in its key)", {a, b}, {a, Item(5, 600, 100)}, {b.box, {600, 100, 10, 10}}},
      {"two swap their order", {a, b, c}, {a, c, b}, {b.box}},
      {"the same picture twice, one of them goes", {a, a, b}, {a, b}, {a.box}},
      {"a first frame from nothing", {}, {a, d}, {a.box, d.box}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Sorted(DamageBetween(c.prev, c.cur, all, 12)), Sorted(c.damage));
  }
}

TEST(DamageTest, RectanglesAreCutToTheTargetAndMergedWhenCloseOrTooMany) {
  const IRect all{0, 0, 1000, 1000};
  // Off the target's edge: only the part on it counts; wholly off: nothing.
  EXPECT_EQ(DamageBetween({}, {Item(1, -5, -5)}, all, 12), (std::vector<IRect>{{0, 0, 5, 5}}));
  EXPECT_TRUE(DamageBetween({}, {Item(1, 2000, 0)}, all, 12).empty());
  // Neighbours closer than the merge allowance become one rectangle.
  EXPECT_EQ(DamageBetween({}, {Item(1, 0, 0), Item(2, 20, 0)}, all, 12), (std::vector<IRect>{{0, 0, 30, 10}}));
  // Far apart they stay two, unless the list may hold only one.
  EXPECT_EQ(DamageBetween({}, {Item(1, 0, 0), Item(2, 300, 300)}, all, 12).size(), 2u);
  EXPECT_EQ(DamageBetween({}, {Item(1, 0, 0), Item(2, 300, 300)}, all, 1), (std::vector<IRect>{{0, 0, 310, 310}}));
  // Most of the target changed: the whole of it, once.
  EXPECT_EQ(DamageBetween({}, {Item(1, 0, 0, 1000, 700)}, all, 12), (std::vector<IRect>{all}));
  EXPECT_EQ(DamageBetween({}, {Item(1, 0, 0, 1000, 500)}, all, 12), (std::vector<IRect>{{0, 0, 1000, 500}}));
}

TEST(DamageTest, AnItemIsItsMappedBoxWithAMarginCutToTheClipAndKeyedByIt) {
  const Affine id;  // local units are pixels here
  DrawItem item;
  ASSERT_TRUE(MakeDrawItem(7, id, 10, 10, 20.5f, 30, {0, 0, 100, 100}, item));
  EXPECT_EQ(item.box, (IRect{8, 8, 15, 24}));  // floor - 2 .. ceil + 2
  DrawItem clipped;
  ASSERT_TRUE(MakeDrawItem(7, id, 10, 10, 20.5f, 30, {0, 0, 15, 100}, clipped));
  EXPECT_EQ(clipped.box, (IRect{8, 8, 7, 24}));
  EXPECT_NE(clipped.key, item.key);  // the same picture under another clip looks different
  DrawItem hidden;
  EXPECT_FALSE(MakeDrawItem(7, id, 10, 10, 20, 30, {50, 50, 10, 10}, hidden));
}

TEST(CopyBudgetTest, SmallPicturesTurnInCoarserStepsThanBigOnes) {
  // The step keeps a corner's move between two held angles within 4 pixels.
  struct Case {
    int w, h, step;
  } cases[] = {
      {0, 0, 6},        // nothing to see turns in any step
      {40, 40, 6},      // the smallest tumbling pill
      {60, 60, 5},
      {70, 70, 4},
      {90, 90, 3},      // the biggest tumbling pill
      {10, 200, 2},     // thin but long: its length decides
      {120, 120, 2},
      {200, 200, 1},    // a figure's body turns smoothly
      {300, 100, 1},
      {1000, 1000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(TurnStep(c.w, c.h), c.step);
    EXPECT_EQ(360 % TurnStep(c.w, c.h), 0);
  }
}

TEST(CopyBudgetTest, AnglesAreHeldToTheNearestStepInOneTurn) {
  struct Case {
    double degrees;
    int w, h, held;
  } cases[] = {
      {10.4, 40, 40, 12},     // steps of 6
      {8.9, 40, 40, 6},
      {-2.9, 40, 40, 0},
      {33.4, 90, 90, 33},     // steps of 3
      {33.4, 120, 120, 34},   // steps of 2
      {33.4, 200, 200, 33},   // whole degrees
      {179, 40, 40, 180},     // the half turn is 180, never -180
      {-179, 40, 40, 180},
      {-177.2, 200, 200, -177},
      {357.5, 200, 200, -3},  // more than a turn comes round
      {725, 60, 60, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.degrees) + " at " + std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(HeldAngle(c.degrees, c.w, c.h), c.held);
  }
}

TEST(CopyBudgetTest, ATurnedCopyIsTheTurnedPicturesBoxWithAPixelAround) {
  struct Case {
    int w, h, degrees, bw, bh;
  } cases[] = {
      {40, 40, 0, 42, 42},
      {100, 100, 45, 144, 144},
      {100, 50, 30, 114, 96},
      {100, 50, -30, 114, 96},
      {100, 50, 60, 96, 114},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.degrees));
    int bw = 0, bh = 0;
    TurnedBox(c.w, c.h, c.degrees, bw, bh);
    EXPECT_EQ(bw, c.bw);
    EXPECT_EQ(bh, c.bh);
  }
}

TEST(CopyBudgetTest, TheLeastRecentlyUsedLeaveFirstWhenTheBudgetIsFull) {
  LruBudget<char, int> cache(100);
  EXPECT_EQ(cache.Insert('a', 1, 40), 0u);
  EXPECT_EQ(cache.Insert('b', 2, 40), 0u);
  ASSERT_NE(cache.Find('a'), nullptr);  // a is used again: b is now the oldest
  EXPECT_EQ(*cache.Find('a'), 1);
  EXPECT_EQ(cache.Insert('c', 3, 40), 1u);
  EXPECT_EQ(cache.Keys(), (std::vector<char>{'c', 'a'}));
  EXPECT_EQ(cache.Find('b'), nullptr);
  EXPECT_EQ(cache.bytes(), 80u);
  // One that needs nearly all of it pushes out both, oldest first.
  EXPECT_EQ(cache.Insert('d', 4, 90), 2u);
  EXPECT_EQ(cache.Keys(), (std::vector<char>{'d'}));
  // One bigger than the whole budget is still kept, alone.
  EXPECT_EQ(cache.Insert('e', 5, 500), 1u);
  EXPECT_EQ(cache.Keys(), (std::vector<char>{'e'}));
  EXPECT_EQ(cache.bytes(), 500u);
  // Dropping by key (a picture that goes takes its copies along).
  cache.Insert('f', 6, 10);
  cache.EraseIf([](char k) { return k == 'e'; });
  EXPECT_EQ(cache.Keys(), (std::vector<char>{'f'}));
  EXPECT_EQ(cache.bytes(), 10u);
  // A smaller budget takes effect with the next value.
  cache.Insert('g', 7, 30);
  cache.SetBudget(65);
  EXPECT_EQ(cache.Insert('h', 8, 30), 1u);
  EXPECT_EQ(cache.Keys(), (std::vector<char>{'h', 'g'}));
}

TEST(PixelRectTest, IntersectAndUnionFollowSdlRules) {
  IRect out;
  EXPECT_TRUE(Intersect({0, 0, 10, 10}, {5, 5, 10, 10}, out));
  EXPECT_EQ(out, (IRect{5, 5, 5, 5}));
  EXPECT_FALSE(Intersect({0, 0, 10, 10}, {10, 0, 5, 5}, out));  // touching edges share no pixel
  EXPECT_FALSE(Intersect({0, 0, 0, 10}, {0, 0, 10, 10}, out));   // an empty one meets nothing
  EXPECT_EQ(Union({0, 0, 10, 10}, {20, 5, 5, 10}), (IRect{0, 0, 25, 15}));
  EXPECT_EQ(Union({0, 0, 0, 0}, {20, 5, 5, 10}), (IRect{20, 5, 5, 10}));
}

TEST(TextSizeTest, TheLadderIsFineForSmallTextAndCoarseForBig) {
  struct Case {
    float px;
    int rung;
  } cases[] = {
      {0.2f, 1}, {1, 1},     {12.4f, 12}, {12.5f, 13}, {24, 24},  {25, 26},   {26.9f, 28}, {64, 64},
      {65, 64},  {66, 68},   {126, 128},  {128, 128},  {129, 128}, {133, 136}, {500, 504}, {511, 512},
      {513, 512}, {4000, 512},
  };
  for (const Case& c : cases) EXPECT_EQ(QuantiseTextPx(c.px), c.rung) << c.px;
}

TEST(SvgSizeTest, SizeComesFromTheRootsAttributesOrItsViewBox) {
  struct Case {
    const char* svg;
    bool ok;
    float w, h;
  } cases[] = {
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80"></svg>)", true, 120, 80},
      {R"(<svg width='12.5' height='7'/>)", true, 12.5f, 7},
      {R"(<svg width = "30px" height = "40px">)", true, 30, 40},   // units after the number are ignored
      {R"(<svg viewBox="0 0 64 32"></svg>)", true, 64, 32},
      {R"(<svg viewBox="-5,-5, 10,20"></svg>)", true, 10, 20},
      {R"(<svg width="100%" height="100%" viewBox="0 0 50 60">)", true, 50, 60},  // percentages say nothing
      {R"(<svg stroke-width="3" width="9" height="9">)", true, 9, 9},           // only whole attribute names
      {R"(<?xml version="1.0"?><svg width="5" height="6"><rect width="99" height="99"/></svg>)", true, 5, 6},
      {R"(<svg width="0" height="10" viewBox="0 0 0 0">)", false, 0, 0},
      {R"(<svg>)", false, 0, 0},
      {R"(<rect width="5" height="5"/>)", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.svg);
    float w = -1, h = -1;
    EXPECT_EQ(SvgNaturalSize(c.svg, w, h), c.ok);
    if (c.ok) {
      EXPECT_FLOAT_EQ(w, c.w);
      EXPECT_FLOAT_EQ(h, c.h);
    }
  }
}

TEST(SvgSizeTest, FlatArtIsOnePlainRectangle) {
  struct Case {
    const char* svg;
    bool flat;
  } cases[] = {
      {R"(<svg width="4" height="4"><rect width="4" height="4" fill="#000"/></svg>)", true},
      {R"(<?xml version="1.0"?><!-- fade --><svg><rect fill="#fff"/></svg>)", true},
      {R"(<svg><rect fill="#fff"/><rect fill="#000"/></svg>)", false},
      {R"(<svg><rect rx="2" fill="#fff"/></svg>)", false},
      {R"(<svg><rect stroke="#000"/></svg>)", false},
      {R"x(<svg><rect fill="url(#g)"/></svg>)x", false},
      {R"(<svg><circle r="2"/></svg>)", false},
      {R"(<svg></svg>)", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsFlatArt(c.svg), c.flat) << c.svg;
}

TEST(HashTest, FnvMatchesItsPublishedValuesAndContinues) {
  EXPECT_EQ(Fnv1a(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(Fnv1a("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(Fnv1a("foobar"), 0x85944171f73967e8ull);
  EXPECT_EQ(Fnv1a("bar", Fnv1a("foo")), Fnv1a("foobar"));
  EXPECT_EQ(Fnv1aByte(Fnv1a("fooba"), 'r'), Fnv1a("foobar"));
}

TEST(FontLookupTest, FontconfigFindsAFileForSans) {
  // The build machine has fonts-dejavu-core; fontconfig must name a real file.
  const std::string path = FontconfigMatch("sans");
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_NE(FontconfigMatch("sans:bold"), "");
}

}  // namespace
}  // namespace wm
