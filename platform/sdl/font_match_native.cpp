#include "platform/sdl/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace wm {

namespace {
struct PatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;
}  // namespace

std::string FontconfigMatch(const char* pattern) {
  // A configuration of our own, not the library's global one: it is asked
  // once or twice a run, and this way nothing of it stays behind.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  std::string path;
  if (Pattern want{FcNameParse(reinterpret_cast<const FcChar8*>(pattern))}) {
    FcConfigSubstitute(config, want.get(), FcMatchPattern);
    FcDefaultSubstitute(want.get());
    FcResult result = FcResultNoMatch;
    if (Pattern found{FcFontMatch(config, want.get(), &result)}) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(found.get(), FC_FILE, 0, &file) == FcResultMatch && file)
        path = reinterpret_cast<const char*>(file);
    }
  }
  FcConfigDestroy(config);
  return path;
}

}  // namespace wm
