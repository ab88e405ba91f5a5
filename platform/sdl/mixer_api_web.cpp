/*
 * Fills the function table once from the statically linked mixer, so loading never returns null.
 */
#include "platform/sdl/mixer_api.h"

namespace wm {

const MixerApi* LoadMixer(std::string*) {
  static const MixerApi api = [] {
    MixerApi a;
#define WM_MIXER_LINKED(name) a.name = &::Mix_##name;
    WM_MIXER_FUNCTIONS(WM_MIXER_LINKED)
#undef WM_MIXER_LINKED
    return a;
  }();
  return &api;
}

}  // namespace wm
