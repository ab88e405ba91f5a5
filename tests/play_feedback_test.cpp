// The play screen's feedback as a player meets it in the real scene: the
// hint after idle is seen (glow, growth and an arrow the way to swap).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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
#include "characters/character_controller.h"
#include "characters/mouth_controller.h"
#include "characters/recovering_figure.h"
#include "platform/audio_service.h"
#include "platform/sdl/sdl_backend.h"
#include "rules/sickness_progress.h"
#include "state/game_state.h"
#include "state/guide_progress.h"

namespace wm {
namespace {

// Drives a real headless Session frame by frame and checks what the scene then shows, through
// objects found by type or name in its engine. IntoPlay() passes the treatment plan by hand, which
// a fixture without autoplay needs; SicknessBeat and WonCelebration turn autoplay on and let the
// built-in player move the level along. Nothing changes between two calls of Step(), so a test can
// read several objects and compare them as one moment.
class PlayFeedback : public ::testing::Test {
 protected:
  explicit PlayFeedback(int patient = 0, bool autoplay = false)
      : session_(LevelOptions(patient, autoplay), WM_SOURCE_ASSETS) {
    // A player past the first-time guide: no card over the board, no hand.
    for (GuideTopic t : kGuideTopics) MarkGuideSeen(engine().prefs(), t);
  }

  // Static, because the constructor calls it in its initializer list, before session_ exists. The
  // fixed seed lets a run be repeated with the same options.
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
  // Time passes only here, by fixed steps rather than by the clock. The tests count 60 frames as
  // one second.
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

  // GoogleTest builds a new fixture for each test, so every test starts with its own session and
  // no progress from another.
  Session session_;
};

TEST_F(PlayFeedback, TheHintGlowsGrowsAndShowsWhichWayToSwap) {
  IntoPlay();
  Hinting* hinting = engine().Find<Hinting>();
  ASSERT_NE(hinting, nullptr);
  ASSERT_NE(hinting->arrow, nullptr) << "the play screen should give the hint an arrow";
  EXPECT_FALSE(hinting->arrow->activeInHierarchy()) << "no arrow before the hint";
  int frames = 0;
  // Waits for the hint itself, at most 300 frames, so the checks below start on the frame it
  // appears and not at a guessed time.
  while (!hinting->hasHints && frames < 60 * 5) {
    Step();
    ++frames;
  }
  ASSERT_TRUE(hinting->hasHints) << "no hint after five idle seconds";

  std::vector<TileController*> hinted;
  // The animator's Throbbing flag tells which tiles the hint chose. A run takes at least three,
  // hence the check that follows.
  for (TileController* t : engine().FindAll<TileController>())
    if (t->GetAnimator()->GetBool("Throbbing")) hinted.push_back(t);
  ASSERT_GE(hinted.size(), 3u);

  // Over the next second each hinted tile glows and grows by a fifth.
  float glow = 0, grow = 1;
  // glow and grow keep the peak over all hinted tiles and all 60 frames. A pulse may be low on a
  // given frame, so one reading would depend on when it was taken; one tile reaching the limit
  // once is enough.
  for (int f = 0; f < 60; ++f) {
    Step();
    for (TileController* t : hinted) {
      SceneObject* visual = t->object().FindChild("Visual");
      // A tile without a Visual leaves g null, and the assertion then ends the test before
      // visual->localScale is read.
      Image* g = visual ? visual->FindChild("Glow")->Get<Image>() : nullptr;
      ASSERT_NE(g, nullptr);
      glow = std::max(glow, g->color.a);
      grow = std::max(grow, visual->localScale.x);
    }
  }
  EXPECT_GE(glow, 0.9f) << "the hinted tiles should glow";
  // Growth by a fifth peaks at a scale of 1.2; 1.18 leaves a little room for a peak that falls
  // between two frames.
  EXPECT_GE(grow, 1.18f) << "the hinted tiles should grow clearly, not by a few pixels";

  // The arrow lies between two neighbouring cells whose tiles are hinted or
  // swap into a hinted run, and points from one to the other.
  ASSERT_TRUE(hinting->arrow->activeInHierarchy());
  const Vec3 at = hinting->arrow->worldPosition();
  // Degrees to radians. At 0 degrees the two points lie at x - 50 and x + 50; at 90 degrees they
  // lie at y - 50 and y + 50. The local rotation stands in for the world direction, which holds
  // while no parent of the arrow is turned.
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
  // hinted holds no null, so a starting cell without a tile fails this check as well.
  EXPECT_NE(std::find(hinted.begin(), hinted.end(), moving), hinted.end()) << "the arrow starts at a hinted tile";
  // Swapped the way the arrow points, the hinted tiles make a run.
  const std::vector<TileController*> run = fromCell->MatchesIfMoved(toCell);
  // Compared as sets, since the two lists come from different searches and their order means
  // nothing.
  EXPECT_EQ(std::set<TileController*>(run.begin(), run.end()), std::set<TileController*>(hinted.begin(), hinted.end()));

  // A move hides arrow and glow.
  hinting->MoveMade();
  Step(5);
  EXPECT_FALSE(hinting->arrow->activeInHierarchy());
  for (TileController* t : hinted) EXPECT_EQ(t->object().FindChild("Visual/Glow")->Get<Image>()->color.a, 0.0f);
}

/// The first patient of the first hospital with three sicknesses or more.
int PatientWithSeveralSicknesses() {
  // Loads the content on its own: the result is an argument for the base class constructor, so
  // there is no session to ask yet. The reference h points into content and must not outlive it.
  const auto content = LoadContent(std::string(WM_SOURCE_ASSETS) + "/content");
  const Hospital& h = *content->hospitalList.front();
  for (size_t i = 0; i < h.patients.size(); ++i)
    if (h.patients[i]->sicknesses.size() >= 3) return static_cast<int>(i);
  // With no such patient the first one is used, and the test's check for at least three sicknesses
  // then fails with a clear cause.
  return 0;
}

class SicknessBeat : public PlayFeedback {
 protected:
  SicknessBeat() : PlayFeedback(PatientWithSeveralSicknesses(), /*autoplay=*/true) {}
  /// Steps until `done` holds, at most `frames` frames.
  template <class F>
  bool Until(F done, int frames = 60 * 120) {
    // The condition is tested before each step, so one that already holds costs no frame. It is
    // evaluated once more for the result and should therefore have no side effects. The default
    // limit of 7200 frames is two minutes of play.
    for (int i = 0; i < frames && !done(); ++i) Step();
    return done();
  }
  std::string Name(size_t k) {
    return SicknessProgress::OneLineName(engine().Find<GameState>()->CurrentPatient()->sicknesses[k]->sicknessName);
  }
  // Inactive segments are left out, so the length of the result is the number of segments switched
  // on. A segment without a sprite gives "none", which matches no expected name.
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
  // With three sicknesses this is " of 3)", and the first label reads as the name followed by " (1
  // of 3)".
  const std::string ofN = " of " + std::to_string(n) + ")";
  EXPECT_EQ(progress->label->text, Name(0) + " (1" + ofN);
  std::vector<std::string> strip(n, "progress_todo");
  strip[0] = "progress_now";
  EXPECT_EQ(Strip(*progress), strip) << "one segment per sickness";

