#pragma once
// Scaled and turned copies of textures for SDL's software renderer, kept
// while they are drawn.
//
// Scaled ("fitted") copies: a size a picture keeps being drawn at is scaled
// once. With partial redraw they matter for looks, not only speed: SDL
// samples a scaled copy differently when a clip cuts it, so a repainted
// rectangle through a scaled picture would show its edges; an unscaled copy
// is cut without a seam.
//
// Turned copies: SDL turns a picture pixel by pixel on every draw, and a
// figure tilting its head or swinging its legs turned a dozen layers a
// frame: more than all the rest of a busy frame. Angles are held to steps
// of whole degrees, coarser for small pictures (TurnStep), and each turned
// picture is kept within a memory budget (least recently drawn out first),
// so an animation that swings to and fro turns each of its angles once.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/sdl/copy_budget.h"
#include "platform/sdl/texture.h"

namespace wm {

class CopyCache {
 public:
  /// Turned copies that come back (see TurnedTiers) are kept in this many
  /// bytes: a level's figure keeps every angle of its clips in about 6.6 MB.
  /// The menu's pills come to each angle once (all their angles would take
  /// over 40 MB), so they hold only the copies of the last few frames. At
  /// one pixel per design unit; a bigger picture gets room in proportion.
  static constexpr size_t kTurnedBudgetBytes = 8u << 20;

  struct Turned {
    int w = 0, h = 0;    // the unturned size on screen
    int degrees = 0;     // clockwise
    bool mirror = false;
    int bw = 0, bh = 0;  // the turned picture's box
    uint64_t lastUsed = 0;
    TexturePtr tex;
  };

  void SetRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }
  /// Pixels per design unit on the target: the budget grows with its square.
  void SetScale(float scale) {
    const double k = scale > 1 ? static_cast<double>(scale) * scale : 1.0;
    turned_.SetKeptBudget(static_cast<size_t>(static_cast<double>(kTurnedBudgetBytes) * k));
  }
  /// `tex` scaled to w x h, once that size has been asked for twice (a size
  /// seen once may be a step of an animation); null until then.
  SDL_Texture* Fitted(SDL_Texture* tex, int w, int h, uint64_t serial);
  /// `tex` at w x h turned clockwise by `degrees` (mirrored first), in a box
  /// with a pixel of room around it (TurnedBox); null when no texture can be
  /// made. `degrees` is expected held to the picture's step (HeldAngle).
  const Turned* TurnedCopy(SDL_Texture* tex, int w, int h, int degrees, bool mirror, uint64_t serial);
  /// Drops every copy of `tex`, before it goes.
  void Forget(SDL_Texture* tex);
  /// Forgets the copies of `tex`, then frees it.
  void Drop(TexturePtr& tex) {
    if (!tex) return;
    Forget(tex.get());
    tex.reset();
  }
  void Clear();
  size_t turnedBytes() const { return turned_.bytes(); }
  /// Bytes of the scaled copies held.
  size_t fittedBytes() const;
  /// Bytes of the turned copies that came back and are kept.
  size_t keptTurnedBytes() const { return turned_.keptBytes(); }
  /// Scaled and turned copies made since the cache was made: each one is a
  /// pass of SDL's software scaler, so their rate is what the cache costs.
  long copiesMade() const { return made_; }

 private:
  struct Fit {
    int w = 0, h = 0;
    int hits = 0;
    uint64_t lastUsed = 0;
    TexturePtr tex;
  };
  struct TurnKey {
    SDL_Texture* tex;
    int w, h, degrees;
    bool mirror;
    bool operator==(const TurnKey&) const = default;
  };
  struct TurnKeyHash {
    size_t operator()(const TurnKey& k) const;
  };
  /// A new w x h texture holding `tex` as it is (no tint, no blending),
  /// turned clockwise by `degrees` into `dst` (nullptr: all of it); the
  /// renderer's target, clip and draw state are left as they were.
  TexturePtr CopyInto(SDL_Texture* tex, int w, int h, const SDL_FRect* dst, int degrees, bool mirror);

  SDL_Renderer* renderer_ = nullptr;
  std::unordered_map<SDL_Texture*, std::vector<Fit>> fitted_;
  TurnedTiers<TurnKey, Turned, TurnKeyHash> turned_{kTurnedBudgetBytes};
  long made_ = 0;
};

}  // namespace wm
