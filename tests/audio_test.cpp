// The SDL_mixer audio backend on SDL's dummy driver: every sound the game
// ships loads, the mute and pause flags hold, and a machine without audio
// falls back to silence with a single line of explanation.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/audio_service.h"
#include "platform/sdl/sdl_audio.h"

namespace wm {
namespace {

const std::string kSounds = std::string(WM_SOURCE_ASSETS) + "/sounds";

/// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class DriverScope {
 public:
  explicit DriverScope(const char* driver) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
    setenv("SDL_AUDIODRIVER", driver, 1);
  }
  ~DriverScope() {
    if (old_) setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
  }

 private:
  std::optional<std::string> old_;
};

nlohmann::json SoundList() {
  std::ifstream in(kSounds + "/sounds.json");
  return nlohmann::json::parse(in);
}

TEST(AudioTest, LoadsEveryEffectAndBothMusicLoopsOfTheGame) {
  DriverScope dummy("dummy");
  testing::internal::CaptureStderr();
  auto service = SdlAudio::Open(kSounds);
  auto* audio = dynamic_cast<SdlAudio*>(service.get());
  ASSERT_NE(audio, nullptr) << "the dummy driver should open a device";
  const nlohmann::json list = SoundList();
  ASSERT_GE(list.at("effects").size(), 12u);
  for (const auto& e : list.at("effects")) EXPECT_TRUE(audio->LoadEffect(e.get<std::string>())) << e;
  ASSERT_EQ(list.at("music").size(), 2u);
  for (const auto& m : list.at("music")) EXPECT_TRUE(audio->LoadMusic(m.get<std::string>())) << m;
  service.reset();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(AudioTest, MissingSoundIsReportedOnceAndPlaysNothing) {
  DriverScope dummy("dummy");
  auto service = SdlAudio::Open(kSounds);
  auto* audio = dynamic_cast<SdlAudio*>(service.get());
  ASSERT_NE(audio, nullptr);
  testing::internal::CaptureStderr();
  audio->PlayEffect("no_such_effect", 1, false);
  audio->PlayEffect("no_such_effect", 1, false);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(audio->effectsPlayed(), 0);
}

TEST(AudioTest, EffectsHonourMuteAndPause) {
  DriverScope dummy("dummy");
  auto service = SdlAudio::Open(kSounds);
  auto* audio = dynamic_cast<SdlAudio*>(service.get());
  ASSERT_NE(audio, nullptr);
  audio->PlayEffect("swap", 1, /*muted=*/true);
  EXPECT_EQ(audio->effectsPlayed(), 0);
  audio->PlayEffect("swap", 0.5f, false);
  EXPECT_EQ(audio->effectsPlayed(), 1);
  EXPECT_GE(Mix_Playing(-1), 1);
  audio->PauseAll(true);
  EXPECT_TRUE(audio->paused());
  audio->PlayEffect("match", 1, false);
  EXPECT_EQ(audio->effectsPlayed(), 1);  // nothing starts while the game is in the background
  audio->PauseAll(false);
  audio->PlayEffect("match", 1, false);
  EXPECT_EQ(audio->effectsPlayed(), 2);
}

TEST(AudioTest, MusicLoopsHonourMuteAndChangeWithAFade) {
  DriverScope dummy("dummy");
  auto service = SdlAudio::Open(kSounds);
  auto* audio = dynamic_cast<SdlAudio*>(service.get());
  ASSERT_NE(audio, nullptr);
  audio->PlayMusic("music_menu", /*muted=*/true);
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);  // muted music keeps its place, silently
  audio->SetMusicMuted(false);
  // Heard again at its own level, which leaves the effects room above it.
  EXPECT_EQ(Mix_VolumeMusic(-1), audio->musicVolume());
  EXPECT_GT(audio->musicVolume(), 0);
  EXPECT_LT(audio->musicVolume(), MIX_MAX_VOLUME);

  audio->PlayMusic("music_menu", false);  // the same loop again: it carries on
  EXPECT_NE(Mix_FadingMusic(), MIX_FADING_OUT);

  audio->PlayMusic("music_play", false);
  EXPECT_EQ(audio->music(), "music_play");
  EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_OUT);  // the menu loop fades out first
  // The fade runs on the mixer's clock; give it far more than it needs.
  for (int i = 0; i < 300 && Mix_FadingMusic() == MIX_FADING_OUT; ++i) {
    SDL_Delay(10);
    audio->Update();
  }
  audio->Update();
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_NE(Mix_FadingMusic(), MIX_FADING_OUT);

  audio->PlayMusic("", false);
  EXPECT_EQ(audio->music(), "");
  EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_OUT);
}

TEST(AudioTest, WithoutADeviceTheGamePlaysSilentlyAndSaysSoOnce) {
  DriverScope impossible("no_such_audio_driver");
  testing::internal::CaptureStderr();
  auto service = SdlAudio::Open(kSounds);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(dynamic_cast<SdlAudio*>(service.get()), nullptr);
  auto* silent = dynamic_cast<SilentAudio*>(service.get());
  ASSERT_NE(silent, nullptr);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("playing silently"), std::string::npos) << err;
  silent->PlayEffect("swap", 1, false);
  EXPECT_EQ(silent->effects["swap"], 1);
}

}  // namespace
}  // namespace wm
