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
#include "content/content.h"
#include "content/content_model.h"
#include "platform/sprite.h"
#include "platform/translation.h"
#include "rules/hinting.h"
#include "rules/play_controller.h"
#include "rules/sickness_progress.h"
#include "state/game_state.h"

namespace wm {
namespace {

class PlayFeedback : public ::testing::Test {
 protected:
  explicit PlayFeedback(int patient = 0, bool autoplay = false)
      : session_(LevelOptions(patient, autoplay), WM_SOURCE_ASSETS) {}

  static Options LevelOptions(int patient, bool autoplay) {
    Options o;
    o.headless = true;
    o.seed = 7;
    o.hospital = 0;
    o.patient = patient;
    o.autoplay = autoplay;
    o.levels = 1;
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

/// The first patient of the first hospital with three sicknesses or more.
int PatientWithSeveralSicknesses() {
  const auto content = LoadContent(std::string(WM_SOURCE_ASSETS) + "/content");
  const Hospital& h = *content->hospitalList.front();
  for (size_t i = 0; i < h.patients.size(); ++i)
    if (h.patients[i]->sicknesses.size() >= 3) return static_cast<int>(i);
  return 0;
}

class SicknessBeat : public PlayFeedback {
 protected:
  SicknessBeat() : PlayFeedback(PatientWithSeveralSicknesses(), /*autoplay=*/true) {}
  /// Steps until `done` holds, at most `frames` frames.
  template <class F>
  bool Until(F done, int frames = 60 * 120) {
    for (int i = 0; i < frames && !done(); ++i) Step();
    return done();
  }
  std::string Name(size_t k) {
    return TrC("sickness name", engine().Find<GameState>()->CurrentPatient()->sicknesses[k]->sicknessName);
  }
  std::vector<std::string> Strip(const SicknessProgress& p) {
    std::vector<std::string> out;
    for (Image* s : p.segments)
      if (s->object().activeSelf()) out.push_back(s->sprite ? s->sprite->name : "none");
    return out;
  }
};

TEST_F(SicknessBeat, PlayShowsTheSicknessTreatedAndACureGetsItsBeat) {
  Step();
  SicknessProgress* progress = engine().Find<SicknessProgress>();
  ASSERT_NE(progress, nullptr) << "the play screen should show the sickness treated";
  const size_t n = engine().Find<GameState>()->CurrentPatient()->sicknesses.size();
  ASSERT_GE(n, 3u);
  const std::string ofN = " of " + std::to_string(n) + ")";
  EXPECT_EQ(progress->label->text, Name(0) + " (1" + ofN);
  std::vector<std::string> strip(n, "progress_todo");
  strip[0] = "progress_now";
  EXPECT_EQ(Strip(*progress), strip) << "one segment per sickness";

  // The first sickness cured: its name and "cured!" come up over the board.
  Animator* banner = progress->banner;
  ASSERT_NE(banner, nullptr);
  ASSERT_TRUE(Until([&] { return banner->IsInState("Cured"); })) << "no beat for the first cure";
  EXPECT_EQ(engine().Find<GameState>()->currentSickness, 0);
  EXPECT_EQ(progress->bannerTitle->text, Name(0));
  EXPECT_EQ(progress->bannerLine->text, "cured!");
  strip[0] = "progress_done";
  EXPECT_EQ(Strip(*progress), strip);
  Step(10);
  EXPECT_GT(banner->object().Get<FadeGroup>()->alpha, 0.9f) << "the banner should be seen";

  // Then the next one is announced, and the header moves on with it.
  ASSERT_TRUE(Until([&] { return engine().Find<GameState>()->currentSickness == 1; }, 120));
  Step();
  EXPECT_TRUE(banner->IsInState("Next"));
  EXPECT_EQ(progress->bannerTitle->text, Name(0) + " cured!");
  EXPECT_EQ(progress->bannerLine->text, "Next: " + Name(1));
  EXPECT_EQ(progress->label->text, Name(1) + " (2" + ofN);
  strip[1] = "progress_now";
  EXPECT_EQ(Strip(*progress), strip);

  // And it goes, leaving the board to the player.
  ASSERT_TRUE(Until([&] { return banner->IsInState("Hidden"); }, 150));
  Step(2);
  EXPECT_EQ(banner->object().Get<FadeGroup>()->alpha, 0.0f);
}

}  // namespace
}  // namespace wm
