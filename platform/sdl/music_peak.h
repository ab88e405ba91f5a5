#pragma once
// The loudest sample of a music loop as the mixer will play it, read through
// in small pieces: decoded from the file and put in the device's format
// (rate, channels, sample format) a few kilobytes at a time, so the decoded
// track is never held whole.
#include <cstdint>
#include <optional>
#include <string>

namespace wm {

/// The device format the loop is measured in, as the mixer's QuerySpec reports it.
struct MixFormat {
  int rate = 44100;
  uint16_t format = 0;  // an SDL audio format (the mixer opens AUDIO_S16SYS)
  int channels = 2;
};

/// 0 .. 32768, what decoding the whole loop with the mixer would measure.
/// Empty when it cannot be read through here (no Vorbis decoder to load, as
/// in a browser; not a Vorbis stream; a damaged one; a device format other
/// than 16-bit): then only the mixer itself can tell, decoding it whole.
std::optional<int> StreamedMusicPeak(const std::string& oggPath, const MixFormat& device);

}  // namespace wm
