#pragma once
// Headroom of the mix (pure: no SDL). The mixer adds the music and every
// effect under way and clips what passes full scale, so the loudness each
// source may still reach is kept in a budget: the music's peak at its gain,
// plus, for every effect under way, the loudest sample it has still to play
// at its gain, never pass the ceiling. An effect that would pass it starts
// quieter (it lands on others, so it is heard all the same).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wm {

/// How loud a sound still gets from any point on: per block of frames, the
/// loudest sample (absolute) from the block's start to the end.
class PeakEnvelope {
 public:
  static constexpr size_t kBlockFrames = 256;
  PeakEnvelope() = default;
  /// From interleaved 16-bit samples, `channels` per frame.
  static PeakEnvelope Of(const int16_t* samples, size_t count, int channels);
  /// The loudest sample of the whole sound, 0 .. 32768.
  int Peak() const { return remaining_.empty() ? 0 : remaining_.front(); }
  /// The loudest sample from `frame` (counted from the sound's start) to the end.
  int RemainingFrom(uint64_t frame) const;
  uint64_t frames() const { return frames_; }

 private:
  std::vector<int> remaining_;  // per block
  uint64_t frames_ = 0;
};

class MixHeadroom {
 public:
  static constexpr int kFullScale = 32767;
  /// The most the sum may reach: -1 dB of full scale, which also leaves room
  /// for the resampler's overshoot between the measured samples.
  static constexpr int kCeiling = 29204;
  /// Where the music's loudest sample sits: under the effects, which tell the
  /// player what happened, and with room for a few of them at once.
  static constexpr int kMusicPeak = 11000;

  /// The gain (0 .. 1) that puts a music loop of this peak at kMusicPeak.
  static float MusicGain(int musicPeak);

  /// The loudness the music takes from the budget while it plays.
  void SetMusic(int peak, float gain) { music_ = static_cast<double>(peak) * gain; }

  struct Voice {
    const PeakEnvelope* sound = nullptr;
    uint64_t started = 0;  // mixer frame at which it started
    float gain = 0;
  };
  /// The gain for a new effect wanted at `wanted`, with `playing` under way at
  /// mixer frame `now`. 0 when no room is left at all.
  float Fit(const PeakEnvelope& sound, float wanted, uint64_t now, const std::vector<Voice>& playing) const;
  /// What the voices under way may still add up to at mixer frame `now`, the music included.
  double Committed(uint64_t now, const std::vector<Voice>& playing) const;

  /// Frames by which a voice's position may lag the count of mixed frames (one
  /// device buffer): the envelope is read that much earlier, to be safe.
  uint64_t slackFrames = 1024;

 private:
  double music_ = 0;
};

}  // namespace wm
