#pragma once
// Board sounds play through AudioSource components that live as long as the
// board (cells, swap input, resolver), so the audio toggle mutes them all.
#include <string_view>

namespace wm {

class SceneObject;

/// Plays the AudioSource on `on` whose clip is `clip`; does nothing when there is none.
void PlayBoardSound(const SceneObject& on, std::string_view clip);

}  // namespace wm
