#include "platform/sdl/music_peak.h"

namespace wm {

// The page's mixer has its OGG decoder built in and nothing else could read
// the file piece by piece: the sound service decodes the loop whole once.
std::optional<int> StreamedMusicPeak(const std::string&, const MixFormat&) { return std::nullopt; }

}  // namespace wm
