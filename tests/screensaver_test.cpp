// The screensaver: kept off while a level is played, let on at once while
// the game is paused, minimised or out of focus, and in the menus and
// dialogs after a while without input. Through a real window on SDL's
// dummy video driver, whose screensaver switch SDL keeps as on a desktop.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/lib/play_input.h"
#include "app/lib/screensaver.h"
#include "app/lib/session.h"
#include "platform/sdl/sdl_backend.h"

namespace wm {
namespace {

TEST(ScreensaverPolicy, DecidesByPauseLevelAndIdleTime) {
  ScreensaverPolicy policy;
  policy.menuIdleSeconds = 120;
  const struct {
    const char* when;
    bool paused, levelInPlay;
    double idle;
    bool allowed;
  } cases[] = {
      {"a level in play, however long untouched", false, true, 3600, false},
      {"a level paused", true, false, 0, true},
      {"minimised in the middle of a level", true, true, 0, true},
      {"the menus, just used", false, false, 5, false},
      {"the menus, just short of the wait", false, false, 119.9, false},
      {"the menus, left alone", false, false, 120, true},
  };
  for (const auto& c : cases) EXPECT_EQ(policy.Allowed(c.paused, c.levelInPlay, c.idle), c.allowed) << c.when;
}

class ScreensaverWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Options o;
    o.headless = true;  // the session's own fixed step; the window below is real
    o.hospital = 0;
    o.patient = 0;
    session_ = std::make_unique<Session>(o, WM_SOURCE_ASSETS);
    input_ = std::make_unique<PlayInput>(*session_);
    BackendOptions b;
    b.width = 180;
    b.height = 320;
    b.assetsDir = WM_SOURCE_ASSETS;
    ASSERT_TRUE(backend_.Open(b));
    ASSERT_NE(backend_.window(), nullptr);
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      backend_.PumpEvents(session_->engine());
      policy_.Apply(backend_, *input_);
      session_->Frame(kFixedStep);
    }
  }
  std::unique_ptr<Session> session_;
  std::unique_ptr<PlayInput> input_;
  SdlBackend backend_;
  ScreensaverPolicy policy_;
};

TEST_F(ScreensaverWindow, OffInPlayOnWhenPausedAndInTheDialogsAfterTheWait) {
  policy_.menuIdleSeconds = 3600;
  Run(120);  // the treatment plan: a dialog, just opened
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  policy_.menuIdleSeconds = 0;  // as if left alone for the whole wait
  Run(1);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "a dialog left alone";
  input_->Action(KeyAction::Select);  // Play
  Run(120);
  input_->Action(KeyAction::Select);  // closes the first-time guide's card
  Run(30);
  ASSERT_TRUE(input_->BoardHasKeys());
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  input_->Action(KeyAction::Options);  // the pause
  Run(60);
  ASSERT_TRUE(input_->LevelPaused());
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  input_->Action(KeyAction::Options);
  Run(60);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  // Focus lost (another window, minimised): the game pauses itself.
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  ev.window.windowID = SDL_GetWindowID(backend_.window());
  SDL_PushEvent(&ev);
  Run(1);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  ev.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&ev);
  Run(1);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
}

}  // namespace
}  // namespace wm
