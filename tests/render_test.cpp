// Drawing through the SDL backend's off-screen software target: a small
// scene built in code, checked pixel by pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/atlas_service.h"
#include "platform/audio_service.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/particle_emitter.h"
#include "platform/pointer_input.h"
#include "platform/scene_object.h"
#include "platform/sdl/frame_loop.h"
#include "platform/sdl/raster_file.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace wm {
namespace {

namespace fs = std::filesystem;

struct Rgba {
  int r, g, b, a;
};

void WriteSvg(const fs::path& path, int w, int h, const std::string& body) {
  std::ofstream out(path);
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << w << "\" height=\"" << h
      << "\" viewBox=\"0 0 " << w << " " << h << "\">" << body << "</svg>\n";
}

/// A throw-away assets folder with a few flat sprites: names are unique to
/// this file because the sprite table is shared by the whole test binary.
class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kW = 360, kH = 640;  // half the design size: 0.5 pixels per unit

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    dir_ = fs::temp_directory_path() / ("wm_render_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "art");
    WriteSvg(dir_ / "art" / "rt_white.svg", 100, 100, "<rect width=\"100\" height=\"100\" fill=\"#ffffff\"/>");
    WriteSvg(dir_ / "art" / "rt_green.svg", 100, 100, "<rect width=\"100\" height=\"100\" fill=\"#00ff00\"/>");
    // Left half red, right half blue: shows mirroring.
    WriteSvg(dir_ / "art" / "rt_halves.svg", 200, 100,
             "<rect width=\"100\" height=\"100\" fill=\"#ff0000\"/><rect x=\"100\" width=\"100\" height=\"100\" "
             "fill=\"#0000ff\"/>");
    WriteSvg(dir_ / "art" / "rt_unused.svg", 100, 100, "<rect width=\"100\" height=\"100\" fill=\"#123456\"/>");
    WriteSvg(dir_ / "art" / "particle_dot.svg", 16, 16, "<rect width=\"16\" height=\"16\" fill=\"#ffffff\"/>");
    // One plain rectangle (rasterised small and stretched), and its twin in
    // two rectangles, which is rasterised at the size drawn.
    WriteSvg(dir_ / "art" / "rt_flat.svg", 8, 8, "<rect width=\"8\" height=\"8\" fill=\"#204080\"/>");
    WriteSvg(dir_ / "art" / "rt_flat_twin.svg", 720, 1280,
             "<rect width=\"720\" height=\"1280\" fill=\"#204080\"/><rect width=\"720\" height=\"1280\" "
             "fill=\"#204080\"/>");
    BackendOptions o;
    o.headless = true;
    o.width = kW;
    o.height = kH;
    o.assetsDir = dir_.string();
    ASSERT_TRUE(backend_.Open(o));
  }

