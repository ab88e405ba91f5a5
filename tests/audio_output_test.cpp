// The sound setting on what the player hears: the real sound service on
// SDL's disk driver, which writes the mixed output to a file, under the
// whole game. With sound off every sample is silence — music, effects,
// button clicks, in the menus and in a level, from the first frame, and at
// once after the toggle in the level's options; with sound on there is sound.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/lib/auto_player.h"
#include "app/lib/level_player.h"
#include "app/lib/session.h"
#include "menus/audio_button.h"
#include "state/guide_progress.h"
#include "platform/audio_service.h"
#include "platform/preferences.h"
#include "platform/sdl/sdl_audio.h"
#include "scenes/scenes.h"
#include "tests/support/disk_audio.h"
#include "tests/support/temp_files.h"

namespace wm::test {
namespace {

const std::string kSounds = std::string(WM_SOURCE_ASSETS) + "/sounds";

/// A game with its store on disk (holding the sound setting) and the real
/// sound service on the disk driver, opened as the window opens it: after the
/// first frame, in place of the silent one.
class HeardGame {
 public:
  /// `soundOn`: nothing stored (a fresh install) or "GAME_AUDIO" = 0.
  HeardGame(bool soundOn, bool inALevel, bool autoplay)
      : disk_(dir_.File("out.raw")) {
    options_.prefsPath = dir_.File("progress.db");
    if (!soundOn) OpenSqlitePreferences(options_.prefsPath)->SetInt(AudioButton::AUDIO_STATE, 0);
    if (autoplay) {
      // The built-in player is to make the board sound from the start, not
      // read the first-time guide.
      auto store = OpenSqlitePreferences(options_.prefsPath);
      for (GuideTopic t : kGuideTopics) store->SetInt(GuideKey(t), 1);
    }
    if (inALevel) {
      options_.hospital = 0;
      options_.patient = 0;
    }
    options_.autoplay = autoplay;
    options_.levels = 100;  // plays on for as long as the test listens
    session_ = std::make_unique<Session>(options_, WM_SOURCE_ASSETS);
    session_->Frame(kFixedStep);
    SdlAudio::OpenInPlaceOfSilent(engine(), kSounds);
    real_ = dynamic_cast<SdlAudio*>(&engine().audio());
  }

  Engine& engine() { return session_->engine(); }
  SdlAudio* real() const { return real_; }
  const DiskAudio& disk() const { return disk_; }

  /// Runs frames at the pace of the clock, as the window loop does, so the
  /// device plays what the frames asked for. `each` runs before every frame.
  void RunFor(double seconds, const std::function<void()>& each = {}) {
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000);
    while (SDL_GetTicks64() < end) {
      if (each) each();
      session_->Frame(kFixedStep);
      if (real_) real_->Update();
      SDL_Delay(16);
    }
  }
  /// Clicks the named button once it is visible and pressable, after the
  /// screen had a second to settle (the play screen drops requests while its
  /// current state has not played through); false when it never is.
  bool Click(const std::string& name) {
    RunFor(1.0);
    for (int i = 0; i < 120; ++i) {
      if (LevelPlayer::ClickButton(engine(), name)) {
        RunFor(0.05);
        return true;
      }
      RunFor(0.016);
    }
    return false;
  }

