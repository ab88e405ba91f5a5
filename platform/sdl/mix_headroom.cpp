/*
 * Measures how loud each sound can still get, and scales new effects to the room that the music
 * and the playing voices leave under the ceiling.
 */
#include "platform/sdl/mix_headroom.h"

#include <algorithm>
#include <cstdlib>

namespace wm {

PeakEnvelope PeakEnvelope::Of(const int16_t* samples, size_t count, int channels) {
  PeakEnvelope e;
  const size_t perFrame = channels > 0 ? static_cast<size_t>(channels) : 1;
  e.frames_ = count / perFrame;
  // Rounded up so a short last block counts: 600 frames make 3 blocks.
  const size_t blocks = (e.frames_ + kBlockFrames - 1) / kBlockFrames;
  e.remaining_.assign(blocks, 0);
  for (size_t i = 0; i < e.frames_ * perFrame; ++i) {
    int& block = e.remaining_[i / perFrame / kBlockFrames];
    block = std::max(block, std::abs(static_cast<int>(samples[i])));
  }
  // Running backwards carries later peaks forward: block peaks 5, 9, 2 become 9, 9, 2, so values
  // never rise along the sound.
  for (size_t b = blocks; b-- > 1;) e.remaining_[b - 1] = std::max(e.remaining_[b - 1], e.remaining_[b]);
  return e;
}

int PeakEnvelope::RemainingFrom(uint64_t frame) const {
  const uint64_t block = frame / kBlockFrames;
  return block < remaining_.size() ? remaining_[static_cast<size_t>(block)] : 0;
}

float MixHeadroom::MusicGain(int musicPeak) {
  if (musicPeak <= kMusicPeak) return 1.0f;
  return static_cast<float>(kMusicPeak) / static_cast<float>(musicPeak);
}

double MixHeadroom::Committed(uint64_t now, const std::vector<Voice>& playing) const {
  double sum = music_;
  for (const Voice& v : playing) {
    if (!v.sound) continue;
    const uint64_t played = now > v.started ? now - v.started : 0;
    // With 4000 frames played and a slack of 1024, the envelope is read at frame 2976, in block
    // 11.
    const uint64_t from = played > slackFrames ? played - slackFrames : 0;
    sum += static_cast<double>(v.sound->RemainingFrom(from)) * v.gain;
  }
  return sum;
}

float MixHeadroom::Fit(const PeakEnvelope& sound, float wanted, uint64_t now, const std::vector<Voice>& playing) const {
  wanted = std::clamp(wanted, 0.0f, 1.0f);
  // Silence takes no room, and returning here avoids dividing by zero below.
  if (sound.Peak() == 0) return wanted;
  const double room = kCeiling - Committed(now, playing);
  if (room <= 0) return 0;
  // With 11000 committed, 18204 is left, so a peak of 30000 gets at most about 0.61.
  return static_cast<float>(std::min<double>(wanted, room / sound.Peak()));
}

}  // namespace wm