  void TearDown() override {
    backend_.Close();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  /// An object with a rectangle showing `sprite` tinted `c`.
  SceneObject& AddImage(const char* name, const char* sprite, Vec2 pos, Vec2 size, Color c = Color::White(),
                        SceneObject* parent = nullptr) {
    SceneObject& o = engine_.CreateObject(name, parent);
    o.localPosition = {pos.x, pos.y, 0};
    o.SetRect(size.x, size.y);
    auto& img = o.Add<Image>();
    img.sprite = SpriteNamed(sprite);
    img.color = c;
    img.preserveAspect = false;
    return o;
  }

  /// The pixel under a design-space point.
  Rgba At(float x, float y) {
    const Vec2 p = backend_.DesignToPixel({x, y});
    return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  Rgba Pixel(int px, int py) {
    SDL_Surface* s = backend_.targetSurface();
    EXPECT_NE(s, nullptr);
    if (!s || px < 0 || py < 0 || px >= s->w || py >= s->h) return {-1, -1, -1, -1};
    const auto* row = static_cast<const uint8_t*>(s->pixels) + py * s->pitch;
    Uint32 v;
    std::memcpy(&v, row + px * 4, 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    return {r, g, b, a};
  }

  void Draw() { backend_.Draw(engine_); }

  fs::path dir_;
  Engine engine_;
  SdlBackend backend_;
};

#define EXPECT_RGBA_NEAR(px, R, G, B, A, tol)  \
  do {                                         \
    const Rgba p_ = (px);                      \
    EXPECT_NEAR(p_.r, R, tol) << "red";        \
    EXPECT_NEAR(p_.g, G, tol) << "green";      \
    EXPECT_NEAR(p_.b, B, tol) << "blue";       \
    EXPECT_NEAR(p_.a, A, tol) << "alpha";      \
  } while (0)

TEST_F(RenderTest, ImageFillsItsRectWithTheTintAndLeavesTheRestTransparent) {
  AddImage("red", "rt_white", {-100, 200}, {200, 200}, {1, 0, 0, 1});
  Draw();
  EXPECT_RGBA_NEAR(At(-100, 200), 255, 0, 0, 255, 2);
  EXPECT_RGBA_NEAR(At(-190, 290), 255, 0, 0, 255, 2);  // near a corner, still inside
  EXPECT_EQ(At(-100, 50).a, 0);                        // below the rect
  EXPECT_EQ(At(50, 200).a, 0);                         // right of it
  EXPECT_EQ(At(-220, 200).a, 0);                       // left of it
}

TEST_F(RenderTest, FadeGroupsMultiplyTheirAlphaDownTheTree) {
  SceneObject& half = engine_.CreateObject("half");
  half.Add<FadeGroup>().alpha = 0.5f;
  AddImage("green", "rt_white", {-150, 0}, {100, 100}, {0, 1, 0, 1}, &half);
  SceneObject& quarter = engine_.CreateObject("quarter", &half);
  quarter.Add<FadeGroup>().alpha = 0.5f;
  SceneObject& deep = AddImage("deep", "rt_white", {150, 0}, {100, 100}, {0, 1, 0, 1}, &quarter);
  ASSERT_FLOAT_EQ(EffectiveAlpha(deep), 0.25f);
  Draw();
  // Blended over transparent black: colour and alpha both scale.
  EXPECT_RGBA_NEAR(At(-150, 0), 0, 128, 0, 128, 3);
  EXPECT_RGBA_NEAR(At(150, 0), 0, 64, 0, 64, 3);
}

TEST_F(RenderTest, ImageAlphaAndFadeCombine) {
  SceneObject& g = engine_.CreateObject("group");
  g.Add<FadeGroup>().alpha = 0.5f;
  AddImage("blue", "rt_white", {0, 0}, {100, 100}, {0, 0, 1, 0.5f}, &g);
  Draw();
  EXPECT_RGBA_NEAR(At(0, 0), 0, 0, 64, 64, 3);
}

TEST_F(RenderTest, RectClipCutsDescendantsAndNestedClipsIntersect) {
  SceneObject& clip = engine_.CreateObject("clip");
  clip.SetRect(200, 200);
  clip.Add<RectClip>();
  AddImage("bar", "rt_white", {0, 0}, {600, 60}, {0, 0, 1, 1}, &clip);
  SceneObject& inner = engine_.CreateObject("inner", &clip);
  inner.localPosition = {100, 0, 0};
  inner.SetRect(200, 200);  // spans 0..200 in x: only 0..100 lies in the outer clip
  inner.Add<RectClip>();
  AddImage("tall", "rt_white", {0, 0}, {400, 400}, {1, 0, 0, 1}, &inner);
  Draw();
  EXPECT_RGBA_NEAR(At(-60, 0), 0, 0, 255, 255, 2);  // the bar, inside the clip
  EXPECT_EQ(At(-160, 0).a, 0);                      // the bar, cut away
  EXPECT_EQ(At(200, 0).a, 0);
  EXPECT_RGBA_NEAR(At(50, 60), 255, 0, 0, 255, 2);  // in both clips
  EXPECT_EQ(At(150, 60).a, 0);                      // in the inner clip only
  EXPECT_EQ(At(50, 150).a, 0);                      // in the inner clip's x range, above the outer one
}

TEST_F(RenderTest, RotationAndParentTransformsApply) {
  // A bar 200 x 40 turned a quarter: it now stands upright.
  SceneObject& bar = AddImage("bar", "rt_white", {-150, -300}, {200, 40}, {1, 1, 0, 1});
  bar.localRotation = 90;
  // A child placed right of a parent that is turned a quarter counter-clockwise ends up above it.
  SceneObject& parent = engine_.CreateObject("parent");
  parent.localPosition = {150, 200, 0};
  parent.localRotation = 90;
  AddImage("child", "rt_white", {150, 0}, {60, 60}, {0, 1, 1, 1}, &parent);
  // Red left, blue right, turned a quarter counter-clockwise: blue on top.
  SceneObject& halves = AddImage("halves", "rt_halves", {150, -300}, {200, 100});
  halves.localRotation = 90;
  Draw();
  EXPECT_RGBA_NEAR(At(150, -300 + 60), 0, 0, 255, 255, 2);
  EXPECT_RGBA_NEAR(At(150, -300 - 60), 255, 0, 0, 255, 2);
  EXPECT_EQ(At(150 + 80, -300).a, 0);
  EXPECT_RGBA_NEAR(At(-150, -300 + 80), 255, 255, 0, 255, 2);
  EXPECT_RGBA_NEAR(At(-150, -300 - 80), 255, 255, 0, 255, 2);
  EXPECT_EQ(At(-150 + 80, -300).a, 0);
  EXPECT_RGBA_NEAR(At(150, 350), 0, 255, 255, 255, 2);
  EXPECT_EQ(At(300, 200).a, 0);
}

TEST_F(RenderTest, TurnedPictureKeepsItsLookAndTintWhenItsAngleComesBack) {
  // A turned picture is kept per angle: swinging away and back must draw the
  // same pixels, with the tint and fade of the moment, not those it was made with.
  SceneObject& halves = AddImage("halves", "rt_halves", {0, 0}, {200, 100});
  halves.localRotation = 33;
  Draw();
  const Rgba red = At(-50, -30), blue = At(50, 30), outside = At(0, 110);
  EXPECT_RGBA_NEAR(red, 255, 0, 0, 255, 2);
  EXPECT_RGBA_NEAR(blue, 0, 0, 255, 255, 2);
  EXPECT_EQ(outside.a, 0);
  halves.localRotation = 10;
  Draw();
  halves.localRotation = 33;
  halves.Get<Image>()->color = {1, 1, 1, 0.5f};
  Draw();
  // Half opacity over the transparent target: half the colour, half the alpha.
  EXPECT_RGBA_NEAR(At(-50, -30), 128, 0, 0, 128, 2);
  EXPECT_RGBA_NEAR(At(50, 30), 0, 0, 128, 128, 2);
  EXPECT_EQ(At(0, 110).a, 0);
}

/// The surface's bytes, to tell whether two frames are the same picture.
std::vector<uint8_t> Bytes(SDL_Surface* s) {
  const auto* p = static_cast<const uint8_t*>(s->pixels);
  return std::vector<uint8_t>(p, p + static_cast<size_t>(s->pitch) * s->h);
}

/// The largest difference of a colour byte between two surfaces of one size.
int WorstDifference(SDL_Surface* x, SDL_Surface* y) {
  int worst = 0;
  for (int row = 0; row < x->h; ++row)
    for (int col = 0; col < x->w * 4; ++col) {
      const int d = static_cast<const uint8_t*>(x->pixels)[row * x->pitch + col] -
                    static_cast<const uint8_t*>(y->pixels)[row * y->pitch + col];
      worst = std::max(worst, std::abs(d));
    }
  return worst;
}

TEST_F(RenderTest, SmallPicturesTurnInCoarseStepsAndKeepTheirCopyBigOnesTurnByTheDegree) {
  // At half scale: the pill is 50 x 25 pixels (steps of 6 degrees), the body 300 x 150 (single degrees).
  SceneObject& pill = AddImage("pill", "rt_halves", {-150, 400}, {100, 50});
  SceneObject& body = AddImage("body", "rt_halves", {0, -250}, {600, 300});
  pill.localRotation = 30;
  body.localRotation = 30;
  // Until the rasters have settled at the widths drawn (each new raster is a
  // new picture to turn), so what follows counts only turns.
  for (int settle = 0, last = -1; settle < 40 && backend_.stats().spritesRasterised != last; ++settle) {
    last = backend_.stats().spritesRasterised;
    Draw();
  }
  const int rasters = backend_.stats().spritesRasterised;
  const long made = backend_.stats().copiesMade;
  const std::vector<uint8_t> at30 = Bytes(backend_.targetSurface());
  pill.localRotation = 31.5f;  // still held at 30: the same copy, the same pixels
  Draw();
  EXPECT_EQ(backend_.stats().copiesMade, made);
  EXPECT_TRUE(Bytes(backend_.targetSurface()) == at30);
  pill.localRotation = 34;  // held at 36: a new copy
  Draw();
  EXPECT_EQ(backend_.stats().copiesMade, made + 1);
  EXPECT_FALSE(Bytes(backend_.targetSurface()) == at30);
  body.localRotation = 31;  // a big picture follows each degree
  Draw();
  EXPECT_EQ(backend_.stats().copiesMade, made + 2);
  pill.localRotation = 30;  // angles that come back are kept
  body.localRotation = 30;
  Draw();
  EXPECT_EQ(backend_.stats().copiesMade, made + 2);
  EXPECT_TRUE(Bytes(backend_.targetSurface()) == at30);
  EXPECT_EQ(backend_.stats().spritesRasterised, rasters);
}

TEST_F(RenderTest, PicturesThatMeetEachAngleOnceHoldAFramesCopiesThoseThatSwingBackKeepTheirs) {
  // Pills tumbling past meet each held angle once: keeping their copies buys
  // nothing, so no more than about a frame's worth may be held. A body that
  // swings to and fro comes back to its angles: those are kept, and once
  // they are, swinging makes no more copies.
  // Each pill a size of its own, as the menu's are: pills of one size share their copies.
  std::vector<SceneObject*> pills;
  size_t pillCopies = 0;  // the bytes of a copy of each, turned the widest
  for (int i = 0; i < 24; ++i) {
    const float w = 100.0f + 4.0f * static_cast<float>(i), h = w / 2;
    pills.push_back(&AddImage(("pill" + std::to_string(i)).c_str(), "rt_halves",
                              {-300.0f + 120.0f * static_cast<float>(i % 6), 500.0f - 120.0f * static_cast<float>(i / 6)},
                              {w, h}));
    const size_t side = static_cast<size_t>((w + h) / 2 * 0.7072f) + 3;  // at half scale, with the room around
    pillCopies += side * side * 4;
  }
  SceneObject& body = AddImage("body", "rt_halves", {0, -250}, {600, 300});
  auto settle = [&] {
    for (int n = 0, last = -1; n < 40 && backend_.stats().spritesRasterised != last; ++n) {
      last = backend_.stats().spritesRasterised;
      Draw();
    }
  };
  settle();
  size_t most = 0;
  for (int draw = 0; draw < 160; ++draw) {  // two thirds of a turn, a held angle every 4 draws
    // Never a whole turn exactly, which is drawn unturned.
    for (size_t i = 0; i < pills.size(); ++i)
      pills[i]->localRotation = 1.5f * static_cast<float>(draw) + 7.0f * static_cast<float>(i) + 0.25f;
    Draw();
    most = std::max(most, backend_.stats().turnedBytes);
  }
  EXPECT_LE(most, 2 * pillCopies) << "two copies a pill at most: the angle drawn and the one before";
  EXPECT_EQ(backend_.stats().keptTurnedBytes, 0u) << "no pill came back to an angle";

  for (SceneObject* p : pills) p->SetActive(false);
  const auto swing = [&] {
    for (int d = 0; d <= 40; ++d) {
      body.localRotation = static_cast<float>(d <= 20 ? d : 40 - d);
      Draw();
    }
  };
  const long before = backend_.stats().copiesMade;
  swing();
  swing();
  const long twoSwings = backend_.stats().copiesMade - before;
  EXPECT_LE(twoSwings, 2 * 21) << "each of the 21 angles made at most twice";
  EXPECT_GT(backend_.stats().keptTurnedBytes, 0u);
  const long kept = backend_.stats().copiesMade;
  swing();
  swing();
  EXPECT_EQ(backend_.stats().copiesMade, kept) << "a swing that comes back makes no more copies";
}

TEST_F(RenderTest, FlatArtOverTheWholeTargetHasThePixelsOfAWholeCopyWithoutKeepingOne) {
  // A fade is one plain rectangle drawn over the whole screen: a scaled copy
  // of it at that size took megabytes. Its pixels must stay those of art
  // made at the size drawn, through the tint and the fade of the moment.
  AddImage("back", "rt_halves", {0, 0}, {720, 1280});
  for (int n = 0; n < 40; ++n) Draw();
  const size_t backCopies = backend_.stats().fittedBytes;  // the stretched backdrop's
  SceneObject& veil = AddImage("veil", "rt_flat", {0, 0}, {720, 1280}, {1, 1, 1, 0.45f});
  const auto frameOf = [&](const char* sprite, Color tint) {
    veil.Get<Image>()->sprite = SpriteNamed(sprite);
    veil.Get<Image>()->color = tint;
    for (int n = 0; n < 40; ++n) Draw();  // past the first sight of a size and the rasters' settling
    return Bytes(backend_.targetSurface());
  };
  for (const Color tint : {Color{1, 1, 1, 0.45f}, Color{0.5f, 1, 0.8f, 0.8f}, Color{1, 1, 1, 1}}) {
    const std::vector<uint8_t> flat = frameOf("rt_flat", tint);
    EXPECT_LE(backend_.stats().fittedBytes - backCopies, 128u * 128u * 4u) << "no copy the size of the screen";
    const std::vector<uint8_t> twin = frameOf("rt_flat_twin", tint);
    EXPECT_TRUE(flat == twin) << "tint " << tint.r << " " << tint.g << " " << tint.b << " " << tint.a;
  }
}

TEST_F(RenderTest, NegativeScaleMirrorsAndScaleEnlarges) {
  AddImage("plain", "rt_halves", {-150, 300}, {200, 100});
  SceneObject& flipped = AddImage("flipped", "rt_halves", {150, 300}, {200, 100});
  flipped.localScale = {-1, 1, 1};
  SceneObject& big = AddImage("big", "rt_white", {0, -200}, {100, 100}, {1, 0, 1, 1});
  big.localScale = {2, 2, 1};
  Draw();
  EXPECT_RGBA_NEAR(At(-200, 300), 255, 0, 0, 255, 2);  // plain: red on the left
  EXPECT_RGBA_NEAR(At(-100, 300), 0, 0, 255, 255, 2);
  EXPECT_RGBA_NEAR(At(100, 300), 0, 0, 255, 255, 2);  // mirrored: blue on the left
  EXPECT_RGBA_NEAR(At(200, 300), 255, 0, 0, 255, 2);
  EXPECT_RGBA_NEAR(At(90, -200), 255, 0, 255, 255, 2);  // 200 wide after scaling
  EXPECT_EQ(At(110, -200).a, 0);
}

TEST_F(RenderTest, PreserveAspectFitsTheArtInsideTheRect) {
  SceneObject& o = AddImage("halves", "rt_halves", {0, 0}, {200, 200});
  o.Get<Image>()->preserveAspect = true;  // art is 2:1, so it fills 200 x 100
  Draw();
  EXPECT_RGBA_NEAR(At(-50, 0), 255, 0, 0, 255, 2);
  EXPECT_RGBA_NEAR(At(50, 40), 0, 0, 255, 255, 2);
  EXPECT_EQ(At(0, 80).a, 0);
  EXPECT_EQ(At(0, -80).a, 0);
}

TEST_F(RenderTest, LaterSiblingsAndSurvivorsDrawOnTop) {
  SceneObject& keeper = AddImage("keeper", "rt_white", {0, 0}, {100, 100}, {0, 0, 1, 1});
  engine_.DontDestroyOnLoad(keeper);  // made first, but survivors draw over the scene
  AddImage("first", "rt_white", {-40, 0}, {100, 100}, {1, 0, 0, 1});
  AddImage("second", "rt_white", {-80, 0}, {100, 100}, {0, 1, 0, 1});
  SceneObject& hidden = AddImage("hidden", "rt_white", {200, 0}, {100, 100}, {1, 1, 1, 1});
  hidden.SetActive(false);
  Draw();
  EXPECT_RGBA_NEAR(At(0, 0), 0, 0, 255, 255, 2);     // survivor over both
  EXPECT_RGBA_NEAR(At(-70, 0), 0, 255, 0, 255, 2);   // second over first
  EXPECT_RGBA_NEAR(At(-110, 0), 0, 255, 0, 255, 2);
  EXPECT_EQ(At(200, 0).a, 0);                        // inactive objects are not drawn
}

TEST_F(RenderTest, ButtonShowsItsPressedSpriteWhilePressed) {
  SceneObject& o = AddImage("button", "rt_white", {0, 0}, {100, 100});
  auto& b = o.Add<Button>();
  b.spriteStates.pressed = SpriteNamed("rt_green");
  Draw();
  EXPECT_RGBA_NEAR(At(0, 0), 255, 255, 255, 255, 2);
  b.OnPointerDown();
  ASSERT_TRUE(backend_.NeedsRedraw(engine_));
  Draw();
  EXPECT_RGBA_NEAR(At(0, 0), 0, 255, 0, 255, 2);
}

/// Columns of the surface that hold any visible pixel in the given row band.
std::pair<int, int> InkColumns(SDL_Surface* s, int y0, int y1) {
  int first = -1, last = -1;
  for (int y = y0; y < y1; ++y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      Uint32 v;
      std::memcpy(&v, row + x * 4, 4);
      Uint8 r, g, b, a;
      SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
      if (a > 40) {
        if (first < 0 || x < first) first = x;
        last = std::max(last, x);
      }
    }
  }
  return {first, last};
}

TEST_F(RenderTest, TextIsAlignedInsideItsRectAndShrinksToFit) {
  auto label = [&](const char* name, float y, Text::Align align, const char* s) -> Text& {
    SceneObject& o = engine_.CreateObject(name);
    o.localPosition = {0, y, 0};
    o.SetRect(600, 80);
    auto& t = o.Add<Text>();
    t.text = s;
    t.color = {1, 1, 1, 1};
    t.fontSize = 48;
    t.align = align;
    return t;
  };
  label("left", 400, Text::Align::Left, "Ward");
  label("right", 200, Text::Align::Right, "Ward");
  label("long", 0, Text::Align::Center, "A label far too long to fit in its rectangle at this size");
  Draw();
  SDL_Surface* s = backend_.targetSurface();
  const int rectLeft = static_cast<int>(backend_.DesignToPixel({-300, 0}).x);
  const int rectRight = static_cast<int>(backend_.DesignToPixel({300, 0}).x);
  auto band = [&](float y) {
    const int top = static_cast<int>(backend_.DesignToPixel({0, y + 40}).y);
    const int bottom = static_cast<int>(backend_.DesignToPixel({0, y - 40}).y);
    return InkColumns(s, top, bottom);
  };
  const auto [l0, l1] = band(400);
  ASSERT_GE(l0, 0) << "the left label drew nothing";
  EXPECT_LE(l0 - rectLeft, 6);
  EXPECT_LT(l1, (rectLeft + rectRight) / 2);  // a short word stays on the left half
  const auto [r0, r1] = band(200);
  ASSERT_GE(r0, 0);
  EXPECT_LE(rectRight - r1, 6);
  EXPECT_GT(r0, (rectLeft + rectRight) / 2);
  const auto [c0, c1] = band(0);
  ASSERT_GE(c0, 0);
  EXPECT_GE(c0, rectLeft - 1);
  EXPECT_LE(c1, rectRight + 1);
  EXPECT_GT(c1 - c0, (rectRight - rectLeft) * 8 / 10);  // shrunk to the width, not to nothing
}

TEST_F(RenderTest, TextTakesItsColour) {
  SceneObject& o = engine_.CreateObject("label");
  o.SetRect(600, 200);
  auto& t = o.Add<Text>();
  t.text = "\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88";  // full blocks: solid ink to sample
  t.color = {1, 0.5f, 0, 1};
  t.fontSize = 120;
  Draw();
  EXPECT_RGBA_NEAR(At(0, 0), 255, 128, 0, 255, 3);
}

TEST_F(RenderTest, AScoreCountingUpKeepsAFewOfItsOldStringsAndWhatComesBackIsNotRenderedAgain) {
  SceneObject& o = engine_.CreateObject("score");
  o.SetRect(600, 200);
  auto& t = o.Add<Text>();
  t.fontSize = 120;
  for (int score = 1000; score < 1300; ++score) {  // a new string every frame, for five seconds
    t.text = std::to_string(score);
    Draw();
  }
  // Each string is some 40 KB at this size: a few hundred kilobytes of them
  // may wait for their return, not the five seconds' worth.
  EXPECT_LT(backend_.stats().textureCount, 40);
  const int rendered = backend_.stats().textsRendered;
  for (int n = 0; n < 20; ++n) Draw();
  EXPECT_EQ(backend_.stats().textsRendered, rendered) << "the string on screen stays";
  for (int n = 0; n < 20; ++n) {  // a label that toggles
    t.text = n % 2 ? "Paused" : "1299";
    Draw();
  }
  EXPECT_EQ(backend_.stats().textsRendered, rendered + 1) << "only \"Paused\" is new";
}

TEST_F(RenderTest, TextSetInOneFontAtManySizesLooksAsInAFontOpenedAtItsSize) {
  // The strings of a screen come in many sizes from one font a file, resized
  // for each: a string must come out as it would from a font opened fresh.
  SceneObject& o = engine_.CreateObject("label");
  o.SetRect(700, 300);
  auto& t = o.Add<Text>();
  t.text = "Ward 7: gut";
  t.bold = true;
  const auto frameAt = [&](SdlBackend& b, float size) {
    t.fontSize = size;
    b.Draw(engine_);
    return Bytes(b.targetSurface());
  };
  std::vector<std::vector<uint8_t>> mixed;
  for (const float size : {30.0f, 90.0f, 52.0f, 30.0f}) mixed.push_back(frameAt(backend_, size));
  EXPECT_TRUE(mixed[0] == mixed[3]) << "back to the first size";
  for (const float size : {90.0f, 52.0f}) {
    SdlBackend fresh;
    BackendOptions opt;
    opt.headless = true;
    opt.width = kW;
    opt.height = kH;
    opt.assetsDir = dir_.string();
    ASSERT_TRUE(fresh.Open(opt));
    EXPECT_TRUE(frameAt(fresh, size) == mixed[size == 90.0f ? 1 : 2]) << size;
    fresh.Close();
  }
}

TEST_F(RenderTest, ParticlesDrawInTheirColourAndFadeWithAge) {
  SceneObject& o = engine_.CreateObject("burst");
  o.localPosition = {0, -300, 0};
  auto& pe = o.Add<ParticleEmitter>();
  pe.burstCount = 1;
  pe.speed = 0;  // stays on the emitter, so the pixel under it tells its alpha
  pe.size = 40;
  pe.lifetime = 1.0f;
  pe.startColor = {1, 0, 0, 1};
  engine_.Step(0.01f);  // the emitter's first frame
  pe.Play();
  Draw();
  const Rgba fresh = At(0, -300);
  EXPECT_NEAR(fresh.r, 255, 8);
  EXPECT_NEAR(fresh.a, 255, 8);
  EXPECT_EQ(fresh.g, 0);
  engine_.Step(0.5f);
  ASSERT_EQ(pe.particles().size(), 1u);
  ASSERT_TRUE(backend_.NeedsRedraw(engine_));
  Draw();
  EXPECT_NEAR(At(0, -300).a, 128, 12);
  EXPECT_EQ(At(0, -300 + 40).a, 0);
}

TEST_F(RenderTest, ScreenshotWritesTheLastFrameAsPng) {
  AddImage("red", "rt_white", {0, 0}, {200, 200}, {1, 0, 0, 1});
  Draw();
  backend_.Present();
  const std::string path = (dir_ / "shot.png").string();
  ASSERT_TRUE(backend_.SaveScreenshot(path));
  SDL_Surface* png = IMG_Load(path.c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  EXPECT_EQ(png->w, kW);
  EXPECT_EQ(png->h, kH);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
  ASSERT_NE(argb, nullptr);
  auto px = [&](int x, int y) {
    Uint32 v;
    std::memcpy(&v, static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch + x * 4, 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, argb->format, &r, &g, &b, &a);
    return Rgba{r, g, b, a};
  };
  EXPECT_RGBA_NEAR(px(kW / 2, kH / 2), 255, 0, 0, 255, 2);
  EXPECT_EQ(px(5, 5).a, 0);
  SDL_FreeSurface(argb);
  SDL_FreeSurface(png);
}

TEST_F(RenderTest, RedrawIsNeededOnlyWhenThePictureChanges) {
  SceneObject& o = AddImage("red", "rt_white", {0, 0}, {100, 100}, {1, 0, 0, 1});
  SceneObject& lo = engine_.CreateObject("label");
  lo.SetRect(300, 60);
  lo.localPosition = {0, 300, 0};
  auto& t = lo.Add<Text>();
  t.text = "12";
  EXPECT_TRUE(backend_.NeedsRedraw(engine_));  // nothing drawn yet
  Draw();
  EXPECT_FALSE(backend_.NeedsRedraw(engine_));
  engine_.Step(0.016f);  // a frame in which nothing moves
  EXPECT_FALSE(backend_.NeedsRedraw(engine_));

  o.localPosition.x = 10;
  EXPECT_TRUE(backend_.NeedsRedraw(engine_));
  Draw();
  EXPECT_FALSE(backend_.NeedsRedraw(engine_));
  t.text = "13";
  EXPECT_TRUE(backend_.NeedsRedraw(engine_));
  Draw();
  o.Get<Image>()->color.a = 0.5f;
  EXPECT_TRUE(backend_.NeedsRedraw(engine_));
  Draw();
  o.SetActive(false);
  EXPECT_TRUE(backend_.NeedsRedraw(engine_));
  Draw();
  backend_.SetHighlight(SdlBackend::Highlight{{0, 0}, {100, 100}, false});
  EXPECT_TRUE(backend_.NeedsRedraw(engine_));
  Draw();
  EXPECT_FALSE(backend_.NeedsRedraw(engine_));
}

/// Moves its object a step every frame while `moving` is set.
struct Mover : Component {
  bool moving = true;
  float step = 1;
  void OnFrame() override {
    if (moving) object().localPosition.x += step;
  }
};

TEST_F(RenderTest, RunPresentsOnlyFramesThatChangeThePicture) {
  SceneObject& o = AddImage("red", "rt_white", {0, 0}, {100, 100}, {1, 0, 0, 1});
  auto& mover = o.Add<Mover>();
  mover.moving = false;
  FramePacing still;
  still.maxFrames = 5;
  still.targetFps = 0;  // no pacing: the test needs no clock
  const auto run = [&] {
    FrameLoop loop(backend_, engine_, {}, still);
    RunFrameLoop(loop, {});
    return loop.frames();
  };
  EXPECT_EQ(run(), 5);
  EXPECT_EQ(engine_.frameCount(), 5u);
  EXPECT_EQ(backend_.stats().framesPresented, 1);  // the first picture, then nothing new
  mover.moving = true;
  EXPECT_EQ(run(), 5);
  EXPECT_EQ(backend_.stats().framesPresented, 6);  // every frame moved it
  EXPECT_RGBA_NEAR(At(5 + 45, 0), 255, 0, 0, 255, 2);  // drawn where it ended up, 5 to the right
  EXPECT_EQ(At(-47, 0).a, 0);
}

TEST_F(RenderTest, SpritesRasteriseLazilyOnceEach) {
  AddImage("a", "rt_white", {-100, 0}, {100, 100});
  AddImage("b", "rt_white", {100, 0}, {100, 100});
  AddImage("c", "rt_green", {0, 200}, {100, 100});
  SceneObject& off = AddImage("off", "rt_halves", {0, -200}, {100, 100});
  off.SetActive(false);
  EXPECT_EQ(backend_.stats().spritesRasterised, 0);  // nothing at start
  Draw();
  EXPECT_EQ(backend_.stats().spritesRasterised, 2);  // two sprites in use, not the whole folder
  EXPECT_EQ(backend_.SpriteRasterWidth(SpriteNamed("rt_unused")), 0);
  EXPECT_EQ(backend_.SpriteRasterWidth(SpriteNamed("rt_halves")), 0);
  Draw();
  Draw();
  EXPECT_EQ(backend_.stats().spritesRasterised, 2);
  off.SetActive(true);
  Draw();
  EXPECT_EQ(backend_.stats().spritesRasterised, 3);
  EXPECT_EQ(backend_.stats().atlasRequests, 1);
}

TEST_F(RenderTest, ArtThatCannotBeReadIsReportedLikeMissingArtAndTheRestStillDraws) {
  // A folder, a pipe and a file without read permission where the SVG should be.
  fs::create_directory(dir_ / "art" / "rt_folder.svg");
  ASSERT_EQ(mkfifo((dir_ / "art" / "rt_pipe.svg").c_str(), 0600), 0);
  WriteSvg(dir_ / "art" / "rt_unreadable.svg", 100, 100, "<rect width=\"100\" height=\"100\" fill=\"#ff0000\"/>");
  fs::permissions(dir_ / "art" / "rt_unreadable.svg", fs::perms::none);
  AddImage("folder", "rt_folder", {-200, 0}, {100, 100});
  AddImage("pipe", "rt_pipe", {0, 0}, {100, 100});
  AddImage("unreadable", "rt_unreadable", {200, 0}, {100, 100});
  AddImage("fine", "rt_green", {0, 300}, {100, 100});
  testing::internal::CaptureStderr();
  Draw();
  Draw();
  const std::string err = testing::internal::GetCapturedStderr();
  for (const char* name : {"rt_folder", "rt_pipe"})
    EXPECT_NE(err.find(std::string("sprite \"") + name + "\" has no art"), std::string::npos) << err;
  if (access((dir_ / "art" / "rt_unreadable.svg").c_str(), R_OK) != 0) {
    EXPECT_NE(err.find("sprite \"rt_unreadable\" has no art"), std::string::npos) << err;
  }
  EXPECT_RGBA_NEAR(At(-200, 0), 0, 0, 0, 0, 0);
  EXPECT_RGBA_NEAR(At(0, 0), 0, 0, 0, 0, 0);
  EXPECT_RGBA_NEAR(At(0, 300), 0, 255, 0, 255, 2);
  fs::permissions(dir_ / "art" / "rt_unreadable.svg", fs::perms::owner_all);
}

TEST_F(RenderTest, ASpriteNameThatIsAPathReadsNothingOutsideTheArtFolder) {
  // The picture sits one folder up from art/, where "../rt_outside" would find it.
  WriteSvg(dir_ / "rt_outside.svg", 100, 100, "<rect width=\"100\" height=\"100\" fill=\"#ff0000\"/>");
  AddImage("outside", "../rt_outside", {0, 0}, {100, 100});
  testing::internal::CaptureStderr();
  Draw();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("sprite has no art: its name has a path separator"), std::string::npos) << err;
  EXPECT_RGBA_NEAR(At(0, 0), 0, 0, 0, 0, 0);
}

// --- the raster cache --------------------------------------------------------

/// Rasters kept on disk between runs. Every raster is kept, however fast it
/// was made, so the test does not hang on how fast this machine rasterises.
class RasterCacheTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    WriteSvg(dir_ / "art" / "rt_cached.svg", 100, 100, "<rect width=\"100\" height=\"100\" fill=\"#ff8000\"/>");
    cache_ = dir_ / "cache";
  }
  /// A fresh start of the backend on the same cache, drawing the cached sprite.
  void StartAndDraw() {
    backend_.Close();
    BackendOptions o;
    o.headless = true;
    o.width = kW;
    o.height = kH;
    o.assetsDir = dir_.string();
    o.rasterCacheDir = cache_.string();
    o.rasterCacheAfterNs = 0;
    ASSERT_TRUE(backend_.Open(o));
    Draw();
  }
  /// The files of the cache, once the backend has closed: rasters are kept
  /// on disk by the workers after they are drawn.
  std::vector<fs::path> CacheFiles() {
    backend_.Close();
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(cache_, ec)) files.push_back(e.path());
    return files;
  }
  static std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  fs::path cache_;
};

