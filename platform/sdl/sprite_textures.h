#pragma once
// Sprite textures: each picture kept once, as a texture rasterised from its
// SVG at the width it is drawn (see raster_size.h), made on worker threads
// through the raster disk cache (raster_jobs.h) and uploaded here, on the
// thread that owns the renderer; the surface goes as soon as the texture is
// made, and a picture no longer drawn gives its texture back. Also the
// choice of atlas for the target's width, which the game is told.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/sdl/copy_cache.h"
#include "platform/sdl/raster_size.h"
#include "platform/sdl/texture.h"

namespace wm {

class Engine;
class RasterJobs;
struct Sprite;

class SpriteTextures {
 public:
  struct Entry {
    TexturePtr tex;
    int w = 0, h = 0;          // texture size
    float natW = 0, natH = 0;  // natural size from the art
    bool flat = false;         // one plain rectangle: any size looks the same, so it never grows
    bool failed = false;
    bool making = false;       // a raster is on its way
    bool frozen = false;       // a raster failed: it keeps the one it has
    uint64_t lastDrawn = 0;    // the draw that last asked for it
    RasterSizing sizing;
  };
  struct Settings {
    std::string assetsDir;       // holds art/<name>.svg
    std::string rasterCacheDir;  // empty: no disk cache
    uint64_t rasterCacheAfterNs = 0;
    int threads = -1;            // workers that rasterise; -1: one per core (bounded), 0: in order here
  };
  /// A texture not asked for in this many draws, nor in the last whole repaint, is freed.
  static constexpr uint64_t kUnusedDraws = 60;

  SpriteTextures();
  ~SpriteTextures();

  /// `renderer` and `copies` must outlive the textures (Flush first);
  /// `rasterisedCount` and `atlasRequests` count what their names say;
  /// `*engine`, when set, is told the width the atlas is chosen for.
  void Open(SDL_Renderer* renderer, CopyCache* copies, Settings settings, int* rasterisedCount, int* atlasRequests,
            Engine* const* engine);
  /// The target is `pixelWidth` wide now and shows design units at
  /// `designScale` pixels; a new width asks for the atlas again.
  void SetTarget(int pixelWidth, float designScale);
  /// Draw `serial` begins; `whole` when it repaints the whole picture.
  void BeginDraw(uint64_t serial, bool whole);
  /// The sprite's texture for an object that fills `pxW` x `pxH` pixels on
  /// screen; `fit` tells whether the picture keeps its aspect inside it
  /// (then the smaller ratio decides) or is stretched to it (the larger one).
  /// Null when the sprite has no usable art (said once on stderr) or while
  /// its first raster is being made (FinishRasters hands it over). A texture
  /// that is being made again sharper is returned as it is meanwhile.
  Entry* Get(const Sprite* s, float pxW, float pxH, bool fit);
  const Entry* Find(const Sprite* s) const;
  /// Waits for the rasters asked for since the last call and makes their
  /// textures; true when any was made, so the frame must be painted again.
  bool FinishRasters();
  /// Whether rasters asked for are still to be handed over by FinishRasters.
  bool rastersPending() const;
  /// Frees the textures of pictures no longer drawn (after Draw).
  void DropUnused();
  void Flush();
  int textureCount() const;
  float atlasScale() const { return atlasScale_; }
  const std::string& atlasName() const { return atlasName_; }

 private:
  void ChooseAtlas();
  void StartRaster(const Sprite* s, Entry& st, int width);

  SDL_Renderer* renderer_ = nullptr;
  CopyCache* copies_ = nullptr;
  Settings settings_;
  int* rasterised_ = nullptr;
  int* atlasRequests_ = nullptr;
  Engine* const* engine_ = nullptr;
  int pixelWidth_ = 0;
  float designScale_ = 1;
  bool atlasValid_ = false;
  int atlasWidth_ = -1;  // pixel width the atlas was chosen for
  float atlasScale_ = 0;
  std::string atlasName_;
  uint64_t serial_ = 0;      // the draw under way
  uint64_t lastWhole_ = 0;   // the last draw that repainted everything
  std::unordered_map<const Sprite*, Entry> sprites_;
  std::unique_ptr<RasterJobs> jobs_;
};

}  // namespace wm
