#pragma once
// Strings rendered to textures with SDL_ttf, white (tinted when drawn), kept
// while they are drawn, and the fonts they are rendered in.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/copy_cache.h"
#include "platform/sdl/texture.h"

namespace wm {

class TextTextures {
 public:
  struct Entry {
    std::string text;
    int px = 0;
    bool bold = false;
    int align = 0;  // 1 left, 2 centre, 3 right; 0 for a single line
    TexturePtr tex;
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
  };

  /// `renderer` and `copies` must outlive the textures (Flush or Close
  /// first); `renderedCount` counts the strings rendered.
  void Open(SDL_Renderer* renderer, CopyCache* copies, std::string assetsDir, bool haveTtf, int* renderedCount);
  /// The texture of `text` at `px` pixels, rendered on first use; null when
  /// there is nothing to see or no font. `serial` is the draw it is used in.
  const Entry* Get(const std::string& text, int px, bool bold, int align, uint64_t serial);
  /// After draw `serial`: drops strings not drawn for a while, and the least
  /// recently drawn of those not drawn now beyond a few hundred kilobytes.
  void Evict(uint64_t serial);
  /// Drops every texture (the device lost them); they come back lazily.
  void Flush();
  /// Flush, and the fonts go too.
  void Close();
  int textureCount() const;

 private:
  struct Face {
    std::string path;  // empty: none found
    TTF_Font* font = nullptr;
    int px = 0;  // the size it is set to now
    bool tried = false;
  };
  TTF_Font* Font(int px, bool bold);
  void LoadFonts();

  SDL_Renderer* renderer_ = nullptr;
  CopyCache* copies_ = nullptr;
  std::string assetsDir_;
  bool haveTtf_ = false;
  Face faces_[2];  // regular, bold
  bool fontsLoaded_ = false, fontsMissingWarned_ = false;
  std::unordered_map<uint64_t, Entry> texts_;
  int* rendered_ = nullptr;
};

}  // namespace wm