TEST_F(RasterCacheTest, ADamagedStaleOrHostileCacheFileIsDroppedAndMadeAfresh) {
  AddImage("cached", "rt_cached", {0, 0}, {200, 200});
  StartAndDraw();
  EXPECT_RGBA_NEAR(At(0, 0), 255, 128, 0, 255, 2);
  const auto files = CacheFiles();
  ASSERT_EQ(files.size(), 1u);
  const fs::path file = files.front();
  EXPECT_EQ(file.filename().string().find("rt_cached"), std::string::npos) << "the name is a hash, not the sprite's";
  const std::string good = Bytes(file);
  ASSERT_GT(good.size(), kRasterFileHeaderBytes);
  EXPECT_LT(good.size(), 100u * 100u * 4u / 10) << "kept compressed";
  auto u32 = [](std::string s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    return s;
  };
  std::string flipped = good;
  flipped[good.size() - 3] ^= 0x08;  // in the stream's own check of the pixels
  // The first format, whose loader read four bytes a pixel into a surface of
  // the pixel format the file named: one byte a pixel wrote past it.
  std::string firstFormat = u32(u32(u32(std::string("WMR1") + std::string(12, '\0'), 4, 64), 8, 64), 12, 0x13000801u);
  firstFormat += std::string(64 * 64 * 4, '\x7f');
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"first format, one byte a pixel", firstFormat},
      {"another version", u32(good, 4, 2)},
      {"cut short", good.substr(0, good.size() / 2)},
      {"a tail added", good + std::string(4096, '\x55')},
      {"header claims one pixel", u32(u32(good, 12, 1), 16, 1)},
      {"a stream that does not match its check", flipped},
      {"a foreign file", "\x89PNG\r\n\x1a\n"},
      {"oversized", good + std::string(kRasterFileMaxBytes, '\0')},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    Write(file, c.bytes);
    StartAndDraw();
    SCOPED_TRACE(c.what);
    EXPECT_RGBA_NEAR(At(0, 0), 255, 128, 0, 255, 2);
    EXPECT_EQ(CacheFiles().size(), 1u) << c.what;
    EXPECT_EQ(Bytes(file), good) << c.what << ": the damaged file is replaced by a sound one";
  }
  // A sound file is taken as it is: blue pixels, written as the cache writes them, show blue.
  {
    RasterPixels orange;
    ASSERT_TRUE(ReadRasterFile(file.string(), orange));
    std::vector<uint8_t> px = orange.rgba;
    for (size_t i = 0; i + 4 <= px.size(); i += 4) {
      px[i] = 0;
      px[i + 1] = 0;
      px[i + 2] = 255;
    }
    ASSERT_TRUE(WriteRasterFile(file.string(), orange.width, orange.height, px.data(), static_cast<size_t>(orange.width) * 4));
    StartAndDraw();
    EXPECT_RGBA_NEAR(At(0, 0), 0, 0, 255, 255, 2);
  }
  // A folder in the file's place goes too, and a sound file takes its place.
  fs::remove(file);
  fs::create_directories(file / "inside");
  StartAndDraw();
  EXPECT_RGBA_NEAR(At(0, 0), 255, 128, 0, 255, 2);
  EXPECT_EQ(CacheFiles().size(), 1u);
  EXPECT_EQ(Bytes(file), good);
}

