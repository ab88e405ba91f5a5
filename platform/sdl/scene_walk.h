#pragma once
// The scene walk: visits the scene graph in drawing order and, for each
// image, text and particle, adds to a digest of the picture, lists it in the
// draw list (for damage) and paints it. One code path serves the cheap
// "did anything change" question and the drawing, so the digest can never
// miss something that drawing uses.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/hash.h"
#include "platform/sdl/draw_list.h"
#include "platform/key_action.h"
#include "platform/sdl/backend_options.h"
#include "platform/sdl/viewport.h"

namespace wm {

class Button;
class Engine;
class Image;
class Painter;
class ParticleEmitter;
class SceneObject;
class SpriteTextures;
struct Sprite;
class Text;
class TextTextures;

class SceneWalk {
 public:
  SceneWalk(Painter& painter, SpriteTextures& sprites, TextTextures& texts, DrawStats& stats)
      : painter_(painter), sprites_(sprites), texts_(texts), stats_(stats) {}
  void SetParticleDot(const Sprite* dot) { particleDot_ = dot; }

  struct Pass {
    bool draw = false;                       // paint, not only look
    std::vector<DrawItem>* items = nullptr;  // when set, every drawn thing is listed here
    const IRect* damage = nullptr;           // when set, only this rectangle is painted
    uint64_t serial = 0;                     // the draw this pass belongs to
  };
  /// Walks the scene, then the survivors of scene loads, then the keyboard
  /// cursor's frame; returns the digest of the picture.
  uint64_t Traverse(Engine& e, const Viewport& view, const std::optional<CursorHighlight>& highlight,
                    const Pass& pass);

  /// The alignment code a label's text is rendered with (1 left, 2 centre, 3 right).
  static int TextAlign(const Text& t);

 private:
  void Object(const SceneObject& o, const Affine& parent, float parentAlpha, const IRect& clip);
  void AddItem(uint64_t key, const Affine& m, float l, float b, float r, float t);
  void DrawImage(const SceneObject& o, const Affine& m, const Image& img, const Button* btn, float alpha);
  /// The image's side tile over the bars beside the design area.
  void DrawSideTiles(const Affine& m, const Image& img, float left, float right, float bottom, float top, float alpha,
                     uint64_t key);
  void DrawText(const SceneObject& o, const Affine& m, const Text& t, float alpha);
  void DrawParticles(const Affine& m, const ParticleEmitter& pe, float alpha);
  void DrawHighlight(const Viewport& view, const CursorHighlight& h);

  Painter& painter_;
  SpriteTextures& sprites_;
  TextTextures& texts_;
  DrawStats& stats_;
  const Sprite* particleDot_ = nullptr;
  // The pass under way.
  Pass pass_;
  Hasher hash_;
  IRect clip_;  // where the scene lets things show
  IRect design_;  // the letterboxed design area
  IRect target_;  // the whole target, bars and all
};

}  // namespace wm
