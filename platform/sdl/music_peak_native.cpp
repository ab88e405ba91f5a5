#include "platform/sdl/music_peak.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace wm {
namespace {

// libvorbisfile is loaded, not linked: SDL_mixer, itself loaded when the
// sound starts, has brought it in by then, and linking it would have the
// loader find and bind it (and libvorbis, libogg) before the first frame.
constexpr const char* kVorbisFileLibrary = "libvorbisfile.so.3";

struct VorbisFileApi {
  decltype(&::ov_fopen) fopen = nullptr;
  decltype(&::ov_info) info = nullptr;
  decltype(&::ov_read) read = nullptr;
  decltype(&::ov_clear) clear = nullptr;
};

/// Null when the library or one of its functions is missing; loaded once and
/// kept for the rest of the run.
const VorbisFileApi* VorbisFile() {
  static const VorbisFileApi* api = []() -> const VorbisFileApi* {
    void* lib = SDL_LoadObject(kVorbisFileLibrary);
    if (!lib) return nullptr;
    static VorbisFileApi a;
    a.fopen = reinterpret_cast<decltype(a.fopen)>(SDL_LoadFunction(lib, "ov_fopen"));
    a.info = reinterpret_cast<decltype(a.info)>(SDL_LoadFunction(lib, "ov_info"));
    a.read = reinterpret_cast<decltype(a.read)>(SDL_LoadFunction(lib, "ov_read"));
    a.clear = reinterpret_cast<decltype(a.clear)>(SDL_LoadFunction(lib, "ov_clear"));
    return a.fopen && a.info && a.read && a.clear ? &a : nullptr;
  }();
  return api;
}

/// The loudest of `bytes` bytes of 16-bit samples.
int PeakOf(const std::vector<uint8_t>& buffer, int bytes) {
  int peak = 0;
  const auto* samples = reinterpret_cast<const int16_t*>(buffer.data());
  for (int i = 0; i < bytes / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
  return peak;
}

/// Closes the decoder however the measuring ends.
struct OpenVorbis {
  const VorbisFileApi& api;
  OggVorbis_File file{};
  bool open = false;
  ~OpenVorbis() {
    if (open) api.clear(&file);
  }
};

struct StreamFree {
  void operator()(SDL_AudioStream* s) const { SDL_FreeAudioStream(s); }
};

}  // namespace

// The steps are the mixer's own for a music loop: 16-bit samples from the
// decoder at the file's rate and channels, through SDL's audio stream into
// the device's format. The resampler may overshoot the file's own samples,
// so it is the converted samples that are measured.
std::optional<int> StreamedMusicPeak(const std::string& oggPath, const MixFormat& device) {
  const VorbisFileApi* api = VorbisFile();
  if (!api || SDL_AUDIO_BITSIZE(device.format) != 16 || !SDL_AUDIO_ISSIGNED(device.format) || device.channels <= 0 ||
      device.rate <= 0)
    return std::nullopt;
  OpenVorbis vorbis{*api};
  if (api->fopen(oggPath.c_str(), &vorbis.file) != 0) return std::nullopt;
  vorbis.open = true;

  constexpr int kPieceBytes = 4096;
  std::vector<uint8_t> decoded(kPieceBytes), converted(kPieceBytes);
  std::unique_ptr<SDL_AudioStream, StreamFree> stream;
  int section = -1;
  int peak = 0;
  auto drain = [&] {
    for (int got; (got = SDL_AudioStreamGet(stream.get(), converted.data(), kPieceBytes)) > 0;)
      peak = std::max(peak, PeakOf(converted, got));
  };
  for (;;) {
    int now = section;
    const long got = api->read(&vorbis.file, reinterpret_cast<char*>(decoded.data()), kPieceBytes,
                               SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0, 2, 1, &now);
    if (got < 0) return std::nullopt;  // a damaged stream
    if (got == 0) break;
    if (now != section || !stream) {
      // A new section of the stream may change the channels or the rate.
      if (stream) {
        SDL_AudioStreamFlush(stream.get());
        drain();
      }
      section = now;
      const vorbis_info* in = api->info(&vorbis.file, -1);
      if (!in || in->channels <= 0 || in->rate <= 0) return std::nullopt;
      stream.reset(SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(in->channels), static_cast<int>(in->rate),
                                      device.format, static_cast<Uint8>(device.channels), device.rate));
      if (!stream) return std::nullopt;
    }
    if (SDL_AudioStreamPut(stream.get(), decoded.data(), static_cast<int>(got)) != 0) return std::nullopt;
    drain();
  }
  if (!stream) return std::nullopt;  // no samples at all
  SDL_AudioStreamFlush(stream.get());
  drain();
  return peak;
}

}  // namespace wm