TEST_F(RasterCacheTest, WhatEarlierVersionsAndOthersLeftInTheCacheIsRemovedAtStart) {
  fs::create_directories(cache_);
  // A raster of the version before (raw pixels), of another sprite, and a file nobody made.
  std::string older("WMRC", 4);
  older += std::string("\x02\0\0\0RGBA\x40\0\0\0\x40\0\0\0", 16) + std::string(8, '\0');
  older += std::string(64 * 64 * 4, '\x20');
  Write(cache_ / "5ba98c02e57154e9.raster", older);
  Write(cache_ / "notes.txt", "hello");
  AddImage("cached", "rt_cached", {0, 0}, {200, 200});
  StartAndDraw();
  EXPECT_RGBA_NEAR(At(0, 0), 255, 128, 0, 255, 2);
  const auto files = CacheFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(RasterFileLooksCurrent(files.front().string())) << files.front();
}

TEST_F(RenderTest, AtlasIsAskedForWithTheWindowWidthAndTheArtIsRasterisedAtItsDrawnSize) {
  std::vector<std::string> tags;
  int widthSeen = 0;
  static const SpriteAtlas third{"atlas3x", 2.0f};
  const int token = AtlasService::Instance().Subscribe([&](const std::string& tag, const AtlasService::Callback& cb) {
    tags.push_back(tag);
    widthSeen = engine_.screenWidthPixels;
    cb(&third);
  });
  AddImage("a", "rt_halves", {0, 0}, {200, 100});
  Draw();
  Draw();
  AtlasService::Instance().Unsubscribe(token);
  ASSERT_EQ(tags.size(), 1u);  // asked once, when first needed
  EXPECT_EQ(tags[0], "sprites");
  EXPECT_EQ(widthSeen, kW);
  EXPECT_EQ(backend_.atlasName(), "atlas3x");
  EXPECT_FLOAT_EQ(backend_.atlasScale(), 2.0f);
  // 200 units at 0.5 pixels a unit, whatever the atlas's scale (it would have made 400).
  EXPECT_EQ(backend_.SpriteRasterWidth(SpriteNamed("rt_halves")), 100);
}

