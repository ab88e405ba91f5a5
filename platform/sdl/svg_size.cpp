/*
 * Scans the SVG text directly, without an XML parser, for its natural size and for art that is one
 * plain rectangle. The size comes from the root tag's width and height, or from its viewBox when
 * either is unusable. The outputs are written only on success, so a caller can put in its own
 * fallback.
 */
#include "platform/sdl/svg_size.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace wm {

bool SvgNaturalSize(std::string_view svg, float& w, float& h) {
  const size_t start = svg.find("<svg");
  if (start == std::string_view::npos) return false;
  const size_t end = svg.find('>', start);
  const std::string_view tag = svg.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  auto attr = [&](std::string_view name) -> std::string_view {
    size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string_view::npos) {
      // The name must follow whitespace, or width would also match inside stroke-width.
      const bool boundary = pos > 0 && (tag[pos - 1] == ' ' || tag[pos - 1] == '\n' || tag[pos - 1] == '\t');
      size_t q = pos + name.size();
      while (q < tag.size() && tag[q] == ' ') ++q;
      if (boundary && q < tag.size() && tag[q] == '=') {
        ++q;
        while (q < tag.size() && tag[q] == ' ') ++q;
        if (q < tag.size() && (tag[q] == '"' || tag[q] == '\'')) {
          const char quote = tag[q];
          const size_t close = tag.find(quote, q + 1);
          if (close != std::string_view::npos) return tag.substr(q + 1, close - q - 1);
        }
      }
      pos += name.size();
    }
    return {};
  };
  auto number = [](std::string_view s, float& out) {
    // A percentage is relative to the space around the picture, so it gives no size.
    if (s.empty() || s.find('%') != std::string_view::npos) return false;
    const std::string tmp(s);
    char* endp = nullptr;
    const float v = std::strtof(tmp.c_str(), &endp);
    // Trailing units are ignored, so 24px gives 24; zero, negatives and NaN are refused.
    if (endp == tmp.c_str() || !(v > 0)) return false;
    out = v;
    return true;
  };
  float vw = 0, vh = 0;
  if (number(attr("width"), vw) && number(attr("height"), vh)) {
    w = vw;
    h = vh;
    return true;
  }
  const std::string vb(attr("viewBox"));
  float x0, y0, bw, bh;
  // Spaces or commas may separate the numbers: 0 0 48 32 gives 48 by 32.
  if (!vb.empty() && std::sscanf(vb.c_str(), "%f%*[ ,]%f%*[ ,]%f%*[ ,]%f", &x0, &y0, &bw, &bh) == 4 && bw > 0 && bh > 0) {
    w = bw;
    h = bh;
    return true;
  }
  return false;
}

bool IsFlatArt(std::string_view svg) {
  int shapes = 0;
  for (size_t pos = svg.find('<'); pos != std::string_view::npos; pos = svg.find('<', pos + 1)) {
    const std::string_view rest = svg.substr(pos + 1);
    if (rest.starts_with("svg") || rest.starts_with("/svg") || rest.starts_with("?xml") || rest.starts_with("!--"))
      continue;
    // Any other element, or a second rect, ends the search with false.
    if (!rest.starts_with("rect") || ++shapes > 1) return false;
    const std::string_view tag = rest.substr(0, rest.find('>'));
    // Outlines, gradients and rounded corners would show the stretching of a small raster.
    if (tag.find("stroke") != std::string_view::npos || tag.find("url(") != std::string_view::npos ||
        tag.find("rx") != std::string_view::npos || tag.find("ry") != std::string_view::npos)
      return false;
  }
  return shapes == 1;
}

}  // namespace wm
