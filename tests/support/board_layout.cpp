/*
 * Turns lines of text into a grid of cells and back. Parsing goes through the lines in order,
 * splits each at whitespace and gives each token to a cell parser that returns a cell or throws,
 * so a bad layout yields no partial result. The width of the first line is the one the others must
 * match.
 */
#include "tests/support/board_layout.h"

namespace wm::test {
namespace {

bool IsSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f'; }

std::string Where(size_t line, size_t cell) {
  return "board layout: line " + std::to_string(line + 1) + ", cell " + std::to_string(cell + 1) + ": ";
}

std::string Cells(int n) { return std::to_string(n) + (n == 1 ? " cell" : " cells"); }

// Splits the token at its first mark: "R*!" gives the kind "R" with end at 1, and the loop then
// sets both flags. The marks may come in either order.
LayoutCell ParseCell(std::string_view token, size_t line, size_t cell) {
  LayoutCell c;
  if (token == ".") return c;
  const std::string quoted = "\"" + std::string(token) + "\"";
  size_t end = 0;
  while (end < token.size() && token[end] != '*' && token[end] != '!') ++end;
  c.kind = token.substr(0, end);
  if (c.kind.empty()) throw BoardLayoutError(Where(line, cell) + "token " + quoted + " names no tile kind");
  // Only a bare "." returned early, so without this check ".*" would become a frozen tile of a
  // kind named ".".
  if (c.kind == ".") throw BoardLayoutError(Where(line, cell) + "token " + quoted + " marks an empty cell");
  for (size_t i = end; i < token.size(); ++i) {
    if (token[i] != '*' && token[i] != '!')
      throw BoardLayoutError(Where(line, cell) + "token " + quoted + " goes on after its marks");
    // Bound to the flag this mark sets, so one test catches a repeat of either mark.
    bool& mark = token[i] == '*' ? c.frozen : c.bomb;
    if (mark) throw BoardLayoutError(Where(line, cell) + "token " + quoted + " repeats a mark");
    mark = true;
  }
  return c;
}

}  // namespace

BoardLayout ParseBoardLayout(const std::vector<std::string_view>& lines) {
  BoardLayout out;
  for (size_t line = 0; line < lines.size(); ++line) {
    const std::string_view text = lines[line];
    int cols = 0;
    for (size_t i = 0; i < text.size();) {
      if (IsSpace(text[i])) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < text.size() && !IsSpace(text[end])) ++end;
      out.cells.push_back(ParseCell(text.substr(i, end - i), line, static_cast<size_t>(cols)));
      ++cols;
      i = end;
    }
    if (line == 0) out.cols = cols;
    if (cols != out.cols)
      throw BoardLayoutError("board layout: line " + std::to_string(line + 1) + " has " + Cells(cols) + ", line 1 has " +
                             Cells(out.cols));
    ++out.rows;
  }
  // Reached with rows but no cells when every line is blank, since their widths all agree at zero.
  if (out.cells.empty()) throw BoardLayoutError("board layout: empty");
  return out;
}

std::string FormatBoardLayout(const BoardLayout& layout) {
  std::string out;
  for (int row = 0; row < layout.rows; ++row) {
    if (row) out += "\n";
    for (int col = 0; col < layout.cols; ++col) {
      if (col) out += " ";
      const LayoutCell& c = layout.At(col, row);
      out += c.kind.empty() ? "." : c.kind;
      if (c.frozen) out += "*";
      if (c.bomb) out += "!";
    }
  }
  return out;
}

}  // namespace wm::test