TEST_F(RenderTest, WithoutAnAtlasLoaderTheAtlasFollowsTheWidthAndTheArtItsDrawnSize) {
  ASSERT_FALSE(AtlasService::Instance().hasSubscribers());
  AddImage("a", "rt_halves", {0, 0}, {200, 100});
  AddImage("flat", "rt_white", {0, 300}, {300, 300});
  Draw();
  EXPECT_EQ(backend_.atlasName(), "atlas1x");  // 360 pixels wide
  EXPECT_NEAR(backend_.atlasScale(), 2.0f / 3.0f, 1e-6);
  EXPECT_EQ(backend_.SpriteRasterWidth(SpriteNamed("rt_halves")), 100);
  // One plain rectangle looks the same at any size: its art's own size, whatever it fills.
  EXPECT_EQ(backend_.SpriteRasterWidth(SpriteNamed("rt_white")), 100);

  BackendOptions o;
  o.headless = true;
  o.width = 1080;
  o.height = 1920;
  o.assetsDir = dir_.string();
  ASSERT_TRUE(backend_.Open(o));
  Draw();
  EXPECT_EQ(engine_.screenWidthPixels, 1080);
  EXPECT_EQ(backend_.atlasName(), "atlas3x");
  EXPECT_EQ(backend_.SpriteRasterWidth(SpriteNamed("rt_halves")), 300);
  EXPECT_EQ(backend_.SpriteRasterWidth(SpriteNamed("rt_white")), 100);
}

