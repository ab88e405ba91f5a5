// The play screen's feedback as a player meets it in the real scene: the
// hint after idle is seen (glow, growth and an arrow the way to swap).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/lib/options.h"
#include "app/lib/session.h"
#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "rules/hinting.h"
#include "rules/play_controller.h"

namespace wm {
namespace {

class PlayFeedback : public ::testing::Test {
 protected:
  explicit PlayFeedback(int patient = 0) : session_(LevelOptions(patient), WM_SOURCE_ASSETS) {}

  static Options LevelOptions(int patient) {
    Options o;
    o.headless = true;
    o.seed = 7;
    o.hospital = 0;
    o.patient = patient;
    return o;
  }
  Engine& engine() { return session_.engine(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) session_.Frame(kFixedStep);
  }
  /// Through the treatment plan into play.
  void IntoPlay() {
    Step(40);
    engine().Find<PlayController>()->Play();
    Step(30);
  }
  SceneObject* Object(const std::string& name) {
    for (Image* i : engine().FindAll<Image>())
      if (i->object().name() == name) return &i->object();
    for (Animator* a : engine().FindAll<Animator>())
      if (a->object().name() == name) return &a->object();
    return nullptr;
  }

  Session session_;
};

TEST_F(PlayFeedback, TheHintGlowsGrowsAndShowsWhichWayToSwap) {
  IntoPlay();
  Hinting* hinting = engine().Find<Hinting>();
  ASSERT_NE(hinting, nullptr);
  ASSERT_NE(hinting->arrow, nullptr) << "the play screen should give the hint an arrow";
  EXPECT_FALSE(hinting->arrow->activeInHierarchy()) << "no arrow before the hint";
  int frames = 0;
  while (!hinting->hasHints && frames < 60 * 5) {
    Step();
    ++frames;
  }
  ASSERT_TRUE(hinting->hasHints) << "no hint after five idle seconds";

  std::vector<TileController*> hinted;
  for (TileController* t : engine().FindAll<TileController>())
    if (t->GetAnimator()->GetBool("Throbbing")) hinted.push_back(t);
  ASSERT_GE(hinted.size(), 3u);

  // Over the next second each hinted tile glows and grows by a fifth.
  float glow = 0, grow = 1;
  for (int f = 0; f < 60; ++f) {
    Step();
    for (TileController* t : hinted) {
      SceneObject* visual = t->object().FindChild("Visual");
      Image* g = visual ? visual->FindChild("Glow")->Get<Image>() : nullptr;
      ASSERT_NE(g, nullptr);
      glow = std::max(glow, g->color.a);
      grow = std::max(grow, visual->localScale.x);
    }
  }
  EXPECT_GE(glow, 0.9f) << "the hinted tiles should glow";
  EXPECT_GE(grow, 1.18f) << "the hinted tiles should grow clearly, not by a few pixels";

  // The arrow lies between two neighbouring cells whose tiles are hinted or
  // swap into a hinted run, and points from one to the other.
  ASSERT_TRUE(hinting->arrow->activeInHierarchy());
  const Vec3 at = hinting->arrow->worldPosition();
  const float turn = hinting->arrow->localRotation * 3.14159265f / 180.0f;
  const Vec3 from{at.x - 50 * std::cos(turn), at.y - 50 * std::sin(turn), 0};
  const Vec3 to{at.x + 50 * std::cos(turn), at.y + 50 * std::sin(turn), 0};
  TileCellController* fromCell = nullptr;
  TileCellController* toCell = nullptr;
  for (TileCellController* c : engine().FindAll<TileCellController>()) {
    if (c->object().ContainsWorldPoint(from)) fromCell = c;
    if (c->object().ContainsWorldPoint(to)) toCell = c;
  }
  ASSERT_TRUE(fromCell && toCell) << "the arrow should span two cells";
  TileController* moving = fromCell->GetTile();
  EXPECT_NE(std::find(hinted.begin(), hinted.end(), moving), hinted.end()) << "the arrow starts at a hinted tile";
  // Swapped the way the arrow points, the hinted tiles make a run.
  const std::vector<TileController*> run = fromCell->MatchesIfMoved(toCell);
  EXPECT_EQ(std::set<TileController*>(run.begin(), run.end()), std::set<TileController*>(hinted.begin(), hinted.end()));

  // A move hides arrow and glow.
  hinting->MoveMade();
  Step(5);
  EXPECT_FALSE(hinting->arrow->activeInHierarchy());
  for (TileController* t : hinted) EXPECT_EQ(t->object().FindChild("Visual/Glow")->Get<Image>()->color.a, 0.0f);
}

}  // namespace
}  // namespace wm
