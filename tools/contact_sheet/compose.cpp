/*
 * Turns PNG shots into 32-bit ARGB surfaces, then either pastes them into one labelled grid or
 * inspects their pixels. Composing takes two passes: the first loads the shots and measures the
 * columns, since the sheet's size depends on them, and the second scales and pastes. Checking and
 * digesting each load their file afresh and share nothing with composing. SDL_ttf is the one thing
 * left running between calls.
 */
#include "tools/contact_sheet/compose.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/hash.h"

namespace wm::sheet {
namespace {

// Lets every early return below free its surfaces.
struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct FontClose {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

constexpr int kGap = 16;
constexpr int kLabelWidth = 260;
constexpr SDL_Color kInk{40, 44, 52, 255};

// One fixed format lets the callers read a pixel as a 32-bit value with alpha in the top byte.
// Null means the file could not be decoded or converted.
Surface LoadArgb(const std::string& png) {
  Surface loaded(IMG_Load(png.c_str()));
  if (!loaded) return nullptr;
  return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

/// Scales to `w` x `h` with linear filtering, halving first while the shot
/// is more than twice the size, so small copies of big screens keep their
/// thin lines instead of skipping them.
Surface ScaledTo(SDL_Surface* src, int w, int h) {
  Surface cur(SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0));
  // Both sides must exceed twice the target. 1920x1080 going to 640x360 is halved once to 960x540,
  // and the last stretch does the rest.
  while (cur && cur->w > 2 * w && cur->h > 2 * h) {
    Surface half(SDL_CreateRGBSurfaceWithFormat(0, cur->w / 2, cur->h / 2, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!half || SDL_SoftStretchLinear(cur.get(), nullptr, half.get(), nullptr) != 0) return nullptr;
    cur = std::move(half);
  }
  if (!cur) return nullptr;
  Surface out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!out || SDL_SoftStretchLinear(cur.get(), nullptr, out.get(), nullptr) != 0) return nullptr;
  return out;
}

// Without a font, or when rendering fails, the text is left out and the sheet is still made.
void DrawText(SDL_Surface* sheet, TTF_Font* font, const std::string& text, int x, int y, int wrap) {
  if (!font || text.empty()) return;
  Surface t(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), kInk, static_cast<Uint32>(wrap)));
  if (!t) return;
  SDL_Rect at{x, y, t->w, t->h};
  SDL_BlitSurface(t.get(), nullptr, sheet, &at);
}

}  // namespace

