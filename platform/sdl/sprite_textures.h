#pragma once
// Sprite textures: SVG art rasterised lazily at the atlas scale (or sharper
// where it is drawn bigger), through the raster disk cache when a folder is
// given, and the choice of atlas for the target's width.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/copy_cache.h"
#include "platform/sdl/texture.h"

namespace wm {

class Engine;
struct Sprite;

class SpriteTextures {
 public:
  struct Entry {
    TexturePtr tex;
    int w = 0, h = 0;          // texture size
    float natW = 0, natH = 0;  // natural size from the art
    bool flat = false;         // one plain rectangle: any size looks the same, so it never grows
    bool failed = false;
  };
  struct Settings {
    std::string assetsDir;       // holds art/<name>.svg
    std::string rasterCacheDir;  // empty: no disk cache
    uint64_t rasterCacheAfterNs = 0;
  };

  /// `renderer` and `copies` must outlive the textures (Flush first);
  /// `rasterisedCount` and `atlasRequests` count what their names say;
  /// `*engine`, when set, is told the width the atlas is chosen for.
  void Open(SDL_Renderer* renderer, CopyCache* copies, Settings settings, int* rasterisedCount, int* atlasRequests,
            Engine* const* engine);
  /// The target is `pixelWidth` wide now; a new width asks for the atlas again.
  void SetTargetWidth(int pixelWidth);
  /// The sprite's texture, rasterised on first use at the atlas scale, or
  /// larger when the object is drawn bigger on screen than the atlas provides
  /// for. `pxW` x `pxH` is the rectangle it fills on screen in pixels; `fit`
  /// tells whether the picture keeps its aspect inside it (then the smaller
  /// ratio decides) or is stretched to it (the larger one). Null when the
  /// sprite has no usable art (said once on stderr).
  Entry* Get(const Sprite* s, float pxW, float pxH, bool fit);
  const Entry* Find(const Sprite* s) const;
  /// Whether art on screen was rasterised afresh (sharper) since last asked.
  bool TakeRasterChanged();
  void Flush();
  int textureCount() const;
  float atlasScale() const { return atlasScale_; }
  const std::string& atlasName() const { return atlasName_; }

 private:
  void ChooseAtlas();
  bool Rasterise(const Sprite* s, Entry& st, float rasterScale);

  SDL_Renderer* renderer_ = nullptr;
  CopyCache* copies_ = nullptr;
  Settings settings_;
  int* rasterised_ = nullptr;
  int* atlasRequests_ = nullptr;
  Engine* const* engine_ = nullptr;
  int pixelWidth_ = 0;
  bool atlasValid_ = false;
  int atlasWidth_ = -1;  // pixel width the atlas was chosen for
  float atlasScale_ = 0;
  std::string atlasName_;
  bool rasterChanged_ = false;
  std::unordered_map<const Sprite*, Entry> sprites_;
  std::vector<char> fileBuf_;
};

}  // namespace wm
