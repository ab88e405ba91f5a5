#pragma once
// Small helpers the scene builders share: a bare object with a rect, an
// image, a text label and a captioned or icon-only button, all in design
// units with the parent's centre as origin.
#include <string>

#include "platform/math.h"
#include "platform/ui.h"

namespace wm {

class Button;
class Image;
class SceneObject;

inline constexpr Color kInk{0.11f, 0.21f, 0.31f, 1};  // dark text on the cream panels and white cards
inline constexpr Color kWhite{1, 1, 1, 1};

/// A child of `parent` at `pos`; with a rect when both sides are given.
SceneObject& Obj(SceneObject& parent, const std::string& name, Vec3 pos, float w = 0, float h = 0);

/// An image child; it lets the pointer through unless `blocksPointer`.
Image& MakeImage(SceneObject& parent, const std::string& name, const char* sprite, Vec3 pos, float w, float h,
                 bool blocksPointer = false);

Text& MakeText(SceneObject& parent, const std::string& name, const std::string& text, Vec3 pos, float size,
               Color color = kInk, float w = 400, Text::Align align = Text::Align::Center);

/// A pill-shaped button with a caption right of its icon, or an icon-only
/// one; the sprite fills the rect.
Button& MakeButton(SceneObject& parent, const std::string& name, const char* sprite, const std::string& caption,
                   const char* icon, Vec3 pos, float w, float h);

/// A dialog: a full-screen dimming image that keeps the pointer from what
/// lies beneath, and a panel. Returns the panel; the dialog itself is its
/// parent, transparent until whatever shows it fades it in.
SceneObject& MakeDialog(SceneObject& parent, const std::string& name, float w, float h, bool startShown);

}  // namespace wm
