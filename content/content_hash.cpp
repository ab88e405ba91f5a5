/*
 * Lists and sorts the files first, then threads one running hash through them, each file's result
 * seeding the next.
 */
#include "content/content_hash.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/hash.h"
#include "platform/quote.h"

namespace wm {

std::string ContentHash(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<std::pair<std::string, fs::path>> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) files.emplace_back(fs::relative(it->path(), dir).generic_string(), it->path());
  if (ec) throw std::runtime_error("cannot list " + Escaped(dir) + ": " + ec.message());
  // Directory iteration has no fixed order, so without the sort equal folders could hash
  // differently.
  std::sort(files.begin(), files.end());

  uint64_t hash = kFnvOffset;
  std::vector<char> buf(1 << 16);
  for (const auto& [rel, path] : files) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + Escaped(path.string()));
    // The zero byte ends the path: without it, path "a" with size 12 and path "a1" with size 2
    // would both feed "a12".
    hash = Fnv1aByte(Fnv1a(rel, hash), 0);
    hash = Fnv1aByte(Fnv1a(std::to_string(fs::file_size(path)), hash), 0);
    // A short last block fails read() yet leaves gcount() above 0, so it is still hashed.
    while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0)
      hash = Fnv1a(std::string_view(buf.data(), static_cast<size_t>(in.gcount())), hash);
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

}  // namespace wm
