#pragma once
// The board fixture's text form, parsed without a board: one token per cell
// separated by spaces, row 0 first:
//     R  B  Y
//     R* B  Y!
// A token is a tile kind's name followed by "*" (frozen), "!" (bomb) or both,
// each at most once; "." leaves the cell empty.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace wm::test {

/// A layout the parser refuses; the message names the line, the cell and the reason.
class BoardLayoutError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct LayoutCell {
  std::string kind;  // empty for "."
  bool frozen = false;
  bool bomb = false;
  bool operator==(const LayoutCell&) const = default;
};

struct BoardLayout {
  int cols = 0;
  int rows = 0;
  std::vector<LayoutCell> cells;  // row by row, cols * rows of them
  const LayoutCell& At(int col, int row) const { return cells[static_cast<size_t>(row * cols + col)]; }
};

/// Parses the lines of a layout (each without its line break). Throws
/// BoardLayoutError for an empty layout, lines of different lengths or a bad token.
BoardLayout ParseBoardLayout(const std::vector<std::string_view>& lines);

/// The layout in its text form, rows joined by "\n"; it parses back to the same layout.
std::string FormatBoardLayout(const BoardLayout& layout);

}  // namespace wm::test