TEST_F(RenderTest, ObjectsDrawnLargerAreRasterisedSharperAndSmallerOnceTheyHoldStill) {
  SceneObject& o = AddImage("a", "rt_halves", {0, 0}, {200, 100});
  SceneObject& flat = AddImage("flat", "rt_white", {0, 300}, {100, 100});
  Draw();
  EXPECT_EQ(backend_.SpriteRasterWidth(SpriteNamed("rt_halves")), 100);
  o.localScale = {4, 4, 1};  // 800 units = 400 pixels on this target
  flat.localScale = {4, 4, 1};
  Draw();
  const int grown = backend_.SpriteRasterWidth(SpriteNamed("rt_halves"));
  EXPECT_GE(grown, 400);
  EXPECT_LE(grown, 500) << "room to grow, not a picture of any size";
  EXPECT_EQ(backend_.SpriteRasterWidth(SpriteNamed("rt_white")), 100);
  EXPECT_EQ(backend_.stats().spritesRasterised, 3);
  // Every pixel already shows the sharper raster: red left, blue right, up to the edges.
  EXPECT_RGBA_NEAR(At(-350, 0), 255, 0, 0, 255, 2);
  EXPECT_RGBA_NEAR(At(350, 0), 0, 0, 255, 255, 2);
  // Held at its first size again for a while: rasterised at exactly that, once.
  o.localScale = {1, 1, 1};
  for (int i = 0; i < 40; ++i) Draw();
  EXPECT_EQ(backend_.SpriteRasterWidth(SpriteNamed("rt_halves")), 100);
  EXPECT_EQ(backend_.stats().spritesRasterised, 4);
  EXPECT_RGBA_NEAR(At(-95, 0), 255, 0, 0, 255, 2);
  EXPECT_RGBA_NEAR(At(95, 0), 0, 0, 255, 255, 2);
}

TEST_F(RenderTest, APictureNoLongerDrawnGivesItsTextureBackAndComesBackWhenShown) {
  SceneObject& a = AddImage("a", "rt_halves", {0, 0}, {200, 100});
  AddImage("b", "rt_green", {0, 300}, {100, 100});
  Draw();
  EXPECT_EQ(backend_.stats().textureCount, 2);
  a.SetActive(false);
  for (uint64_t i = 0; i < 70; ++i) Draw();
  EXPECT_EQ(backend_.SpriteRasterWidth(SpriteNamed("rt_halves")), 0);
  EXPECT_EQ(backend_.stats().textureCount, 1);
  EXPECT_EQ(backend_.SpriteRasterWidth(SpriteNamed("rt_green")), 100) << "drawn all along";
  a.SetActive(true);
  Draw();
  EXPECT_EQ(backend_.SpriteRasterWidth(SpriteNamed("rt_halves")), 100);
  EXPECT_RGBA_NEAR(At(-50, 0), 255, 0, 0, 255, 2);
  EXPECT_RGBA_NEAR(At(50, 0), 0, 0, 255, 255, 2);
}

TEST_F(RenderTest, TheFrameIsTheSameWhetherArtIsRasterisedOnWorkersOrInOrder) {
  // The game's own art, some of it turned, scaled and stretched.
  const char* sprites[] = {"background_menu", "logo", "button_green", "pill_red", "pill_blue_yellow",
                           "star_full", "patient_card", "icon_audio_on", "body_1", "face_2"};
  int i = 0;
  for (const char* name : sprites) {
    SceneObject& o = AddImage(name, name, {-300.0f + 60.0f * static_cast<float>(i), 500.0f - 100.0f * static_cast<float>(i)},
                              {180.0f + 10.0f * static_cast<float>(i), 120});
    o.localRotation = static_cast<float>(i % 3) * 17.0f;
    o.Get<Image>()->preserveAspect = i % 2 == 0;
    ++i;
  }
  SceneObject& background = *engine_.sceneRoot().child(0);
  background.localPosition = {0, 0, 0};
  background.localRotation = 0;
  background.SetRect(720, 1280);
  std::vector<std::vector<uint8_t>> frames;
  for (int threads : {0, 1, 6}) {
    BackendOptions o;
    o.headless = true;
    o.width = 450;
    o.height = 800;
    o.assetsDir = WM_SOURCE_ASSETS;
    o.rasterThreads = threads;
    ASSERT_TRUE(backend_.Open(o));
    const int before = backend_.stats().spritesRasterised;
    Draw();
    SDL_Surface* s = backend_.targetSurface();
    ASSERT_NE(s, nullptr);
    const auto* p = static_cast<const uint8_t*>(s->pixels);
    frames.emplace_back(p, p + static_cast<size_t>(s->pitch) * s->h);
    EXPECT_EQ(backend_.stats().spritesRasterised - before, 10) << threads << " workers";
  }
  EXPECT_TRUE(frames[0] == frames[1]) << "one worker";
  EXPECT_TRUE(frames[0] == frames[2]) << "six workers";
  size_t opaque = 0;
  for (size_t k = 3; k < frames[0].size(); k += 4) opaque += frames[0][k] != 0;
  EXPECT_GT(opaque, frames[0].size() / 4 * 9 / 10) << "the art was drawn, the background all over";
}

