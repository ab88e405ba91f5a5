// The idle life of a figure: blinking, glancing, head tilts, smiles, legs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/character_controller.h"
#include "characters/eyes_controller.h"
#include "characters/head_controller.h"
#include "characters/legs_controller.h"
#include "characters/mouth_controller.h"
#include "characters/pupil_controller.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "scenes/figure.h"

namespace wm {
namespace {

constexpr float kDt = 0.25f;  // exact in binary, so summed times compare exactly

// Each test gets a fresh engine with one figure in an otherwise empty scene. No patient is
// applied, so the constructor sets the eye and mouth sprites by hand.
class IdleTest : public ::testing::Test {
 protected:
  IdleTest() {
    e.RegisterScene("T", [](Engine&, SceneObject&) {});
    e.LoadScene("T");
    figure = &BuildFigure(e.sceneRoot(), "Figure", 1.0f);
    eyes = figure->eyes;
    eyes->eyesOpen = SpriteNamed("eyes_open_1");
    eyes->eyesClosed = SpriteNamed("eyes_closed_1");
    eyes->pupils = SpriteNamed("pupils_1");
    mouth = figure->mouth;
    mouth->happyMouth = SpriteNamed("mouth_happy");
    mouth->neutralMouth = SpriteNamed("mouth_neutral");
    mouth->sadMouth = SpriteNamed("mouth_sad");
    pupils = eyes->pupilsObject;
    // The head has no pointer of its own on the figure; it is reached as the parent of the face
    // layer.
    head = figure->face->object().parent();
  }

  const Sprite* EyeSprite() const { return eyes->object().Get<Image>()->sprite; }
  const Image& PupilImage() const { return *pupils->Get<Image>(); }
  const Sprite* MouthSprite() const { return mouth->object().Get<Image>()->sprite; }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) e.Step(kDt);
  }

  // The pointers below lead into this engine's scene, so they must not be used beyond its life.
  Engine e;
  CharacterController* figure = nullptr;
  EyesController* eyes = nullptr;
  MouthController* mouth = nullptr;
  SceneObject* pupils = nullptr;
  SceneObject* head = nullptr;
};

TEST_F(IdleTest, EyesOpenAtTheFirstTickAndAlternateEveryFrameWithZeroTimes) {
  eyes->blinkTime = eyes->minSecondsOpen = eyes->maxSecondsOpen = 0;
  std::vector<const Sprite*> seen;
  for (int i = 0; i < 4; ++i) {
    e.Step(kDt);
    seen.push_back(EyeSprite());
  }
  EXPECT_EQ(seen, (std::vector<const Sprite*>{eyes->eyesOpen, eyes->eyesClosed, eyes->eyesOpen, eyes->eyesClosed}));
}

// Equal ends give exactly that delay: open 1 s, closed 0.5 s, summed from
// the frame of scheduling.
TEST_F(IdleTest, EyesStayOpenAndClosedForTheirTimes) {
  // At 0.25 s a frame, 1 s open is 4 frames and 0.5 s closed is 2: open in frames 1 to 4, closed
  // in 5 and 6, open again from 7.
  eyes->minSecondsOpen = eyes->maxSecondsOpen = 1.0f;
  eyes->blinkTime = 0.5f;
  std::vector<bool> open;
  for (int i = 0; i < 8; ++i) {
    e.Step(kDt);
    open.push_back(EyeSprite() == eyes->eyesOpen);
  }
  EXPECT_EQ(open, (std::vector<bool>{true, true, true, true, false, false, true, true}));
}

TEST_F(IdleTest, PupilsShowOnlyWhileTheEyesAreOpen) {
  eyes->blinkTime = eyes->minSecondsOpen = eyes->maxSecondsOpen = 0;
  e.Step(kDt);
  EXPECT_TRUE(PupilImage().enabled());
  EXPECT_EQ(PupilImage().sprite, eyes->pupils);
  e.Step(kDt);
  EXPECT_FALSE(PupilImage().enabled());
  EXPECT_EQ(PupilImage().sprite, nullptr);
}

TEST_F(IdleTest, WithoutAPupilsSpriteThePupilsStayHidden) {
  eyes->pupils = nullptr;
  eyes->blinkTime = eyes->minSecondsOpen = eyes->maxSecondsOpen = 0;
  for (int i = 0; i < 4; ++i) {
    e.Step(kDt);
    EXPECT_FALSE(PupilImage().enabled()) << "frame " << i;
  }
}

