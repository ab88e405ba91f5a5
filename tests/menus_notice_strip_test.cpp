// The notice strip: what it shows, for how long, in which order, and that it
// stays above everything without taking the pointer; and that both scenes
// carry one.
#include <gtest/gtest.h>

#include <string>

#include "app/lib/options.h"
#include "app/lib/session.h"
#include "menus/notice_strip.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "scenes/notice_strip_part.h"

namespace wm {
namespace {

// One frame at 60 frames per second; the strip's times are counted in these.
constexpr float kDt = 1.0f / 60.0f;

TEST(NoticeStripWrap, BreaksAtSpacesWithinTheWidth) {
  struct Case {
    const char* text;
    int width;
    const char* lines;
  };
  // The width is inclusive: "exactly ten" has 11 characters and stays on one line at 11, but
  // breaks at 10. A word longer than the width is not cut and gets a line of its own. Runs of
  // spaces become one, and those at the ends disappear.
  const Case cases[] = {
      {"", 10, ""},
      {"short", 10, "short"},
      {"exactly ten", 11, "exactly ten"},
      {"exactly ten", 10, "exactly\nten"},
      {"a b c d e f", 3, "a b\nc d\ne f"},
      {"averyveryverylongword fits alone", 8, "averyveryverylongword\nfits\nalone"},
      {"  spaces   collapse  ", 20, "spaces collapse"},
      {"été à l'hôpital", 9, "été à\nl'hôpital"},  // characters, not bytes
  };
  for (const Case& c : cases) EXPECT_EQ(NoticeStrip::Wrap(c.text, c.width), c.lines) << c.text;
}

class Strip : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = &engine.CreateObject("Canvas");
    canvas->SetRect(720, 1280);
    strip = &BuildNoticeStrip(*canvas);
    // Made after the strip, as a dialog or an ad instantiated in play is.
    engine.CreateObject("Dialog", canvas).SetRect(720, 1280);
  }
  float Alpha() { return strip->fade->alpha; }
  const std::string& Shown() { return strip->label->text; }
  void Run(float seconds) {
    // The half rounds to the nearest whole number of frames, so an inexact division does not cost
    // one: Run(10) makes 600 steps.
    for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) engine.Step(kDt);
  }

  Engine engine;
  SceneObject* canvas = nullptr;
  NoticeStrip* strip = nullptr;
};

// Follows two notices through their whole time: fade in, stay for ReadSeconds of their text, fade
// out, then give way to the next. The checks lie shortly before and after each change, so they
// hold without counting exact frames.
TEST_F(Strip, ShowsEachNoticeInTurnLongEnoughToReadThenHides) {
  engine.Step(kDt);
  EXPECT_EQ(Alpha(), 0);
  EXPECT_EQ(Shown(), "");

  const std::string first = "Progress not saved yet: another program is using the save file. Your stars are kept.";
  engine.notices().Post(first);
  engine.notices().Post("Second");
  engine.Step(kDt);
  EXPECT_EQ(Shown(), NoticeStrip::Wrap(first, strip->charsPerLine));
  EXPECT_NE(Shown().find('\n'), std::string::npos);
  Run(strip->fadeSeconds);
  EXPECT_FLOAT_EQ(Alpha(), 1);
  // Still there just before its time is up, and the second waits.
  Run(strip->ReadSeconds(first) - 0.1f);
  EXPECT_FLOAT_EQ(Alpha(), 1);
  EXPECT_EQ(engine.notices().current(), first);
  // The remaining 0.1 s of reading time and the fade out end within this run, with 0.1 s to spare,
  // so the queue has moved on to the second notice.
  Run(strip->fadeSeconds + 0.2f);
  EXPECT_EQ(engine.notices().current(), "Second");
  // The strip takes up the new text in a frame after the queue has moved on, so it gets two more.
  Run(kDt * 2);
  EXPECT_EQ(Shown(), "Second");
  Run(strip->fadeSeconds * 2 + strip->ReadSeconds("Second") + 0.1f);
  EXPECT_TRUE(engine.notices().empty());
  EXPECT_EQ(Alpha(), 0);
  EXPECT_EQ(Shown(), "");
}

TEST_F(Strip, StaysAboveWhatCameLaterAndLetsThePointerThrough) {
  engine.notices().Post("Hello");
  engine.Step(kDt);
  EXPECT_EQ(canvas->child(canvas->childCount() - 1), &strip->object());
  engine.CreateObject("Interstitial", canvas);
  // Being raised once when the notice appeared is not enough. The object created above is now the
  // last child, and the strip has to move behind it again in the next frame to be drawn on top.
  engine.Step(kDt);
  EXPECT_EQ(canvas->child(canvas->childCount() - 1), &strip->object());
  // Both images must decline pointer hits, or the strip would swallow presses meant for the
  // buttons it covers.
  for (const Image* image : {strip->object().child(0)->Get<Image>(), strip->object().child(1)->Get<Image>()}) {
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->raycastTarget);
  }
}

TEST_F(Strip, ThePanelGrowsWithTheLines) {
  engine.notices().Post("One line");
  engine.Step(kDt);
  const float one = strip->panel->size.y;
  // Ten seconds outlast the first notice, so the next one is shown at once and not queued behind
  // it.
  Run(10);
  engine.notices().Post("Three lines of text that go on and on, well past what one line holds in the strip");
  engine.Step(kDt);
  // Three lines against one make a difference of two line heights; the panel's fixed margins
  // cancel out.
  EXPECT_NEAR(strip->panel->size.y - one, 2 * strip->lineHeight, 0.01f);
}

TEST(NoticeStripScenes, BothScenesShowWhatIsPosted) {
  for (bool play : {false, true}) {
    SCOPED_TRACE(play ? "PlayScene" : "MainScene");
    Options o;
    o.headless = true;
    // Choosing a hospital makes the session start in the play scene; without it the session starts
    // in the menus.
    if (play) o.hospital = 0;
    Session s(o, WM_SOURCE_ASSETS);
    s.Frame(kDt);
    s.engine().notices().Post("A link no browser opened");
    s.Frame(kDt);
    NoticeStrip* strip = s.engine().Find<NoticeStrip>();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->label->text, "A link no browser opened");
    SceneObject* parent = strip->object().parent();
    EXPECT_EQ(parent->child(parent->childCount() - 1), &strip->object());
  }
}

}  // namespace
}  // namespace wm
