#include "platform/sdl/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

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

FontPaths FindFonts(const std::string& assetsDir) {
  namespace fs = std::filesystem;
  FontPaths out;
  std::error_code ec;
  const fs::path dir = fs::path(assetsDir) / "fonts";
  if (!assetsDir.empty() && fs::is_directory(dir, ec)) {
    std::vector<std::string> ttfs;
    for (const auto& e : fs::directory_iterator(dir, ec))
      if (e.path().extension() == ".ttf" || e.path().extension() == ".TTF") ttfs.push_back(e.path().string());
    std::sort(ttfs.begin(), ttfs.end());
    for (const auto& p : ttfs) {
      const bool isBold = p.find("Bold") != std::string::npos || p.find("bold") != std::string::npos;
      if (isBold && out.bold.empty()) out.bold = p;
      if (!isBold && out.regular.empty()) out.regular = p;
    }
  }
  if (out.regular.empty() && out.bold.empty()) {
    const char* dv = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const char* dvb = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    if (fs::exists(dv, ec)) out.regular = dv;
    if (fs::exists(dvb, ec)) out.bold = dvb;
  }
  if (out.regular.empty() && out.bold.empty()) {
    out.regular = FontconfigMatch("sans");
    out.bold = FontconfigMatch("sans:bold");
  }
  return out;
}

}  // namespace wm
