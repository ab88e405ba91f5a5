#pragma once
// Sprite atlases. Sprites are SVG art rasterised at one of four scales; the
// renderer asks for an atlas by tag when it first needs one, and whoever
// subscribed (the game's AtlasLoader) answers through the callback.
// Atlas N holds the sprites at N x 2/3 of their design size, so the atlas
// chosen for a screen width of up to 480 x N pixels is never upscaled.
#include <functional>
#include <string>
#include <vector>

namespace wm {

struct SpriteAtlas {
  std::string name;  // "atlas1x" … "atlas4x"
  float scale = 1;   // raster scale relative to design units
};

class AtlasService {
 public:
  using Callback = std::function<void(const SpriteAtlas*)>;
  using Handler = std::function<void(const std::string& tag, const Callback& callback)>;
  /// Subscribes to atlas requests; returns a token for Unsubscribe.
  int Subscribe(Handler h);
  void Unsubscribe(int token);
  /// Asks every subscriber; returns the last atlas handed over, or null when nobody answered.
  const SpriteAtlas* Request(const std::string& tag);
  bool hasSubscribers() const { return !handlers_.empty(); }

  static AtlasService& Instance();

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int next_ = 1;
};

}  // namespace wm
