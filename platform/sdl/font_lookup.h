#pragma once
// Which font files the text is drawn with.
#include <string>

namespace wm {

struct FontPaths {
  std::string regular, bold;  // empty: none found
};

/// The game's own fonts in `assetsDir`/fonts (the first *.ttf in name order
/// whose name says Bold, and the first that does not), else DejaVu Sans where
/// Debian puts it, else what fontconfig matches for "sans" and "sans:bold".
FontPaths FindFonts(const std::string& assetsDir);

/// The file fontconfig picks for `pattern` ("sans", "sans:bold"); empty when
/// it has none.
std::string FontconfigMatch(const char* pattern);

}  // namespace wm
