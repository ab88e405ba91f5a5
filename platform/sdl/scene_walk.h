#pragma once
// The scene walk: visits the scene graph in drawing order once a frame and,
// for each image, text and particle, adds to a digest of the picture, lists
// a draw item (for damage) and a paint op (for the painter). One walk serves
// the "did anything change" question, the damage and the painting, so the
// digest can never miss something that drawing uses, and what is painted is
// decided before anything is.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/hash.h"
#include "platform/key_action.h"
#include "platform/sdl/backend_options.h"
#include "platform/sdl/draw_list.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/viewport.h"

namespace wm {

class Button;
class Engine;
class Image;
class ParticleEmitter;
class SceneObject;
class SpriteTextures;
struct Sprite;
class Text;
class TextTextures;

/// Everything one walk found: the digest, the draw items and what to paint.
struct FrameList {
  uint64_t digest = 0;
  std::vector<DrawItem> items;
  PaintList paint;
};

class SceneWalk {
 public:
  SceneWalk(const Painter& painter, SpriteTextures& sprites, TextTextures& texts, DrawStats& stats)
      : painter_(painter), sprites_(sprites), texts_(texts), stats_(stats) {}
  void SetParticleDot(const Sprite* dot) { particleDot_ = dot; }

  /// Walks the scene, then the survivors of scene loads, then the keyboard
  /// cursor's frame, into `out`. Textures are made or looked up on the way;
  /// `serial` is the draw the list is for.
  void Traverse(Engine& e, const Viewport& view, const std::optional<CursorHighlight>& highlight, uint64_t serial,
                FrameList& out);

  /// The alignment code a label's text is rendered with (1 left, 2 centre, 3 right).
  static int TextAlign(const Text& t);

 private:
  void Object(const SceneObject& o, const Affine& parent, float parentAlpha, const IRect& clip);
  /// Lists the item for the local rectangle (l, b, r, t) mapped by `m` and,
  /// when `op` is given, the op, whose reach the item's box covers too.
  void Add(uint64_t key, const Affine& m, float l, float b, float r, float t, PaintOp* op);
  void DrawImage(const SceneObject& o, const Affine& m, const Image& img, const Button* btn, float alpha);
  /// The image's side tiles over the bars beside, above or below the design area.
  void DrawSideTiles(const Affine& m, const Image& img, float left, float right, float bottom, float top, float alpha,
                     uint64_t key);
  /// Copies of `tile` from the image's edge across one bar, clipped to it:
  /// `lo`..`hi` the image's extent along the bar (local x for the bars above
  /// and below, y for those beside), `edge` its side facing the bar, `out`
  /// the way away from the design area (-1 left or down, +1 right or up).
  void TileBar(const Affine& m, const Image& img, const Sprite* tile, bool vertical, float lo, float hi, float edge,
               float out, float barPixels, const IRect& bar, float alpha);
  void DrawText(const SceneObject& o, const Affine& m, const Text& t, float alpha);
  void DrawParticles(const Affine& m, const ParticleEmitter& pe, float alpha);
  void DrawHighlight(const Viewport& view, const CursorHighlight& h);

  const Painter& painter_;
  SpriteTextures& sprites_;
  TextTextures& texts_;
  DrawStats& stats_;
  const Sprite* particleDot_ = nullptr;
  // The walk under way.
  FrameList* out_ = nullptr;
  uint64_t serial_ = 0;
  Hasher hash_;
  IRect clip_;  // where the scene lets things show
  IRect design_;  // the letterboxed design area
  IRect target_;  // the whole target, bars and all
};

}  // namespace wm
