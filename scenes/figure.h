#pragma once
// Patient figures: the layered figure with its idle animation, and the small
// face-only figure of the patient buttons.
#include <string>

namespace wm {

class CharacterController;
class SceneObject;

/// Builds a full figure (legs, body, face, eyes with pupils, mouth, hair and
/// their idle controllers) as the last child of `parent`, its centre at the
/// parent's origin, drawn at `scale` of the 240 x 360 figure canvas.
CharacterController& BuildFigure(SceneObject& parent, const std::string& name, float scale);

/// Falling pills behind the menus, filling a rect of w x h centred on the parent's origin.
SceneObject& BuildFallingPills(SceneObject& parent, float w, float h);

}  // namespace wm