 private:
  TempDir dir_{"wm-heard"};
  DiskAudio disk_;
  Options options_;
  std::unique_ptr<Session> session_;
  SdlAudio* real_ = nullptr;
};

TEST(HeardOutput, TheSoundSettingHoldsInTheMenusAndInALevel) {
  struct Case {
    const char* what;
    bool soundOn;
    bool inALevel;
  };
  for (const Case c : {Case{"menus, sound off", false, false}, Case{"menus, sound on", true, false},
                       Case{"level, sound off", false, true}, Case{"level, sound on", true, true}}) {
    SCOPED_TRACE(c.what);
    // The built-in player presses buttons (clicks) and, in the level, swaps
    // pills (swap, match and counter effects) over the music.
    HeardGame game(c.soundOn, c.inALevel, /*autoplay=*/true);
    ASSERT_NE(game.real(), nullptr) << "the disk driver should open a device";
    const size_t start = game.disk().Mark();
    game.RunFor(c.inALevel ? 4.0 : 2.0);
    const size_t end = game.disk().Mark();
    ASSERT_GT(end, start + 44100u) << "the device played less than a quarter of a second";
    EXPECT_EQ(game.engine().activeSceneName(), c.inALevel ? kPlayScene : kMainScene);
    const int peak = game.disk().Peak(0, end);
    if (c.soundOn) EXPECT_GT(peak, 1000) << "sound on, yet the output is silent";
    else EXPECT_EQ(peak, 0) << "sound off, yet the output is not silent";
  }
}

TEST(HeardOutput, TheTogglesInALevelsOptionsSilenceTheMusicAtOnceAndBringItBack) {
  HeardGame game(/*soundOn=*/true, /*inALevel=*/true, /*autoplay=*/false);
  ASSERT_NE(game.real(), nullptr);
  ASSERT_TRUE(game.Click("PlayButton")) << "the objective dialog's Play";
  ASSERT_TRUE(game.Click("GuideGotIt")) << "the first-time guide's card on a fresh store";
  const size_t beforeOptions = game.disk().Mark();
  ASSERT_TRUE(game.Click("OptionsButton"));
  const size_t playing = game.disk().Mark();
  EXPECT_GT(game.disk().Peak(beforeOptions, playing), 1000) << "the music plays in the level";

  ASSERT_TRUE(game.Click("AudioButton")) << "the sound toggle in the options";
  const size_t off = game.disk().Mark();
  game.RunFor(1.0, [&] { game.engine().audio().PlayEffect("button", 1, false); });
  ASSERT_TRUE(game.Click("ResumeButton"));
  const size_t silentEnd = game.disk().Mark();
  ASSERT_GT(silentEnd, off + 2 * DiskAudio::kBufferBytes);
  EXPECT_EQ(game.disk().Peak(off, silentEnd, 2 * DiskAudio::kBufferBytes), 0)
      << "the music (or an effect) goes on after the toggle switched sound off";

  ASSERT_TRUE(game.Click("OptionsButton"));
  ASSERT_TRUE(game.Click("AudioButton")) << "the toggle again: sound back on";
  const size_t on = game.disk().Mark();
  game.RunFor(0.8);
  EXPECT_GT(game.disk().Peak(on, game.disk().Mark()), 1000) << "the music comes back";
}

// The mix keeps headroom: a level played for a while, with the music, the
// swaps, the matches, the counters and the bombs landing on top of each
// other, never reaches full scale, and is still well heard. A burst of every
// effect at once over the music (a cascade into a cure) does not clip either.
TEST(HeardOutput, ALevelPlayedForAWhileNeverReachesFullScaleAndIsWellHeard) {
  HeardGame game(/*soundOn=*/true, /*inALevel=*/true, /*autoplay=*/true);
  ASSERT_NE(game.real(), nullptr);
  const size_t start = game.disk().Mark();
  game.RunFor(8.0);
  const size_t played = game.disk().Mark();
  ASSERT_GT(played, start + 4 * 44100u) << "the device played less than a second";
  EXPECT_GT(game.real()->effectsPlayed(), 20) << "the built-in player should have made the board sound";
  EXPECT_EQ(game.disk().FullScale(start, played), 0u) << "samples at full scale: the mix clipped";
  const int peak = game.disk().Peak(start, played);
  EXPECT_LT(peak, 32767 * 95 / 100) << "no headroom left";
  EXPECT_GT(peak, 32767 / 4) << "the level is too quiet to hear well";
  EXPECT_GT(game.disk().Rms(start, played), 1000.0) << "the level is too quiet to hear well";

  const char* const everything[] = {"bomb", "match", "score", "score", "score", "cure", "star", "swap",
                                    "bomb", "match", "score", "thaw",  "win",   "tap",  "button"};
  const size_t burst = game.disk().Mark();
  game.RunFor(0.05, [&] {
    for (const char* e : everything) game.engine().audio().PlayEffect(e, 1, false);
  });
  game.RunFor(1.5);
  const size_t after = game.disk().Mark();
  EXPECT_EQ(game.disk().FullScale(burst, after), 0u) << "every effect at once over the music clipped";
  EXPECT_GT(game.disk().Peak(burst, after), 32767 / 4) << "the burst should be loud";
}

}  // namespace
}  // namespace wm::test
