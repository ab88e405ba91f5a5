#pragma once
// Reading art and font files whole, with a bound on their size.
#include <string>
#include <vector>

namespace wm {

/// The whole file; false, never an exception, when it is not a regular file
/// (a folder or a pipe in its place), larger than 256 MB, or cannot be read
/// to its end.
bool ReadAssetFile(const std::string& path, std::vector<char>& out);

}  // namespace wm
