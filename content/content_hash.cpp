#include "content/content_hash.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/quote.h"

namespace wm {
namespace {

struct Fnv1a {
  uint64_t h = 0xcbf29ce484222325ull;
  void Add(std::string_view bytes) {
    for (const char c : bytes) {
      h ^= static_cast<unsigned char>(c);
      h *= 0x100000001b3ull;
    }
  }
};

}  // namespace

std::string ContentHash(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<std::pair<std::string, fs::path>> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) files.emplace_back(fs::relative(it->path(), dir).generic_string(), it->path());
  if (ec) throw std::runtime_error("cannot list " + Escaped(dir) + ": " + ec.message());
  std::sort(files.begin(), files.end());

  Fnv1a hash;
  std::vector<char> buf(1 << 16);
  for (const auto& [rel, path] : files) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + Escaped(path.string()));
    hash.Add(rel);
    hash.Add(std::string_view("\0", 1));
    std::string size = std::to_string(fs::file_size(path));
    hash.Add(size);
    hash.Add(std::string_view("\0", 1));
    while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0)
      hash.Add(std::string_view(buf.data(), static_cast<size_t>(in.gcount())));
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash.h));
  return hex;
}

}  // namespace wm