TEST_F(RenderTest, LetterboxKeepsTheDesignAspectInAWideTarget) {
  BackendOptions o;
  o.headless = true;
  o.width = 800;  // wider than 9:16: bars left and right
  o.height = 640;
  o.assetsDir = dir_.string();
  o.clearColor = Color{0, 0, 0, 1};
  ASSERT_TRUE(backend_.Open(o));
  EXPECT_FLOAT_EQ(backend_.designScale(), 0.5f);
  const Vec2 centre = backend_.DesignToPixel({0, 0});
  EXPECT_FLOAT_EQ(centre.x, 400);
  EXPECT_FLOAT_EQ(centre.y, 320);
  AddImage("wide", "rt_white", {0, 0}, {2000, 100}, {1, 0, 0, 1});  // wider than the design
  Draw();
  EXPECT_RGBA_NEAR(Pixel(400, 320), 255, 0, 0, 255, 2);
  EXPECT_RGBA_NEAR(Pixel(50, 320), 0, 0, 0, 255, 0);  // the bar stays a bar
  const Vec2 d = backend_.PixelToDesign(400 + 180, 320 - 320);
  EXPECT_NEAR(d.x, 360, 1e-3);
  EXPECT_NEAR(d.y, 640, 1e-3);
}

// --- input --------------------------------------------------------------

class RenderInputTest : public RenderTest {
 protected:
  void Push(const SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event*>(&e)), 1) << SDL_GetError(); }
  void Key(SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = k;
    Push(e);
  }
  void Finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  }
  struct Seen {
    PointerEvent::Kind kind;
    Vec2 pos;
  };
  std::vector<Seen> Deliver() {
    std::vector<Seen> seen;
    engine_.pointer().onDeliver = [&](const PointerEvent& e) { seen.push_back({e.kind, e.position}); };
    engine_.Step(0.016f);
    engine_.pointer().onDeliver = nullptr;
    return seen;
  }
};

TEST_F(RenderInputTest, MouseArrivesInDesignCoordinates) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = kW / 2;
  e.motion.y = kH / 4;  // halfway up the top half: y = +320
  Push(e);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 0;
  e.button.y = kH;
  Push(e);
  e.type = SDL_MOUSEBUTTONUP;
  Push(e);
  e.button.button = SDL_BUTTON_RIGHT;  // other buttons do not press
  e.type = SDL_MOUSEBUTTONDOWN;
  Push(e);
  ASSERT_TRUE(backend_.PumpEvents(engine_));
  const auto seen = Deliver();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].kind, PointerEvent::Kind::Move);
  EXPECT_NEAR(seen[0].pos.x, 0, 1e-3);
  EXPECT_NEAR(seen[0].pos.y, 320, 1e-3);
  EXPECT_EQ(seen[1].kind, PointerEvent::Kind::Press);
  EXPECT_NEAR(seen[1].pos.x, -360, 1e-3);
  EXPECT_NEAR(seen[1].pos.y, -640, 1e-3);
  EXPECT_EQ(seen[2].kind, PointerEvent::Kind::Release);
}

// A wheel and a touchpad's two fingers scroll what lies under the mouse
// pointer; the scroll goes through the pointer's queue like every other
// pointer event, so a recording holds it.
TEST_F(RenderInputTest, WheelAndTwoFingersScrollWhereThePointerIs) {
  std::vector<PointerEvent> seen;
  auto deliver = [&] {
    seen.clear();
    engine_.pointer().onDeliver = [&](const PointerEvent& e) { seen.push_back(e); };
    engine_.Step(0.016f);
    engine_.pointer().onDeliver = nullptr;
  };
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 1;  // a notch away from the player: what lies above comes into view
  e.wheel.preciseY = 1;
  e.wheel.mouseX = kW / 2;
  e.wheel.mouseY = kH / 4;
  Push(e);
  e.wheel.y = -2;  // a flipped wheel reports the other way round
  e.wheel.preciseY = -2;
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  Push(e);
  e.wheel.y = 0;  // a sideways scroll moves nothing
  e.wheel.preciseY = 0;
  e.wheel.preciseX = 1;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  Push(e);
  ASSERT_TRUE(backend_.PumpEvents(engine_));
  deliver();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].kind, PointerEvent::Kind::Scroll);
  EXPECT_NEAR(seen[0].position.x, 0, 1e-3);
  EXPECT_NEAR(seen[0].position.y, 320, 1e-3);
  EXPECT_NEAR(seen[0].scroll, -120, 1e-3);
  EXPECT_NEAR(seen[1].scroll, -240, 1e-3);

  // Two fingers on a pad that SDL does not take for a screen, moving up a
  // tenth of the pad: the content moves up by a tenth of the screen.
  e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = kW / 4;
  e.motion.y = kH / 2;
  Push(e);
  for (float y : {0.5f, 0.4f}) {
    e = {};
    e.type = SDL_MULTIGESTURE;
    e.mgesture.touchId = 99;
    e.mgesture.numFingers = 2;
    e.mgesture.x = 0.5f;
    e.mgesture.y = y;
    Push(e);
  }
  e.mgesture.numFingers = 3;  // three fingers are not a scroll
  e.mgesture.y = 0.2f;
  Push(e);
  ASSERT_TRUE(backend_.PumpEvents(engine_));
  deliver();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].kind, PointerEvent::Kind::Move);
  EXPECT_EQ(seen[1].kind, PointerEvent::Kind::Scroll);
  EXPECT_NEAR(seen[1].position.x, -180, 1e-3);
  EXPECT_NEAR(seen[1].position.y, 0, 1e-3);
  EXPECT_NEAR(seen[1].scroll, 128, 1e-2);
}

TEST_F(RenderInputTest, TouchEndsWithTheReleaseBeforeTheLeave) {
  Finger(SDL_FINGERDOWN, 0.25f, 0.5f);
  Finger(SDL_FINGERMOTION, 0.75f, 0.5f);
  Finger(SDL_FINGERUP, 0.75f, 0.5f);
  ASSERT_TRUE(backend_.PumpEvents(engine_));
  const auto seen = Deliver();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].kind, PointerEvent::Kind::Move);
  EXPECT_EQ(seen[1].kind, PointerEvent::Kind::Press);
  EXPECT_NEAR(seen[1].pos.x, -180, 1e-3);
  EXPECT_NEAR(seen[1].pos.y, 0, 1e-3);
  EXPECT_EQ(seen[2].kind, PointerEvent::Kind::Move);
  EXPECT_EQ(seen[3].kind, PointerEvent::Kind::TouchEnd);
  EXPECT_NEAR(seen[3].pos.x, 180, 1e-3);
}

TEST_F(RenderInputTest, TouchEndReleasesOnTheCellUnderTheFinger) {
  // A receiver that records the order of its events, as the board's cells do.
  struct Cell : Component, PointerReceiver {
    std::vector<std::string>* log = nullptr;
    void OnPointerEnter() override { log->push_back("enter"); }
    void OnPointerExit() override { log->push_back("exit"); }
    void OnPointerDown() override { log->push_back("down"); }
    void OnPointerUp() override { log->push_back("up"); }
  };
  std::vector<std::string> log;
  SceneObject& cell = engine_.CreateObject("cell");
  cell.SetRect(200, 200);
  cell.Add<Cell>().log = &log;
  Finger(SDL_FINGERDOWN, 0.5f, 0.5f);
  Finger(SDL_FINGERUP, 0.5f, 0.5f);
  ASSERT_TRUE(backend_.PumpEvents(engine_));
  engine_.Step(0.016f);
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "down", "up", "exit"}));
}

