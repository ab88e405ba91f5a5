// The width a picture is rasterised at, from the widths it is drawn at draw
// after draw: exact where it holds still, a rung of headroom where it grows,
// and never made again and again while its size wobbles.
#include "platform/sdl/raster_size.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wm {
namespace {

/// Plays draws through a sizing; a raster asked for is made at once. Each
/// draw lists the widths the picture is drawn at in it (several objects may
/// show one picture). Returns the widths rasterised, in order.
std::vector<int> Rasters(const std::vector<std::vector<float>>& draws, float floorWidth) {
  RasterSizing s;
  std::vector<int> made;
  uint64_t serial = 0;
  for (const auto& widths : draws) {
    ++serial;
    for (float w : widths)
      if (const int want = s.Want(w, serial, floorWidth); want > 0) {
        made.push_back(want);
        s.Made(want);
      }
  }
  return made;
}

std::vector<std::vector<float>> Repeat(std::vector<float> widths, int times) {
  return std::vector<std::vector<float>>(static_cast<size_t>(times), widths);
}

std::vector<std::vector<float>> Then(std::vector<std::vector<float>> a, const std::vector<std::vector<float>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(RasterSize, WidthsFollowTheDrawsOnScreen) {
  // A tween from 10 to 100 pixels, one step a draw.
  std::vector<std::vector<float>> grow;
  for (float w = 10; w <= 100; w += 10) grow.push_back({w});
  // A pulse between 95 and 105 pixels, over and over.
  std::vector<std::vector<float>> pulse;
  for (int i = 0; i < 200; ++i) pulse.push_back({i % 2 ? 95.0f : 105.0f});

  struct Case {
    const char* what;
    std::vector<std::vector<float>> draws;
    float floorWidth;
    std::vector<int> rasters;
  };
  const std::vector<Case> cases = {
      {"drawn at one width: exactly that, once", Repeat({240.4f}, 100), 0, {240}},
      {"the first raster is never below the floor", Repeat({50}, 5), 64, {64}},
      {"drawn smaller than the floor for long: made exact once it holds still", Repeat({50}, 40), 64, {64, 50}},
      {"half a pixel is no change", Then(Repeat({100}, 5), Repeat({100.4f}, 40)), 0, {100}},
      {"drawn wider: made again at once, with headroom", Then(Repeat({100}, 3), Repeat({110}, 3)), 0, {100, 132}},
      {"growing: a rung at a time, then exact when it rests",
       Then(grow, Repeat({100}, 40)), 0, {10, 24, 36, 48, 60, 84, 108, 100}},
      {"growing from a floor: fewer rungs", Then(grow, Repeat({100}, 40)), 64, {64, 84, 108, 100}},
      {"a pulse is rasterised once it has room, not every beat", pulse, 0, {105}},
      {"two objects of one picture: the wider decides", Repeat({40, 80}, 50), 0, {40, 96, 80}},
      {"wider than the widest raster: held at the limit", Repeat({9000}, 40), 0, {kMaxRasterWidth}},
      {"nothing, or less than a pixel, still gets a pixel", Repeat({0.2f}, 3), 0, {1}},
  };
  for (const Case& c : cases) EXPECT_EQ(Rasters(c.draws, c.floorWidth), c.rasters) << c.what;
}

TEST(RasterSize, ARasterStillOnItsWayIsNotAskedForAgain) {
  // Whoever makes the raster asks again only once it is made (Made); until
  // then Want keeps saying what it needs, and the caller holds the request.
  RasterSizing s;
  EXPECT_EQ(s.Want(80, 1, 0), 80);
  EXPECT_EQ(s.Want(80, 2, 0), 80) << "none made yet";
  s.Made(80);
  EXPECT_EQ(s.Want(80, 3, 0), 0);
  EXPECT_EQ(FirstRasterWidth(33.5f, 20), 34);
  EXPECT_EQ(FirstRasterWidth(10, 20.2f), 20);
}

}  // namespace
}  // namespace wm