  // The first sickness cured: its name and "cured!" come up over the board.
  Animator* banner = progress->banner;
  ASSERT_NE(banner, nullptr);
  ASSERT_TRUE(Until([&] { return banner->IsInState("Cured"); })) << "no beat for the first cure";
  // The index must still be 0 during the cure: the banner speaks of the sickness just treated, and
  // the game moves on only afterwards.
  EXPECT_EQ(engine().Find<GameState>()->currentSickness, 0);
  EXPECT_EQ(progress->bannerTitle->text, Name(0));
  EXPECT_EQ(progress->bannerLine->text, "cured!");
  strip[0] = "progress_done";
  EXPECT_EQ(Strip(*progress), strip);
  Step(10);
  EXPECT_GT(banner->object().Get<FadeGroup>()->alpha, 0.9f) << "the banner should be seen";

  // Then the next one is announced, and the header moves on with it.
  ASSERT_TRUE(Until([&] { return engine().Find<GameState>()->currentSickness == 1; }, 120));
  // One more frame lets the banner and the header follow the new index before they are read.
  Step();
  EXPECT_TRUE(banner->IsInState("Next"));
  EXPECT_EQ(progress->bannerTitle->text, Name(0) + " cured!");
  EXPECT_EQ(progress->bannerLine->text, "Next: " + Name(1));
  EXPECT_EQ(progress->label->text, Name(1) + " (2" + ofN);
  strip[1] = "progress_now";
  EXPECT_EQ(Strip(*progress), strip);