// Sprites are read when the eyes change, not every frame. Frame 1 opens them with the old sprite,
// which stays through frame 4. The blink time is set to 0 before the closing in frame 5, so frame
// 6 opens them with the new sprite.
TEST_F(IdleTest, NewEyeSpritesShowFromTheNextStep) {
  eyes->minSecondsOpen = eyes->maxSecondsOpen = 1.0f;
  e.Step(kDt);
  const Sprite* other = SpriteNamed("eyes_open_2");
  eyes->eyesOpen = other;
  Run(3);
  EXPECT_NE(EyeSprite(), other);  // still the sprite of the last step
  eyes->blinkTime = 0;
  Run(2);  // closes, then opens again
  EXPECT_EQ(EyeSprite(), other);
}

TEST_F(IdleTest, TimeStandsStillWhileTheFigureIsInactive) {
  eyes->minSecondsOpen = eyes->maxSecondsOpen = 1.0f;
  e.Step(kDt);  // open; closing due after 1 s of active time
  Run(2);
  // Half a second of the open time has passed here. The 10 inactive frames add nothing, so the
  // next active frame brings the sum to 0.75 s and the one after it to the full 1 s.
  figure->object().SetActive(false);
  Run(10);
  figure->object().SetActive(true);
  e.Step(kDt);
  EXPECT_EQ(EyeSprite(), eyes->eyesOpen);
  e.Step(kDt);
  EXPECT_EQ(EyeSprite(), eyes->eyesClosed);
}

// Zero delays: every step runs at the next tick, so glances and returns to
// the centre alternate frame by frame.
TEST_F(IdleTest, PupilsGlanceToASideAndComeBack) {
  auto* glance = pupils->Get<PupilController>();
  glance->minLookSeconds = glance->maxLookSeconds = 0;
  // The glance goes to -2 or 2 and the return to 0 whatever this start was; an offset added to it
  // would show up as 5 or 9.
  pupils->localPosition = {7, 7, 0};  // where the scene put them
  for (int i = 0; i < 6; ++i) {
    e.Step(kDt);
    const Vec3 p = pupils->localPosition;
    if (i % 2 == 0)
      EXPECT_TRUE(p == (Vec3{-2, 0, 0}) || p == (Vec3{2, 0, 0})) << "frame " << i << " x " << p.x;
    else
      EXPECT_EQ(p, (Vec3{0, 0, 0})) << "frame " << i;
  }
}

// The side is one integer draw and the delay one float draw, in that order.
TEST_F(IdleTest, PupilsDrawTheSideBeforeTheDelay) {
  auto* glance = pupils->Get<PupilController>();
  glance->minLookSeconds = 0;
  glance->maxLookSeconds = 4;
  eyes->SetEnabled(false);  // keep the eyes from drawing too
  head->Get<HeadController>()->SetEnabled(false);
  e.random().Seed(1234);
  // A second generator with the same state foretells the draws without using up any of the
  // engine's own. This holds only while nothing else draws first, hence the eyes and the head are
  // switched off above.
  Random replay;
  replay.setState(e.random().state());
  const bool right = replay.Range(0, 2) == 0;
  // The float arguments pick the float draw; whole numbers, as one line up, would pick the integer
  // draw and give another sequence.
  const float delay = replay.Range(0.0f, 4.0f);

  float elapsed = 0;
  // The bound of 10 s lies well above the longest delay of 4 s, so a glance that does not come
  // fails the checks below instead of looping for ever.
  while (pupils->localPosition == (Vec3{0, 0, 0}) && elapsed < 10) {
    e.Step(kDt);
    elapsed += kDt;
  }
  EXPECT_EQ(pupils->localPosition, (Vec3{right ? 2.0f : -2.0f, 0, 0}));
  // The first tick comes in the frame of scheduling, so the glance lands in
  // the first frame whose summed time reaches the delay.
  EXPECT_GE(elapsed, delay);
  // Together the two bounds pin the frame: a delay of 1.1 s must land at 1.25 s, since 1.25
  // reaches it and 1.0 does not.
  EXPECT_LT(elapsed - kDt, delay);
}

