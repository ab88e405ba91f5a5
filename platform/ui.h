#pragma once
// Basic widgets: images, text labels, fade groups and clipping rectangles.
// They hold what the renderer draws; layout lives on SceneObject (rect size
// and pivot), so headless runs use the same widgets without drawing them.
#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/sprite.h"

namespace wm {

/// Shows a sprite in the object's rectangle, tinted by `color`.
class Image final : public Component {
 public:
  WM_COMPONENT(Image)
  const Sprite* sprite = nullptr;  // none draws nothing
  Color color{};                   // tint, multiplied with the sprite; alpha is opacity
  bool raycastTarget = true;       // takes part in pointer hit testing
  bool preserveAspect = true;      // fit the sprite inside the rectangle
  /// Art that carries the image on beside the 720 x 1280 design area, where
  /// a wider screen would show bars: repeated left and right of the image
  /// at its height, in its tint and opacity (a backdrop, a dimmer). None
  /// leaves the bars to the backend's clear colour.
  const Sprite* sideTile = nullptr;
  /// The same above and below the design area, where a screen narrower
  /// than it shows bars there: repeated up from the image's top edge and
  /// down from its bottom edge at its width. None takes `sideTile`, which
  /// suits flat art (a dimmer, the fade) in every direction.
  const Sprite* topTile = nullptr;
  const Sprite* bottomTile = nullptr;
};

/// A text label. `text` is UTF-8.
class Text final : public Component {
 public:
  WM_COMPONENT(Text)
  enum class Align { Left, Center, Right };
  std::string text;
  Color color{};
  float fontSize = 36;  // design pixels
  bool bold = true;
  Align align = Align::Center;
};

/// Opacity for an object and everything under it; nested groups multiply.
class FadeGroup final : public Component {
 public:
  WM_COMPONENT(FadeGroup)
  float alpha = 1;  // 0 transparent .. 1 opaque
};

/// Clips drawing and pointer hits of the object's descendants to its rectangle.
class RectClip final : public Component {
 public:
  WM_COMPONENT(RectClip)
};

/// Effective opacity of an object: the product of its own and its ancestors' fade groups.
float EffectiveAlpha(const class SceneObject& o);

}  // namespace wm