TEST_F(RenderInputTest, KeysBecomeActions) {
  std::vector<KeyAction> actions;
  int backs = 0;
  backend_.onKey = [&](KeyAction a) { actions.push_back(a); };
  backend_.onBack = [&] { ++backs; };
  Key(SDLK_LEFT);
  Key(SDLK_LEFT, /*repeat=*/true);  // held arrows keep moving the cursor
  Key(SDLK_SPACE);
  Key(SDLK_SPACE, /*repeat=*/true);  // a held key picks once
  Key(SDLK_RETURN);
  Key(SDLK_UP);
  Key(SDLK_ESCAPE);
  Key(SDLK_AC_BACK);
  Key(SDLK_TAB);
  ASSERT_TRUE(backend_.PumpEvents(engine_));
  EXPECT_EQ(actions, (std::vector<KeyAction>{KeyAction::Left, KeyAction::Left, KeyAction::Select,
                                             KeyAction::Select, KeyAction::Up, KeyAction::Options}));
  EXPECT_EQ(backs, 2);

  backend_.onBack = nullptr;  // without a handler, Escape is the board's Back
  actions.clear();
  Key(SDLK_ESCAPE);
  ASSERT_TRUE(backend_.PumpEvents(engine_));
  EXPECT_EQ(actions, (std::vector<KeyAction>{KeyAction::Back}));
}

TEST_F(RenderInputTest, FocusLossPausesTheGameAndItsAudio) {
  auto* silent = new SilentAudio;
  engine_.SetAudio(std::unique_ptr<AudioService>(silent));
  std::vector<bool> calls;
  backend_.onPause = [&](bool p) { calls.push_back(p); };
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(e);
  ASSERT_TRUE(backend_.PumpEvents(engine_));
  EXPECT_TRUE(backend_.paused());
  EXPECT_TRUE(silent->paused);
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  Push(e);
  ASSERT_TRUE(backend_.PumpEvents(engine_));
  EXPECT_FALSE(backend_.paused());
  EXPECT_FALSE(silent->paused);
  e = {};
  e.type = SDL_APP_WILLENTERBACKGROUND;
  Push(e);
  ASSERT_TRUE(backend_.PumpEvents(engine_));
  EXPECT_TRUE(backend_.paused());
  EXPECT_EQ(calls, (std::vector<bool>{true, false, true}));
}

TEST_F(RenderInputTest, QuitEndsThePump) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
  EXPECT_FALSE(backend_.PumpEvents(engine_));
}

// --- partial redraw -----------------------------------------------------

/// Repainting only what changed must leave the same picture as painting it all.
TEST_F(RenderTest, PartialRedrawLeavesThePictureAFullRedrawWould) {
  SdlBackend partial;
  BackendOptions o;
  o.headless = true;
  o.width = kW;
  o.height = kH;
  o.assetsDir = dir_.string();
  o.partialRedraw = true;
  ASSERT_TRUE(partial.Open(o));
  ASSERT_TRUE(partial.partialRedraw());

  SceneObject& back = AddImage("back", "rt_white", {0, 0}, {720, 1280}, {0.2f, 0.3f, 0.4f, 1});
  SceneObject& a = AddImage("a", "rt_green", {-100, 0}, {160, 160});
  SceneObject& b = AddImage("b", "rt_halves", {-40, 40}, {200, 100}, {1, 1, 1, 0.6f});
  SceneObject& box = engine_.CreateObject("box");
  box.SetRect(300, 300);
  box.localPosition = {150, -300, 0};
  box.Add<RectClip>();
  SceneObject& inner = AddImage("inner", "rt_white", {0, 0}, {120, 120}, {1, 0, 0, 1}, &box);
  SceneObject& veil = AddImage("veil", "rt_flat", {30, -20}, {500, 900}, {1, 1, 1, 0.4f});
  veil.SetActive(false);
  SceneObject& label = engine_.CreateObject("label");
  label.SetRect(400, 80);
  label.localPosition = {0, 400, 0};
  auto& text = label.Add<Text>();
  text.text = "12";
  text.fontSize = 60;
  (void)back;

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Step> steps = {
      {"nothing", [] {}},
      {"move", [&] { a.localPosition.x += 37; }},
      {"tint and fade", [&] { b.Get<Image>()->color = {0.5f, 1, 0.2f, 0.3f}; }},
      {"reorder overlapping siblings", [&] { a.SetSiblingIndex(b.siblingIndex()); }},
      {"turn", [&] { b.localRotation = 33; }},
      {"turn a small picture, held to its step", [&] { a.localRotation = 7; }},
      {"turn it on within the same step", [&] { a.localRotation = 9.5f; }},
      {"and into the next", [&] { a.localRotation = 10.5f; }},
      {"slide out of the clip", [&] { inner.localPosition.x = 140; }},
      {"text", [&] { text.text = "137"; }},
      {"a flat veil over most of it", [&] { veil.SetActive(true); }},
      {"the veil held still", [] {}},
      {"the veil fading", [&] { veil.Get<Image>()->color.a = 0.7f; }},
      {"under the veil", [&] { a.localPosition.y -= 50; }},
      {"hide", [&] { a.SetActive(false); }},
      {"show again elsewhere", [&] {
         a.SetActive(true);
         a.localPosition = {200, 200, 0};
       }},
      {"remove", [&] { engine_.DestroyImmediate(b); }},
  };
  for (const Step& s : steps) {
    s.change();
    backend_.Draw(engine_);
    partial.Draw(engine_);
    SDL_Surface* full = backend_.targetSurface();
    SDL_Surface* part = partial.targetSurface();
    int worst = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW * 4; ++x) {
        const int d = static_cast<const uint8_t*>(full->pixels)[y * full->pitch + x] -
                      static_cast<const uint8_t*>(part->pixels)[y * part->pitch + x];
        worst = std::max(worst, std::abs(d));
      }
    EXPECT_LE(worst, 2) << s.what;
  }
  // Only the changes were repainted, not the whole picture each time.
  EXPECT_GT(partial.stats().damageRects, 0);
  EXPECT_LT(partial.stats().pixelsFilled, backend_.stats().pixelsFilled);
}

/// The change check, the damage and the painting come from one walk of the
/// scene a frame, and a frame that moved on after the check is walked again.
TEST_F(RenderTest, AFrameIsWalkedOnceForTheChangeCheckTheDamageAndThePainting) {
  SdlBackend partial;
  BackendOptions o;
  o.headless = true;
  o.width = kW;
  o.height = kH;
  o.assetsDir = dir_.string();
  o.partialRedraw = true;
  ASSERT_TRUE(partial.Open(o));
  SceneObject& top = AddImage("top", "rt_white", {-200, 400}, {100, 100}, {1, 0, 0, 1});
  SceneObject& bottom = AddImage("bottom", "rt_white", {200, -400}, {100, 100}, {0, 0, 1, 1});
  partial.Draw(engine_);
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    top.localPosition.x += 20;
    bottom.localPosition.x -= 20;
    const long walks = partial.stats().walks;
    ASSERT_TRUE(partial.NeedsRedraw(engine_));
    partial.Draw(engine_);
    EXPECT_EQ(partial.stats().walks, walks + 1);
    EXPECT_EQ(partial.stats().damageRects, 2);  // two places repainted, from the one walk
  }
  // The check, then a step that moves the picture on: the Draw walks afresh
  // and shows where the step left it, as a whole repaint of that scene does.
  auto& mover = top.Add<Mover>();
  mover.step = 40;
  EXPECT_FALSE(partial.NeedsRedraw(engine_));
  const long walks = partial.stats().walks;
  engine_.Step(0.016f);
  partial.Draw(engine_);
  EXPECT_EQ(partial.stats().walks, walks + 1);
  backend_.Draw(engine_);
  EXPECT_LE(WorstDifference(partial.targetSurface(), backend_.targetSurface()), 2);
  EXPECT_RGBA_NEAR(At(top.localPosition.x + 40, 400), 255, 0, 0, 255, 2);  // where it went
  EXPECT_EQ(At(top.localPosition.x - 70, 400).a, 0);                         // where it was
}

}  // namespace
}  // namespace wm
