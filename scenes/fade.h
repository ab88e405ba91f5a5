#pragma once
// The full-screen fade with its SceneController, used by both scenes.
namespace wm {

class SceneController;
class SceneObject;

/// Builds the fade as the last child of `parent` (drawn over everything else).
SceneController& BuildFade(SceneObject& parent);

}  // namespace wm
