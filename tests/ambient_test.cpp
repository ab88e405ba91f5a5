// Decorative effects: sweat drops, bees and falling pills.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "characters/bee_controller.h"
#include "characters/falling_pills.h"
#include "characters/sweating_controller.h"
#include "platform/engine.h"
#include "platform/prefab.h"
#include "platform/ui.h"

namespace wm {
namespace {

constexpr float kDt = 0.25f;

/// How many raw draws lie between two generator states.
int DrawsBetween(Random::State from, Random::State to) {
  Random r;
  r.setState(from);
  for (int n = 0; n < 100000; ++n) {
    if (r.state() == to) return n;
    r.Next();
  }
  return -1;
}

class AmbientTest : public ::testing::Test {
 protected:
  AmbientTest() {
    e.RegisterScene("T", [](Engine&, SceneObject&) {});
    e.LoadScene("T");
    e.random().Seed(77);
  }
  SceneObject& Make(const char* name) { return e.CreateObject(name, &e.sceneRoot()); }

  Engine e;
  const Prefab dot{"Dot", [](SceneObject& root) { root.Add<Image>(); }};
};

// --- sweat -------------------------------------------------------------

class SweatTest : public AmbientTest {
 protected:
  SweatTest() : sweat(Make("Sweat").Add<SweatingController>()) {
    sweat.sweatDropPrefab = &dot;
    sweat.spawnLocation = {-10, 20, 20, 30};
    sweat.numberOfSweatDrops = 4;
    sweat.sweatSpeed = 8;
  }
  static bool InSpawnArea(const SweatingController& s, Vec3 p) {
    const LocalRect& r = s.spawnLocation;
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height && p.z == 0;
  }
  SweatingController& sweat;
};

TEST_F(SweatTest, DropsAppearInTheAreaAndRunDown) {
  e.Step(kDt);  // first frame: made, placed, and moved once
  ASSERT_EQ(sweat.sweatDrops.size(), 4u);
  EXPECT_EQ(sweat.despawnY, 20 - 0.4f);
  EXPECT_EQ(sweat.movement, (Vec3{0, -2, 0}));
  std::vector<Vec3> before;
  for (SceneObject* d : sweat.sweatDrops) {
    EXPECT_EQ(d->parent(), &sweat.object());
    before.push_back(d->localPosition);
  }
  e.Step(kDt);
  for (size_t i = 0; i < before.size(); ++i) {
    const Vec3 now = sweat.sweatDrops[i]->localPosition;
    if (before[i].y - 2 >= sweat.despawnY)
      EXPECT_EQ(now, (before[i] + Vec3{0, -2, 0}));
    else
      EXPECT_TRUE(InSpawnArea(sweat, now));
  }
}

struct DespawnCase {
  const char* name;
  float belowDespawn;  // how far under despawnY the drop ends the frame
  bool restarts;
};

class SweatDespawn : public SweatTest, public ::testing::WithParamInterface<DespawnCase> {};

TEST_P(SweatDespawn, OnlyADropBelowTheLineStartsAgain) {
  sweat.numberOfSweatDrops = 1;
  sweat.sweatSpeed = 0;
  e.Step(kDt);
  SceneObject* drop = sweat.sweatDrops[0];
  const Vec3 placed{-30, sweat.despawnY - GetParam().belowDespawn, 0};  // outside the area on purpose
  drop->localPosition = placed;
  e.Step(kDt);
  if (GetParam().restarts)
    EXPECT_TRUE(InSpawnArea(sweat, drop->localPosition));
  else
    EXPECT_EQ(drop->localPosition, placed);
}

INSTANTIATE_TEST_SUITE_P(SweatTest, SweatDespawn,
                         ::testing::Values(DespawnCase{"AtTheLine", 0, false}, DespawnCase{"JustBelow", 0.01f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- bees --------------------------------------------------------------

class BeeTest : public AmbientTest {
 protected:
  BeeTest() : bees(Make("Bees").Add<BeeController>()) {
    bees.beePrefab = &dot;
    bees.numberOfBees = 1;
  }
  /// Stops the flights, puts the bee somewhere and lets activation start a fresh flight from there.
  void RestartFrom(Vec3 at) {
    bees.object().SetActive(false);
    bees.bees[0]->localPosition = at;
    bees.object().SetActive(true);
  }
  BeeController& bees;
};

TEST_F(BeeTest, BeesAreMadeInsideTheirArea) {
  bees.numberOfBees = 3;
  bees.beeLocation = {100, -50, 40, 20};
  bees.beeSpeed = 0;  // nobody moves, so the start points stay visible
  e.Step(kDt);
  ASSERT_EQ(bees.bees.size(), 3u);
  for (SceneObject* bee : bees.bees) {
    const Vec3 p = bee->localPosition;
    EXPECT_TRUE(p.x >= 100 && p.x <= 140 && p.y >= -50 && p.y <= -30) << p.x << "," << p.y;
  }
}

// The first flight ends in its first step, and the next flight's first step
// moves the bee on in the same frame.
TEST_F(BeeTest, ABeeWithinOneStepArrivesAndSetsOffAgainAtOnce) {
  bees.beeLocation = {0, 0, 400, 0};
  bees.beeSpeed = 40;  // 10 units per frame
  e.Step(kDt);
  Random replay;
  replay.setState(e.random().state());
  const Vec3 first{replay.Range(0.0f, 400.0f), replay.Range(0.0f, 0.0f), 0};
  const Vec3 second{replay.Range(0.0f, 400.0f), replay.Range(0.0f, 0.0f), 0};

  RestartFrom(first + Vec3{6, 0, 0});
  EXPECT_EQ(bees.bees[0]->localPosition, MoveTowards(first, second, 10));
  EXPECT_EQ(bees.bees[0]->localScale.x, second.x < first.x ? -1.0f : 1.0f);
}

struct MirrorCase {
  const char* name;
  float beeX;  // the destination's x is always 50
  float scaleX;
};

class BeeMirror : public BeeTest, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(BeeMirror, MirroredOnlyWhileFlyingLeft) {
  bees.beeLocation = {50, 0, 0, 100};
  bees.beeSpeed = 1;
  e.Step(kDt);
  bees.bees[0]->localScale = {-GetParam().scaleX, 1, 1};
  RestartFrom({GetParam().beeX, -500, 0});  // far away: the flight takes many frames
  EXPECT_EQ(bees.bees[0]->localScale, (Vec3{GetParam().scaleX, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(BeeTest, BeeMirror,
                         ::testing::Values(MirrorCase{"Left", 60, -1}, MirrorCase{"StraightUp", 50, 1},
                                           MirrorCase{"Right", 40, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BeeTest, DeactivationLeavesTheBeesWhereTheyAre) {
  bees.beeLocation = {-100, -100, 200, 200};
  bees.beeSpeed = 20;
  e.Step(kDt);
  bees.object().SetActive(false);
  const Vec3 stopped = bees.bees[0]->localPosition;
  for (int i = 0; i < 5; ++i) e.Step(kDt);
  EXPECT_EQ(bees.bees[0]->localPosition, stopped);
}

// Every destination lies within one step: the bee must not chain flights
// without end inside a single frame.
TEST_F(BeeTest, AnAreaSmallerThanOneStepDoesNotHang) {
  bees.beeLocation = {5, 5, 0, 0};
  bees.beeSpeed = 100;
  for (int i = 0; i < 3; ++i) e.Step(kDt);
  EXPECT_EQ(bees.bees[0]->localPosition, (Vec3{5, 5, 0}));
}

// --- falling pills -----------------------------------------------------

class PillsTest : public AmbientTest {
 protected:
  PillsTest() {
    SceneObject& o = Make("Pills");
    o.SetRect(400, 600);
    pills = &o.Add<FallingPills>();
    pills->pillPrefab = &pill;
    pills->fallingSprites = {SpriteNamed("pill_red"), SpriteNamed("pill_blue")};
  }
  static float Size(const SceneObject* p) { return p->child(0)->size.x; }
  std::vector<SceneObject*> SiblingOrder() const {
    std::vector<SceneObject*> out;
    for (size_t i = 0; i < pills->object().childCount(); ++i) out.push_back(pills->object().child(i));
    return out;
  }

  const Prefab pill{"Pill", [](SceneObject& root) {
                      root.SetRect(10, 10);
                      SceneObject& picture = root.engine().CreateObject("Picture", &root);
                      picture.SetRect(100, 100);
                      picture.Add<Image>();
                    }};
  FallingPills* pills = nullptr;
};

TEST_F(PillsTest, PillsAreMadeSizedPicturedAndOnScreen) {
  pills->minSize = 40;
  pills->maxSize = 90;
  e.Step(kDt);
  EXPECT_EQ(pills->width, 400);
  EXPECT_EQ(pills->height, 600);
  ASSERT_EQ(pills->falling.size(), 12u);
  for (SceneObject* p : pills->falling) {
    EXPECT_GE(Size(p), 40);
    EXPECT_LE(Size(p), 90);
    EXPECT_EQ(p->child(0)->size.y, Size(p));
    EXPECT_EQ(p->size, (Vec2{0, 0}));
    const Sprite* s = p->child(0)->Get<Image>()->sprite;
    EXPECT_TRUE(s == pills->fallingSprites[0] || s == pills->fallingSprites[1]);
    EXPECT_LE(std::abs(p->localPosition.x), 200);
    EXPECT_LE(std::abs(p->localPosition.y), 300);
  }
}

// A pill drawn later in the sibling order covers the ones before it, so
// bigger pills must come later.
TEST_F(PillsTest, NewPillsAreOrderedSoBiggerOnesCoverSmallerOnes) {
  pills->minSize = 10;
  pills->maxSize = 90;
  e.Step(kDt);
  const std::vector<SceneObject*> order = SiblingOrder();
  for (size_t i = 1; i < order.size(); ++i) EXPECT_LE(Size(order[i - 1]), Size(order[i])) << "position " << i;
}

struct PlacementCase {
  const char* name;
  float maxSize;
  int pills;
  int placementTries;  // summed over all pills
};

class PillPlacement : public PillsTest, public ::testing::WithParamInterface<PlacementCase> {};

// Each pill draws: its size, two coordinates per placement try, its
// picture, then its fall and spin speeds.
TEST_P(PillPlacement, TriesUntilFarEnoughFromTheOthers) {
  const PlacementCase& c = GetParam();
  pills->numPills = c.pills;
  pills->minSize = 0;
  pills->maxSize = c.maxSize;
  pills->object().SetRect(1, 1);  // so small that no two pills can keep apart
  const Random::State before = e.random().state();
  e.Step(kDt);
  EXPECT_EQ(DrawsBetween(before, e.random().state()), c.pills * 4 + 2 * c.placementTries);
}

INSTANTIATE_TEST_SUITE_P(
    PillsTest, PillPlacement,
    ::testing::Values(PlacementCase{"AloneTakesOneTry", 50, 1, 1}, PlacementCase{"ZeroSizeTakesAHundred", 0, 1, 100},
                      PlacementCase{"NegativeSizeTakesNone", -10, 1, 0},
                      PlacementCase{"CrowdedStopsAtAHundredEach", 50, 12, 1 + 11 * 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PillsTest, WithoutATryThePillKeepsItsTemplatePosition) {
  pills->numPills = 1;
  pills->minSize = pills->maxSize = -10;
  e.Step(kDt);
  EXPECT_EQ(pills->falling[0]->localPosition, (Vec3{0, 0, 0}));
}

struct RenewCase {
  const char* name;
  float renewedSize;
  bool renewedStartsFirst;       // moved to the front of the sibling order before it falls
  std::vector<int> expected;     // sibling order afterwards, as indices into `falling`
};

class PutBehindBigger : public PillsTest, public ::testing::WithParamInterface<RenewCase> {};

// Four standing pills of sizes 10, 40, 50, 40 and a fifth that falls out and
// comes back with a new size.
TEST_P(PutBehindBigger, RenewedPillStandsNextToTheSmallestBiggerOne) {
  const RenewCase& c = GetParam();
  pills->numPills = 5;
  pills->minSize = pills->maxSize = c.renewedSize;
  e.Step(kDt);  // all sizes equal: the sibling order is the creation order
  ASSERT_EQ(SiblingOrder(), pills->falling);
  const float sizes[] = {10, 40, 50, 40};
  for (int i = 0; i < 4; ++i) pills->falling[i]->child(0)->SetRect(sizes[i], sizes[i]);
  SceneObject* renewed = pills->falling[4];
  if (c.renewedStartsFirst) renewed->SetSiblingIndex(0);
  renewed->localPosition.y = -0.6f * pills->height - 1;

  e.Step(kDt);
  std::vector<SceneObject*> expected;
  for (int i : c.expected) expected.push_back(pills->falling[i]);
  EXPECT_EQ(SiblingOrder(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    PillsTest, PutBehindBigger,
    ::testing::Values(RenewCase{"BehindTheFirstOf40", 30, false, {0, 4, 1, 2, 3}},
                      RenewCase{"OverTheFirstOf40WhenBefore", 30, true, {0, 1, 4, 2, 3}},
                      RenewCase{"EqualSizeIsNotBigger", 40, false, {0, 1, 4, 2, 3}},
                      RenewCase{"BiggestBecomesLast", 60, true, {0, 1, 2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FallCase {
  const char* name;
  float y;  // where the pill stands, height 600
  bool renewed;
};

class PillRenewal : public PillsTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(PillRenewal, RenewedOnceItReachesATenthOfTheHeightBelowTheBottom) {
  pills->numPills = 1;
  pills->minSize = pills->maxSize = 50;
  e.Step(kDt);  // speeds are 0: the pill stays where it is put
  SceneObject* p = pills->falling[0];
  p->localPosition = {12, GetParam().y, 0};
  e.Step(kDt);
  if (GetParam().renewed)
    EXPECT_EQ(p->localPosition.y, 300 + 50);  // maxSize above the top edge
  else
    EXPECT_EQ(p->localPosition, (Vec3{12, GetParam().y, 0}));
}

INSTANTIATE_TEST_SUITE_P(PillsTest, PillRenewal,
                         ::testing::Values(FallCase{"AtTheLine", -360, true}, FallCase{"JustAbove", -359.9f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PillsTest, PillsFallStraightDownWhileSpinning) {
  pills->numPills = 1;
  pills->minSpeed = pills->maxSpeed = 40;
  pills->minRotate = pills->maxRotate = 90;
  e.Step(kDt);
  SceneObject* p = pills->falling[0];
  const Vec3 before = p->worldPosition();
  const float spun = p->localRotation;
  e.Step(kDt);
  EXPECT_EQ(p->worldPosition().x, before.x);
  EXPECT_FLOAT_EQ(p->worldPosition().y, before.y - 10);
  EXPECT_FLOAT_EQ(p->localRotation, spun + 22.5f);
}

// A rectangle of height 0 with pills of size 0 makes every renewed pill
// fall out at once; frames must still end.
TEST_F(PillsTest, ADegenerateRectangleDoesNotHang) {
  pills->object().SetRect(100, 0);
  pills->numPills = 2;
  for (int i = 0; i < 3; ++i) e.Step(kDt);
  EXPECT_EQ(pills->falling.size(), 2u);
}

TEST_F(PillsTest, AnEmptyPictureListKeepsTheTemplatePicture) {
  pills->numPills = 1;
  pills->fallingSprites.clear();
  e.Step(kDt);
  EXPECT_EQ(pills->falling[0]->child(0)->Get<Image>()->sprite, nullptr);
}

}  // namespace
}  // namespace wm
