#include "platform/sdl/text_textures.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <string_view>

#include "platform/hash.h"
#include "platform/sdl/font_lookup.h"

namespace wm {

namespace {

constexpr uint64_t kTextKeepFrames = 300;  // unused strings are dropped after this many draws
constexpr size_t kSpareTextBytes = 512u << 10;  // and the least recently drawn beyond this many bytes

uint64_t TextKey(std::string_view s, int px, bool bold, int align) {
  uint64_t x = Fnv1a(s);
  x ^= static_cast<uint64_t>(px) * 0x9e3779b97f4a7c15ull;
  x = Fnv1aByte(x, bold ? 0x51 : 0x17);
  return Fnv1aByte(x, static_cast<uint8_t>(align + 3));
}

}  // namespace

void TextTextures::Open(SDL_Renderer* renderer, CopyCache* copies, std::string assetsDir, bool haveTtf,
                        int* renderedCount) {
  rendered_ = renderedCount;
  renderer_ = renderer;
  copies_ = copies;
  assetsDir_ = std::move(assetsDir);
  haveTtf_ = haveTtf;
}

void TextTextures::LoadFonts() {
  fontsLoaded_ = true;
  const FontPaths paths = FindFonts(assetsDir_);
  faces_[0].path = paths.regular;
  faces_[1].path = paths.bold;
}

TTF_Font* TextTextures::Font(int px, bool wantBold) {
  if (!haveTtf_) return nullptr;
  if (!fontsLoaded_) LoadFonts();
  Face& face = faces_[wantBold ? 1 : 0];
  if (!face.tried) {
    face.tried = true;
    // Read from the file as glyphs are needed, not held whole; without a
    // bold file the regular one is made bold.
    const std::string& own = face.path;
    const std::string& other = faces_[wantBold ? 0 : 1].path;
    for (const std::string* path : {&own, &other}) {
      if (path->empty()) continue;
      SDL_RWops* rw = SDL_RWFromFile(path->c_str(), "rb");
      face.font = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
      if (!face.font) continue;
      face.px = px;
      if (wantBold && path != &own) TTF_SetFontStyle(face.font, TTF_STYLE_BOLD);
      break;
    }
    if (!face.font && !fontsMissingWarned_) {
      fontsMissingWarned_ = true;
      std::fprintf(stderr, "wardmatch: no font found; texts are not drawn\n");
    }
  }
  // One font a file, sized for each string: a font opened per size kept its
  // own tables and glyphs, and each string is rendered once into a texture.
  if (face.font && face.px != px) {
    if (TTF_SetFontSize(face.font, px) != 0) return nullptr;
    face.px = px;
  }
  return face.font;
}

const TextTextures::Entry* TextTextures::Get(const std::string& text, int px, bool wantBold, int align,
                                             uint64_t serial) {
  const bool multiline = text.find('\n') != std::string::npos;
  if (!multiline) align = 0;  // alignment only matters between the lines of one texture
  const uint64_t key = TextKey(text, px, wantBold, align);
  auto it = texts_.find(key);
  if (it != texts_.end() && it->second.px == px && it->second.bold == wantBold && it->second.align == align &&
      it->second.text == text) {
    it->second.lastUsed = serial;
    return it->second.tex ? &it->second : nullptr;
  }
  TTF_Font* font = Font(px, wantBold);
  if (!font) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  SurfacePtr surf;
  if (multiline) {
    TTF_SetFontWrappedAlign(font, align == 1 ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == 3 ? TTF_WRAPPED_ALIGN_RIGHT
                                               : TTF_WRAPPED_ALIGN_CENTER);
    surf.reset(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0));
  } else {
    surf.reset(TTF_RenderUTF8_Blended(font, text.c_str(), white));
  }
  Entry& t = texts_[key];
  copies_->Drop(t.tex);
  t = Entry{};
  t.text = text;
  t.px = px;
  t.bold = wantBold;
  t.align = align;
  t.lastUsed = serial;
  if (!surf) return nullptr;  // nothing visible (only spaces) — remembered as such
  // Rendered white and tinted when drawn: a colour animation reuses the texture.
  t.tex.reset(SDL_CreateTextureFromSurface(renderer_, surf.get()));
  t.w = surf->w;
  t.h = surf->h;
  if (!t.tex) return nullptr;
  SDL_SetTextureBlendMode(t.tex.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t.tex.get(), SDL_ScaleModeLinear);
  ++*rendered_;
  return &t;
}

void TextTextures::Evict(uint64_t serial) {
  // Strings not drawn now are kept a while, for a label that comes back,
  // but within a few hundred kilobytes: a score counting up makes a new
  // string every frame, and each would otherwise stay for seconds.
  std::vector<std::pair<uint64_t, uint64_t>> spare;  // last used, key
  size_t spareBytes = 0;
  for (auto it = texts_.begin(); it != texts_.end();) {
    Entry& t = it->second;
    if (serial - t.lastUsed > kTextKeepFrames) {
      copies_->Drop(t.tex);
      it = texts_.erase(it);
      continue;
    }
    if (t.lastUsed != serial && t.tex) {
      spare.emplace_back(t.lastUsed, it->first);
      spareBytes += static_cast<size_t>(t.w) * static_cast<size_t>(t.h) * 4;
    }
    ++it;
  }
  if (spareBytes <= kSpareTextBytes) return;
  std::sort(spare.begin(), spare.end());  // the least recently drawn first
  for (const auto& [lastUsed, key] : spare) {
    if (spareBytes <= kSpareTextBytes) break;
    auto it = texts_.find(key);
    spareBytes -= static_cast<size_t>(it->second.w) * static_cast<size_t>(it->second.h) * 4;
    copies_->Drop(it->second.tex);
    texts_.erase(it);
  }
}

void TextTextures::Flush() {
  for (auto& [k, t] : texts_) copies_->Drop(t.tex);
  texts_.clear();
}

void TextTextures::Close() {
  if (copies_) Flush();
  for (Face& f : faces_) {
    if (f.font) TTF_CloseFont(f.font);
    f = {};
  }
  fontsLoaded_ = false;
}

int TextTextures::textureCount() const {
  int n = 0;
  for (const auto& [k, t] : texts_) n += t.tex ? 1 : 0;
  return n;
}

}  // namespace wm
