#pragma once
// Menu widgets that both scenes use.
namespace wm {

class AudioButton;
class SceneObject;

/// A round sound on/off button (named "AudioButton", 120 x 120) as the last
/// child of `parent`, with its sprites set; the caller positions it.
AudioButton& BuildAudioButton(SceneObject& parent);

}  // namespace wm