std::string ComposeSheet(const std::vector<std::string>& columns, const std::vector<SheetRow>& rows,
                         const std::string& fontFile, int cellHeight, const std::string& out) {
  // Every column is as wide as its widest shot at the cell height.
  std::vector<int> widths(columns.size(), 0);
  std::vector<std::vector<Surface>> shots(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < columns.size(); ++c) {
      // A missing, empty or unreadable shot is stored as null, so shots[r][c] exists for every
      // column.
      Surface s = c < rows[r].pngs.size() && !rows[r].pngs[c].empty() ? LoadArgb(rows[r].pngs[c]) : nullptr;
      // At a cell height of 360, 1280x720 gives 640 and 720x1280 gives 202. A column with no
      // loaded shot stays 0 wide.
      if (s) widths[c] = std::max(widths[c], s->w * cellHeight / s->h);
      shots[r].push_back(std::move(s));
    }
  }
  if (TTF_WasInit() == 0 && TTF_Init() != 0) return std::string("cannot start the fonts: ") + TTF_GetError();
  std::unique_ptr<TTF_Font, FontClose> font(fontFile.empty() ? nullptr : TTF_OpenFont(fontFile.c_str(), 22));
  // A heading wider than its column wraps: the band above the shots is as
  // tall as the tallest.
  int headHeight = 48;
  // The 20 covers the 12 pixels above the heading and 8 below it. With no font the band stays 48.
  for (size_t c = 0; c < columns.size() && font; ++c)
    if (Surface t{TTF_RenderUTF8_Blended_Wrapped(font.get(), columns[c].c_str(), kInk,
                                                 static_cast<Uint32>(widths[c] > 0 ? widths[c] : 200))})
      headHeight = std::max(headHeight, t->h + 20);

  int width = kGap + kLabelWidth;
  for (int w : widths) width += w + kGap;
  const int height = headHeight + static_cast<int>(rows.size()) * (cellHeight + kGap) + kGap;
  Surface sheet(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!sheet) return std::string("cannot make the sheet: ") + SDL_GetError();
  // The fill is opaque, so empty cells show the background instead of transparency.
  SDL_FillRect(sheet.get(), nullptr, SDL_MapRGB(sheet->format, 244, 241, 234));

  int x = kGap + kLabelWidth;
  for (size_t c = 0; c < columns.size(); ++c) {
    DrawText(sheet.get(), font.get(), columns[c], x, 12, widths[c] > 0 ? widths[c] : 200);
    x += widths[c] + kGap;
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    const int y = headHeight + static_cast<int>(r) * (cellHeight + kGap);
    DrawText(sheet.get(), font.get(), rows[r].label, kGap, y + cellHeight / 2 - 14, kLabelWidth - kGap);
    x = kGap + kLabelWidth;
    for (size_t c = 0; c < columns.size(); ++c) {
      if (SDL_Surface* s = shots[r][c].get()) {
        // Same rounding as in the measuring pass, so a shot never spills out of its column.
        const int w = s->w * cellHeight / s->h;
        if (Surface small = ScaledTo(s, w, cellHeight)) {
          SDL_Rect at{x, y, w, cellHeight};
          SDL_BlitSurface(small.get(), nullptr, sheet.get(), &at);
        }
      }
      // Advances past empty cells too, keeping later shots under their headings.
      x += widths[c] + kGap;
    }
  }
  // The partial file sits beside the target so the rename stays on one filesystem, and the process
  // id keeps two runs apart. A failed write leaves an earlier sheet untouched.
  const std::string part = out + ".part-" + std::to_string(getpid());
  if (IMG_SavePNG(sheet.get(), part.c_str()) != 0) {
    std::remove(part.c_str());
    return "cannot write " + out + ": " + IMG_GetError();
  }
  if (std::rename(part.c_str(), out.c_str()) != 0) {
    std::remove(part.c_str());
    return "cannot put " + out + " in place";
  }
  return "";
}

std::string CheckShot(const std::string& png, int width, int height) {
  Surface s = LoadArgb(png);
  if (!s) return std::string("cannot read it: ") + IMG_GetError();
  if (s->w != width || s->h != height)
    return "it is " + std::to_string(s->w) + "x" + std::to_string(s->h) + ", not " + std::to_string(width) + "x" +
           std::to_string(height);
  // A screen that drew nothing is one colour (or transparent) all over.
  const auto* px = static_cast<const Uint32*>(s->pixels);
  const int stride = s->pitch / 4;
  const Uint32 first = px[0];
  long differing = 0, transparent = 0;
  for (int y = 0; y < s->h; y += 4)
    for (int x = 0; x < s->w; x += 4) {
      const Uint32 p = px[y * stride + x];
      differing += p != first;
      transparent += (p >> 24) == 0;
    }
  // Rounded up to match the loops: 1280x720 gives 180 * 320 = 57600 samples, so fewer than 576
  // differing ones fail. A wholly transparent shot is reported here as one colour, before the
  // transparency test.
  const long samples = static_cast<long>((s->h + 3) / 4) * ((s->w + 3) / 4);
  if (differing < samples / 100) return "it is nearly one colour all over";
  if (transparent > 0) return "parts of it are transparent (nothing was drawn there)";
  return "";
}

// Returns 0 for an unreadable file. Rows are hashed without their pitch padding, which is not part
// of the picture.
unsigned long long PixelDigest(const std::string& png) {
  Surface s = LoadArgb(png);
  if (!s) return 0;
  uint64_t h = kFnvOffset;
  for (int y = 0; y < s->h; ++y)
    h = Fnv1a(std::string_view(static_cast<const char*>(s->pixels) + y * s->pitch, static_cast<size_t>(s->w) * 4), h);
  return h;
}

}  // namespace wm::sheet
