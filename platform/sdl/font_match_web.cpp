#include "platform/sdl/font_lookup.h"

namespace wm {

// A page has no font configuration to ask: it ships its fonts with the data.
std::string FontconfigMatch(const char*) { return {}; }

}  // namespace wm
