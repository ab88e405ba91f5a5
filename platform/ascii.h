#pragma once
// ASCII encoding as the star-record seed needs it. Input strings are UTF-8:
// each decoded code point becomes one byte; code points outside 7-bit ASCII,
// and bytes that are not valid UTF-8, become 63 ('?'), one per code point or
// per invalid byte. So "Zoë" encodes as 'Z', 'o', '?'.
#include <string>
#include <string_view>

namespace wm {

std::string EncodeAscii(std::string_view utf8);

}  // namespace wm
