#pragma once
// Lays the shots of the contact sheet out on one picture: a row per screen
// with its label, a column per screen size, every shot scaled to one height.
#include <string>
#include <vector>

namespace wm::sheet {

struct SheetRow {
  std::string label;
  std::vector<std::string> pngs;  // one per size, in column order; "" leaves the cell empty
};

/// Writes the sheet as PNG to `out` (through a temporary file). `columns`
/// heads the columns. Returns "" or what went wrong.
std::string ComposeSheet(const std::vector<std::string>& columns, const std::vector<SheetRow>& rows,
                         const std::string& fontFile, int cellHeight, const std::string& out);

/// Whether a shot shows something: "" when it does, else why not (a picture
/// of one colour, or not the size asked for).
std::string CheckShot(const std::string& png, int width, int height);

/// A digest of a shot's pixels, to tell whether two screens differ.
unsigned long long PixelDigest(const std::string& png);

}  // namespace wm::sheet