TEST_F(IdleTest, HeadTiltsToASideThenReturnsBeforeTheNextTilt) {
  auto* tilt = head->Get<HeadController>();
  tilt->minIdleTime = tilt->maxIdleTime = 0;
  tilt->minTiltTime = tilt->maxTiltTime = 0;
  auto* animator = head->Get<Animator>();
  std::vector<std::string> states;
  for (int i = 0; i < 12; ++i) {
    e.Step(kDt);
    states.push_back(animator->CurrentStateName());
  }
  int lefts = 0, rights = 0;
  // Frames go in pairs, the tilt in the even one and the return from the same side in the odd one.
  // Either side may come each time, so only the sum is fixed: 12 frames make 6 tilts.
  for (size_t i = 0; i < states.size(); i += 2) {
    ASSERT_TRUE(states[i] == "Left" || states[i] == "Right") << "frame " << i << ": " << states[i];
    EXPECT_EQ(states[i + 1], "BackFrom" + states[i]) << "frame " << i + 1;
    (states[i] == "Left" ? lefts : rights)++;
  }
  EXPECT_EQ(lefts + rights, 6);
}

TEST_F(IdleTest, NoTiltBeforeTheIdleTimeHasPassed) {
  auto* tilt = head->Get<HeadController>();
  tilt->minIdleTime = tilt->maxIdleTime = 1.0f;
  auto* animator = head->Get<Animator>();
  Run(3);
  // The triggers are checked besides the state, because a trigger already set but not yet acted on
  // would still show Neutral. Three frames make 0.75 s; the fourth reaches the full second.
  for (const char* t : {"TiltLeft", "TiltRight", "TiltNeutral"}) EXPECT_FALSE(animator->IsTriggerSet(t)) << t;
  EXPECT_EQ(animator->CurrentStateName(), "Neutral");
  e.Step(kDt);
  EXPECT_NE(animator->CurrentStateName(), "Neutral");
}

TEST_F(IdleTest, SmileRestartsAndEndsOnTheSadMouth) {
  mouth->smileTime = 1.0f;
  // Starting from the neutral mouth shows that a smile ends on the sad one and does not return to
  // the mouth before it.
  mouth->SetNeutralMouth();
  mouth->Smile();
  EXPECT_EQ(MouthSprite(), mouth->happyMouth);
  Run(2);
  // Half a second is left here, and the restart sets it back to 1 s instead of adding to it. Three
  // frames later 0.25 s remains and the fourth ends the smile.
  mouth->Smile();  // a fresh full second
  EXPECT_EQ(mouth->smileTimeLeft, 1.0f);
  mouth->SetNeutralMouth();  // changes the sprite, not the smile
  EXPECT_EQ(MouthSprite(), mouth->neutralMouth);
  EXPECT_TRUE(mouth->smiling);
  Run(3);
  EXPECT_TRUE(mouth->smiling);
  e.Step(kDt);
  EXPECT_FALSE(mouth->smiling);
  EXPECT_EQ(mouth->smileTimeLeft, 0.0f);
  EXPECT_EQ(MouthSprite(), mouth->sadMouth);
}

// A smile time of zero or less does not suppress the smile: the happy mouth shows at once and
// lasts until the next step.
class ShortSmile : public IdleTest, public ::testing::WithParamInterface<float> {};

TEST_P(ShortSmile, EndsAtTheNextFrameOnTheSadMouth) {
  mouth->smileTime = GetParam();
  figure->Smile(nullptr);
  EXPECT_EQ(MouthSprite(), mouth->happyMouth);
  e.Step(kDt);
  EXPECT_FALSE(mouth->smiling);
  EXPECT_EQ(MouthSprite(), mouth->sadMouth);
}

INSTANTIATE_TEST_SUITE_P(IdleTest, ShortSmile, ::testing::Values(0.0f, -1.0f));

TEST_F(IdleTest, LegsSwitchTheWalkingFlag) {
  auto* legs = figure->legs->object().Get<Animator>();
  // The flag changes at once, but the animator moves to the matching state only in the next step,
  // so each switch is checked in two stages.
  figure->IsWalking(true);
  EXPECT_TRUE(legs->GetBool("walking"));
  e.Step(kDt);
  EXPECT_EQ(legs->CurrentStateName(), "Walking");
  figure->IsWalking(false);
  EXPECT_FALSE(legs->GetBool("walking"));
  e.Step(kDt);
  EXPECT_EQ(legs->CurrentStateName(), "Idle");
}

}  // namespace
}  // namespace wm
