#pragma once
// Writing a picture to a PNG file the way the game writes every file for the
// player: encoded in memory first, then written through OutputFile, so a full
// disk or a failed write leaves no cut picture and keeps the old one.
#include <string>

struct SDL_Surface;

namespace wm {

/// Writes `surface` to `pngPath`. False, with one line on stderr naming the
/// file and the reason, when encoding or any write or the close fails.
bool WritePngFile(SDL_Surface* surface, const std::string& pngPath);

}  // namespace wm
