// The music's loudness, measured piece by piece from the file, is what the
// mixer's own whole decode of the loop measures (the headroom rests on it);
// a loop that cannot be read through so is left to the mixer.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/mix_headroom.h"
#include "platform/sdl/music_peak.h"
#include "tests/support/temp_files.h"

namespace wm::test {
namespace {

const std::string kSounds = std::string(WM_SOURCE_ASSETS) + "/sounds";

/// The mixer opened as the sound service opens it.
class MusicPeakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_OGG);
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    opened_ = true;
    ASSERT_TRUE(Mix_QuerySpec(&device_.rate, &device_.format, &device_.channels));
  }
  void TearDown() override {
    if (opened_) Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  /// What decoding the whole loop in the device's format measures.
  int WholeTrackPeak(const std::string& path) const {
    Mix_Chunk* decoded = Mix_LoadWAV(path.c_str());
    EXPECT_NE(decoded, nullptr) << path << ": " << Mix_GetError();
    if (!decoded) return -1;
    const int peak =
        PeakEnvelope::Of(reinterpret_cast<const int16_t*>(decoded->abuf), decoded->alen / 2, device_.channels).Peak();
    Mix_FreeChunk(decoded);
    return peak;
  }

  MixFormat device_;
  bool opened_ = false;
  TempDir dir_;
};

TEST_F(MusicPeakTest, StreamedPeakIsTheWholeTracksPeak) {
  for (const char* name : {"music_menu", "music_play"}) {
    const std::string path = kSounds + "/" + name + ".ogg";
    const int whole = WholeTrackPeak(path);
    ASSERT_GT(whole, 0) << name;
    const std::optional<int> streamed = StreamedMusicPeak(path, device_);
    ASSERT_TRUE(streamed.has_value()) << name;
    EXPECT_EQ(*streamed, whole) << name;
  }
}

TEST_F(MusicPeakTest, LoopNotReadThroughIsLeftToTheMixer) {
  std::ifstream wav(kSounds + "/match.wav", std::ios::binary);
  const std::vector<char> notOgg((std::istreambuf_iterator<char>(wav)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(notOgg.empty());
  const struct {
    const char* what;
    std::string path;
  } cases[] = {
      {"missing", dir_.File("absent.ogg")},
      {"a WAV file named .ogg", dir_.File("wave.ogg")},
      {"empty", dir_.File("empty.ogg")},
      {"a folder", dir_.path()},
  };
  std::ofstream(dir_.File("wave.ogg"), std::ios::binary).write(notOgg.data(), static_cast<std::streamsize>(notOgg.size()));
  std::ofstream(dir_.File("empty.ogg"), std::ios::binary);
  for (const auto& c : cases) EXPECT_EQ(StreamedMusicPeak(c.path, device_), std::nullopt) << c.what;
}

}  // namespace
}  // namespace wm::test
