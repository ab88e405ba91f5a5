/*
 * Picks a regular and a bold font file by trying three sources in turn, each one only if those
 * before it gave neither face.
 */
#include "platform/sdl/font_lookup.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace wm {

FontPaths FindFonts(const std::string& assetsDir) {
  namespace fs = std::filesystem;
  FontPaths out;
  std::error_code ec;
  const fs::path dir = fs::path(assetsDir) / "fonts";
  if (!assetsDir.empty() && fs::is_directory(dir, ec)) {
    std::vector<std::string> ttfs;
    for (const auto& e : fs::directory_iterator(dir, ec))
      if (e.path().extension() == ".ttf" || e.path().extension() == ".TTF") ttfs.push_back(e.path().string());
    // Directory order is unspecified; sorting makes the same files win on every run.
    std::sort(ttfs.begin(), ttfs.end());
    for (const auto& p : ttfs) {
      const bool isBold = p.find("Bold") != std::string::npos || p.find("bold") != std::string::npos;
      if (isBold && out.bold.empty()) out.bold = p;
      if (!isBold && out.regular.empty()) out.regular = p;
    }
  }
  // One face is enough to stop the search: with only a regular font found, bold stays empty and
  // the caller must cope with that.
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
