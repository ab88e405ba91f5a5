// The atlas choice by screen width, answered only while a loader is active.
#include <gtest/gtest.h>

#include <string>

#include "menus/atlas_loader.h"
#include "menus/menu_widgets.h"
#include "platform/atlas_service.h"
#include "platform/engine.h"

namespace wm {
namespace {

// The rows pair the last width of one atlas with the first width of the next (480 and 481, 960 and
// 961, 1440 and 1441), so each upper limit is inclusive. Above 1440 the choice stays at atlas4x,
// as 4000 shows.
TEST(AtlasChoice, PicksTheAtlasByScreenWidth) {
  struct Case {
    int width;
    const char* atlas;
  };
  const Case cases[] = {{1, "atlas1x"},    {480, "atlas1x"},  {481, "atlas2x"},  {960, "atlas2x"},
                        {961, "atlas3x"},  {1440, "atlas3x"}, {1441, "atlas4x"}, {4000, "atlas4x"}};
  Engine engine;
  engine.CreateObject("Atlas").Add<AtlasLoader>();
  for (const Case& c : cases) {
    // The loader is already active when the width changes, so the atlas has to be chosen per
    // request; a choice cached on activation would fail from the third row on.
    engine.screenWidthPixels = c.width;
    const SpriteAtlas* atlas = AtlasService::Instance().Request("menu");
    ASSERT_NE(atlas, nullptr) << c.width;
    EXPECT_EQ(atlas->name, c.atlas) << "width " << c.width;
  }
}

TEST(AtlasChoice, EveryTagGetsTheSameAtlas) {
  Engine engine;
  // 1080 lies between 961 and 1440, which selects atlas 3, and 3 x 2/3 gives the scale of 2.0
  // expected below.
  engine.screenWidthPixels = 1080;
  engine.CreateObject("Atlas").Add<AtlasLoader>();
  const SpriteAtlas* a = AtlasService::Instance().Request("tiles");
  const SpriteAtlas* b = AtlasService::Instance().Request("characters");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_FLOAT_EQ(a->scale, 2.0f) << "atlas N is rasterised at N x 2/3";
}

TEST(AtlasChoice, OnlyAnActiveLoaderAnswers) {
  Engine engine;
  SceneObject& o = engine.CreateObject("Atlas");
  o.Add<AtlasLoader>();
  ASSERT_NE(AtlasService::Instance().Request("any"), nullptr);
  o.SetActive(false);
  EXPECT_EQ(AtlasService::Instance().Request("any"), nullptr);
  o.SetActive(true);
  EXPECT_NE(AtlasService::Instance().Request("any"), nullptr);
  engine.DestroyImmediate(o);
  // Destroying the object must end its subscription too. The service is reached through Instance()
  // and not through the engine, so a leftover subscriber could still be asked after its loader is
  // gone.
  EXPECT_FALSE(AtlasService::Instance().hasSubscribers());
}

TEST(AtlasChoice, TheRunHasOneLoaderThatOutlivesSceneLoads) {
  Engine engine;
  engine.RegisterScene("A", [](Engine& e, SceneObject&) { EnsureAtlasLoader(e); });
  engine.LoadScene("A");
  AtlasLoader* first = engine.Find<AtlasLoader>();
  ASSERT_NE(first, nullptr);
  // The scene builder calls EnsureAtlasLoader again on this second load. It has to find the
  // existing loader: a count of one rules out a duplicate, and the same pointer rules out a
  // replacement.
  engine.LoadScene("A");
  EXPECT_EQ(engine.FindAll<AtlasLoader>().size(), 1u);
  EXPECT_EQ(engine.Find<AtlasLoader>(), first);
}

}  // namespace
}  // namespace wm
