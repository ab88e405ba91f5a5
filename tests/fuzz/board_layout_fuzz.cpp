// Fuzzes the board fixture's text parser: the input's lines are a layout.
// Every input must parse or fail with a BoardLayoutError; what parses must
// have the size it claims and come back the same from its text form.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/board_layout.h"

namespace {

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "board layout fuzz: %s\n", what.c_str());
  std::abort();
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> lines = Lines(text);
  wm::test::BoardLayout layout;
  try {
    layout = wm::test::ParseBoardLayout(lines);
  } catch (const wm::test::BoardLayoutError& e) {
    if (std::string_view(e.what()).substr(0, 14) != "board layout: ") Finding("unlabelled error: " + std::string(e.what()));
    return 0;
  }
  if (layout.cols <= 0 || layout.rows != static_cast<int>(lines.size()) ||
      layout.cells.size() != static_cast<size_t>(layout.cols) * static_cast<size_t>(layout.rows))
    Finding("the size does not match the cells");
  for (const wm::test::LayoutCell& c : layout.cells)
    if (c.kind.empty() ? c.frozen || c.bomb : c.kind.find_first_of("*! \t\r\n\v\f") != std::string::npos)
      Finding("a cell that its text form cannot hold: \"" + c.kind + "\"");
  const std::string again = wm::test::FormatBoardLayout(layout);
  const wm::test::BoardLayout back = wm::test::ParseBoardLayout(Lines(again));
  if (back.cols != layout.cols || back.rows != layout.rows || back.cells != layout.cells)
    Finding("the text form parses to another layout:\n" + again);
  return 0;
}