  // And it goes, leaving the board to the player.
  ASSERT_TRUE(Until([&] { return banner->IsInState("Hidden"); }, 150));
  // The alpha is compared with exactly 0, so the fade needs to have ended and not just begun.
  Step(2);
  EXPECT_EQ(banner->object().Get<FadeGroup>()->alpha, 0.0f);
}

// A bomb reads at a glance: its mark changes a good part of the tile's cell
// on screen, not a corner of it.
TEST_F(PlayFeedback, ABombMarksAGoodPartOfItsTile) {
  IntoPlay();
  Step(60);
  TileCellController* cell = nullptr;
  // Takes the last cell whose tile is neither frozen nor a bomb already, so that SetBomb() below
  // really changes how it looks.
  for (TileCellController* c : engine().FindAll<TileCellController>())
    if (c->GetTile() && !c->GetTile()->IsFrozen() && !c->GetTile()->IsBomb()) cell = c;
  ASSERT_NE(cell, nullptr);
  TileController* tile = cell->GetTile();

  // A second backend, opened by the test, draws the session's engine into a surface whose pixels
  // can be read.
  SdlBackend backend;
  BackendOptions bo;
  bo.headless = true;
  bo.width = 720;
  bo.height = 1280;
  bo.assetsDir = WM_SOURCE_ASSETS;
  ASSERT_TRUE(backend.Open(bo));
  auto shot = [&] {
    backend.Draw(engine());
    SDL_Surface* s = backend.targetSurface();
    std::vector<uint32_t> px;
    const auto b = cell->object().LocalBounds();
    // The corners go from the cell's own space to world space and then to pixels. The loops below
    // need lo to be the smaller corner, so the top edge goes into lo: pixel rows count downwards.
    const Vec2 lo = backend.DesignToPixel({cell->object().LocalToWorld({b.left, b.top, 0}).x,
                                           cell->object().LocalToWorld({b.left, b.top, 0}).y});
    const Vec2 hi = backend.DesignToPixel({cell->object().LocalToWorld({b.right, b.bottom, 0}).x,
                                           cell->object().LocalToWorld({b.right, b.bottom, 0}).y});
    for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
      for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) {
        uint32_t v;
        // Rows are pitch bytes apart, which may be more than four bytes times the width. The copy
        // assumes four bytes per pixel.
        std::memcpy(&v, static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
        px.push_back(v);
      }
    return px;
  };
  const std::vector<uint32_t> plain = shot();
  tile->SetBomb(true);
  Step();
  const std::vector<uint32_t> bomb = shot();
  ASSERT_EQ(plain.size(), bomb.size());
  // Guards the percentage below: an empty rectangle would divide by zero, and a tiny one would
  // prove little.
  ASSERT_GT(plain.size(), 5000u);
  size_t changed = 0;
  for (size_t i = 0; i < plain.size(); ++i) changed += plain[i] != bomb[i] ? 1 : 0;
  // Whole-number division rounds down, which is harmless here: of 10000 pixels, 1999 changed give
  // 19 and fail, 2000 give 20 and pass.
  EXPECT_GE(changed * 100 / plain.size(), 20u) << "the bomb mark changes only " << changed << " of " << plain.size()
                                              << " pixels of its cell";
  backend.Close();
}

class WonCelebration : public PlayFeedback {
 protected:
  WonCelebration() : PlayFeedback(0, /*autoplay=*/true) {}
  // SilentAudio keeps a count for each clip. With another audio service the result is -1, which no
  // expected count of "spare" sounds equals.
  int Heard(const std::string& clip) {
    auto* audio = dynamic_cast<SilentAudio*>(&engine().audio());
    return audio ? audio->effects[clip] : -1;
  }
  Animator* Screen() { return engine().Find<PlayController>()->object().Get<Animator>(); }
};

TEST_F(WonCelebration, ThePatientRecoversTheStarsComeOneByOneAndTheMovesLeftGetAFlourish) {
  int frames = 0;
  while (!Screen()->IsInState("Won") && frames++ < 60 * 120) Step();
  ASSERT_TRUE(Screen()->IsInState("Won")) << "the level was not won";
  GameState* state = engine().Find<GameState>();
  // Score, moves and stars are noted at the moment of winning, so the end of the test can show
  // that the celebration changed none of them.
  const int score = state->score, moves = state->moves;
  const int stored = state->currentHospital->GetPatientStars(state->CurrentPatient());
  // The sound counts run on through the whole session, so only the difference from this value
  // belongs to the celebration.
  const int starsBefore = Heard("star") + Heard("star_2") + Heard("star_3");

  Step();  // the state's first step shows the dialog
  RecoveringFigure* recovery = engine().Find<RecoveringFigure>();
  ASSERT_NE(recovery, nullptr) << "no patient behind the card";
  CharacterController* figure = recovery->figure;
  // Collects the fade groups again on each call, so the same lambda can be used before and after
  // the recovery.
  auto overlaysShowing = [&] {
    std::vector<FadeGroup*> groups;
    figure->object().GetAllInChildren<FadeGroup>(groups);
    int showing = 0;
    for (const FadeGroup* g : groups) showing += g->alpha > 0 ? 1 : 0;
    return showing;
  };
  EXPECT_GT(overlaysShowing(), 0) << "the patient should come in still ill";

  // Which star is shown (scaled in) at each frame, and in what order they came.
  Image* stars[3] = {};
  for (Image* i : engine().FindAll<Image>())
    for (int k = 0; k < 3; ++k)
      if (i->object().name() == "Star" + std::to_string(k + 1)) stars[k] = i;
  ASSERT_TRUE(stars[0] && stars[1] && stars[2]);
  // Holds the first frame at which each star was at full size, or -1 while it has not come. Frames
  // 20, 45 and 70 would pass; two stars on the same frame would not.
  int cameAt[3] = {-1, -1, -1};
  for (int f = 0; f < 60 * 3; ++f) {
    Step();
    for (int k = 0; k < 3; ++k)
      if (cameAt[k] < 0 && stars[k]->object().localScale.x >= 0.99f) cameAt[k] = f;
  }
  EXPECT_TRUE(cameAt[0] >= 0 && cameAt[0] < cameAt[1] && cameAt[1] < cameAt[2])
      << "the stars should come in one by one, left to right: " << cameAt[0] << " " << cameAt[1] << " " << cameAt[2];
  int earned = 0;
  for (Image* star : stars) earned += star->object().activeSelf() ? 1 : 0;
  EXPECT_EQ(earned, stored) << "the stars shown are the stars stored";
  EXPECT_EQ(Heard("star") + Heard("star_2") + Heard("star_3") - starsBefore, earned) << "one sound per star earned";

  // The patient, well again and happy, stands over the card's top edge.
  EXPECT_TRUE(recovery->recovered());
  EXPECT_EQ(overlaysShowing(), 0) << "no sickness left on the recovered patient";
  EXPECT_EQ(figure->mouth->object().Get<Image>()->sprite, figure->mouth->happyMouth);
  // So does the patient in the header, behind the dim.
  CharacterController* header = engine().Find<SicknessProgress>()->figure;
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->mouth->object().Get<Image>()->sprite, header->mouth->happyMouth);
  const SceneObject* card = nullptr;
  // The name "Panel" alone may not be unique, so the parent must be the won dialog.
  for (Image* i : engine().FindAll<Image>())
    if (i->object().name() == "Panel" && i->object().parent()->name() == "WonDialog") card = &i->object();
  ASSERT_NE(card, nullptr);
  // The edge is turned into world space to be comparable with the face's world position, where a
  // larger y is higher.
  const float cardTop = card->LocalToWorld({0, card->LocalBounds().top, 0}).y;
  EXPECT_GT(figure->face->object().worldPosition().y, cardTop) << "the face should show above the card";

