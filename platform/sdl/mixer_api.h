#pragma once
// The SDL_mixer functions the sound uses, reached through a table. On the
// desktop the library is loaded when the sound starts, after the first
// frame, rather than with the program: it and the decoders it brings along
// (a dozen more shared libraries) would otherwise all be found and bound
// before the window could open. In a browser it is linked in.
#include <SDL_mixer.h>

#include <string>

namespace wm {

#define WM_MIXER_FUNCTIONS(X)                                                                                   \
  X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(QuerySpec) X(AllocateChannels) X(SetPostMix) X(LoadWAV_RW)      \
  X(LoadMUS) X(FreeChunk) X(FreeMusic) X(HaltChannel) X(HaltMusic) X(GroupAvailable) X(GroupOldest) X(Playing) \
  X(PlayingMusic) X(Volume) X(VolumeMusic) X(PlayChannelTimed) X(Pause) X(Resume) X(PauseMusic)                \
  X(ResumeMusic) X(FadeOutMusic) X(FadeInMusic)

struct MixerApi {
#define WM_MIXER_FIELD(name) decltype(&::Mix_##name) name = nullptr;
  WM_MIXER_FUNCTIONS(WM_MIXER_FIELD)
#undef WM_MIXER_FIELD
};

/// The mixer's functions, loading the library on the first call. Null, with
/// the reason in `why`, when the library or one of its functions is missing;
/// every later call gives the same answer.
const MixerApi* LoadMixer(std::string* why = nullptr);

}  // namespace wm
