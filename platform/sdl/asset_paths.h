#pragma once
// Where the game finds its files on a desktop install or in a source tree.
#include <string>

namespace wm {

/// The folder that holds content/, art/ and sounds/. Tried in order:
/// $WARDMATCH_ASSETS, <executable dir>/../share/wardmatch (an installed
/// game), <executable dir>/assets (an unpacked archive), then the source
/// tree's assets folder compiled in by CMake. A candidate must have all three
/// subfolders; if none has, the first one with art/ or sounds/ is taken, so
/// a half-installed game still shows what it has. Returns "" when nothing is found.
std::string FindAssetsDir(const char* argv0);

/// The folder with the translations (<lang>/LC_MESSAGES/wardmatch.mo). Tried
/// in order: $WARDMATCH_LOCALE, <executable dir>/../share/locale (an
/// installed game), <executable dir>/locale (the build tree, an unpacked
/// archive). The first that holds a catalogue wins; "" when none does.
std::string FindLocaleDir(const char* argv0);

/// Where stars and settings are kept unless the player names a file: the
/// XDG data folder, $XDG_DATA_HOME (when it is an absolute path; an empty or
/// relative value is ignored) or else $HOME/.local/share (when HOME is an
/// absolute path), then WardMatch/wardmatch/progress.db. Only computed:
/// nothing is created. Without a usable folder `path` is empty and
/// `problem` says why.
struct DataLocation {
  std::string path;
  std::string problem;
};
DataLocation DefaultPrefsLocation();

/// The per-user folder for rasters of slow art: $XDG_CACHE_HOME/wardmatch/raster,
/// else ~/.cache/wardmatch/raster; "" when neither is known. Not created here.
std::string DefaultRasterCacheDir();

}  // namespace wm