  // The final score as decided, and a flourish for the moves left, worth nothing.
  Text* finalScore = nullptr;
  Text* movesLeft = nullptr;
  for (Text* t : engine().FindAll<Text>()) {
    if (t->object().name() == "FinalScore") finalScore = t;
    if (t->object().name() == "MovesLeft") movesLeft = t;
  }
  ASSERT_TRUE(finalScore && movesLeft);
  EXPECT_EQ(finalScore->text, Fill(Tr("Score: {0}"), score));
  int sparks = 0;
  // rfind with position 0 matches only at the start of the name. A spark counts once it is scaled
  // above half its size.
  for (Image* i : engine().FindAll<Image>())
    if (i->object().name().rfind("Spare", 0) == 0 && i->object().localScale.x > 0.5f) ++sparks;
  // One spark and one sound for each move left, up to six: four moves give 4, nine give 6.
  EXPECT_EQ(sparks, std::min(moves, 6));
  EXPECT_EQ(Heard("spare"), std::min(moves, 6));
  if (moves > 0) {
    EXPECT_NE(movesLeft->text.find(std::to_string(moves)), std::string::npos);
  }
  EXPECT_EQ(state->score, score) << "the flourish gives no points";
  EXPECT_EQ(state->currentHospital->GetPatientStars(state->CurrentPatient()), stored);
}

}  // namespace
}  // namespace wm
