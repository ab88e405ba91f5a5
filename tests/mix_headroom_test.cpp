// The mix's headroom budget on numbers: the envelope of a sound, and the gain
// a new effect gets with the music and other effects under way.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/mix_headroom.h"

namespace wm {
namespace {

constexpr uint64_t kBlock = PeakEnvelope::kBlockFrames;

/// A mono sound: `blocks` blocks, block i at level levels[i].
std::vector<int16_t> Blocks(const std::vector<int16_t>& levels) {
  std::vector<int16_t> s;
  for (int16_t l : levels)
    for (uint64_t i = 0; i < kBlock; ++i) s.push_back(i % 2 ? l : static_cast<int16_t>(-l));
  return s;
}

TEST(MixHeadroom, TheEnvelopeTellsHowLoudASoundStillGetsFromAnyPointOn) {
  // Loud at the start, a quieter tail, a late bump.
  const auto samples = Blocks({20000, 5000, 9000, 1000});
  const PeakEnvelope e = PeakEnvelope::Of(samples.data(), samples.size(), 1);
  EXPECT_EQ(e.Peak(), 20000);
  struct Case {
    uint64_t frame;
    int remaining;
  };
  for (const Case c : {Case{0, 20000}, Case{kBlock - 1, 20000}, Case{kBlock, 9000}, Case{2 * kBlock, 9000},
                       Case{3 * kBlock, 1000}, Case{4 * kBlock, 0}, Case{100 * kBlock, 0}})
    EXPECT_EQ(e.RemainingFrom(c.frame), c.remaining) << "frame " << c.frame;

  // Stereo: frames of two samples, the louder channel counts; INT16_MIN is full scale.
  const std::vector<int16_t> stereo = {100, INT16_MIN, 3, 4};
  const PeakEnvelope s = PeakEnvelope::Of(stereo.data(), stereo.size(), 2);
  EXPECT_EQ(s.frames(), 2u);
  EXPECT_EQ(s.Peak(), 32768);
}

TEST(MixHeadroom, ANewEffectGetsTheRoomLeftUnderTheCeiling) {
  const auto loud = Blocks({24000, 24000, 2000, 2000});
  const PeakEnvelope effect = PeakEnvelope::Of(loud.data(), loud.size(), 1);
  const int musicPeak = 26000;  // a loop mastered near full scale
  const float musicGain = MixHeadroom::MusicGain(musicPeak);
  EXPECT_NEAR(musicPeak * musicGain, MixHeadroom::kMusicPeak, 1) << "the music sits at its level";
  EXPECT_EQ(MixHeadroom::MusicGain(5000), 1.0f) << "a quiet loop is not made louder";

  MixHeadroom mix;
  mix.slackFrames = 0;
  mix.SetMusic(musicPeak, musicGain);
  const double room = MixHeadroom::kCeiling - MixHeadroom::kMusicPeak;
  struct Case {
    const char* what;
    std::vector<MixHeadroom::Voice> playing;
    uint64_t now;
    float wanted, gain;
  };
  const Case cases[] = {
      {"alone over the music", {}, 0, 1.0f, static_cast<float>(std::min(1.0, room / 24000))},
      {"asked quieter than the room", {}, 0, 0.3f, 0.3f},
      {"on a second one at its loud start", {{&effect, 0, 0.5f}}, 10, 1.0f,
       static_cast<float>((room - 12000) / 24000)},
      {"on a second one in its quiet tail", {{&effect, 0, 0.5f}}, 2 * kBlock, 1.0f,
       static_cast<float>(std::min(1.0, (room - 1000) / 24000))},
      {"on one that has ended", {{&effect, 0, 1.0f}}, 10 * kBlock, 1.0f,
       static_cast<float>(std::min(1.0, room / 24000))},
      {"no room left", {{&effect, 0, 0.4f}, {&effect, 0, 0.4f}}, 0, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float gain = mix.Fit(effect, c.wanted, c.now, c.playing);
    EXPECT_NEAR(gain, c.gain, 1e-4);
    if (gain > 0) {
      EXPECT_LE(mix.Committed(c.now, c.playing) + effect.Peak() * gain, MixHeadroom::kCeiling + 0.5);
    }
  }
}

TEST(MixHeadroom, AVoiceIsReadOneBufferEarlierThanTheCountSays) {
  // The count of mixed frames may run ahead of where a voice really is.
  const auto samples = Blocks({30000, 100, 100, 100, 100, 100, 100, 100});
  const PeakEnvelope e = PeakEnvelope::Of(samples.data(), samples.size(), 1);
  MixHeadroom mix;
  mix.slackFrames = 2 * kBlock;
  EXPECT_DOUBLE_EQ(mix.Committed(2 * kBlock, {{&e, 0, 1.0f}}), 30000) << "still counted at its loud start";
  EXPECT_DOUBLE_EQ(mix.Committed(3 * kBlock, {{&e, 0, 1.0f}}), 100);
}

}  // namespace
}  // namespace wm
