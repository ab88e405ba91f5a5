#include "platform/sdl/mixer_api.h"

#include <SDL.h>

namespace wm {
namespace {

// The run-time name of SDL_mixer 2: what the linker would have recorded.
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

struct Loaded {
  MixerApi api;
  bool ok = false;
  std::string why;
};

Loaded Load() {
  Loaded l;
  // Kept for the rest of the run: the mixer's threads and callbacks may be
  // in it until the process ends.
  void* lib = SDL_LoadObject(kMixerLibrary);
  if (!lib) {
    l.why = std::string("cannot load ") + kMixerLibrary + ": " + SDL_GetError();
    return l;
  }
  std::string missing;
#define WM_MIXER_RESOLVE(name)                                                                             \
  l.api.name = reinterpret_cast<decltype(l.api.name)>(SDL_LoadFunction(lib, "Mix_" #name));             \
  if (!l.api.name) missing += std::string(missing.empty() ? "" : ", ") + "Mix_" #name;
  WM_MIXER_FUNCTIONS(WM_MIXER_RESOLVE)
#undef WM_MIXER_RESOLVE
  if (!missing.empty()) {
    l.why = std::string(kMixerLibrary) + " lacks " + missing;
    return l;
  }
  l.ok = true;
  return l;
}

}  // namespace

const MixerApi* LoadMixer(std::string* why) {
  static const Loaded loaded = Load();
  if (!loaded.ok && why) *why = loaded.why;
  return loaded.ok ? &loaded.api : nullptr;
}

}  // namespace wm
