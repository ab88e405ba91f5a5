/*
 * Walks UTF-8 text once from left to right, copying ASCII and replacing each other character or
 * stray byte with '?'.
 */
#include "platform/ascii.h"

namespace wm {

std::string EncodeAscii(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // Length of a well-formed multi-byte sequence from its lead byte.
    size_t len = (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    bool valid = len != 0 && i + len <= s.size();
    for (size_t k = 1; valid && k < len; ++k)
      valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    out.push_back('?');
    i += valid ? len : 1;
  }
  return out;
}

}  // namespace wm
