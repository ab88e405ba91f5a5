#pragma once
// A fingerprint of the content folder, so a recording made on other content
// is refused instead of replaying into a different game.
#include <string>

namespace wm {

/// 64-bit FNV-1a over every regular file below `dir`, taken in the order of
/// their relative paths (byte order), each as path, size and bytes: renaming,
/// adding, removing or editing any file changes the hash. Returned as 16
/// lower-case hex digits. Throws std::runtime_error naming a file it cannot read.
std::string ContentHash(const std::string& dir);

}  // namespace wm
