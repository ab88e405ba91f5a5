#pragma once
// Menu widgets that both scenes use.
#include "platform/math.h"

namespace wm {

class AtlasLoader;
class AudioButton;
class Engine;
class SceneObject;

/// The sound on/off button: a round backdrop "AudioButtonRound" (120 x 120,
/// centred on `position` in `parent`) holding the pressable icon
/// "AudioButton" (96 x 96), which carries the Button, the icon's Image and the
/// AudioButton with its sprites. To move it later, move the backdrop
/// (`button.object().parent()`).
AudioButton& BuildAudioButton(SceneObject& parent, Vec3 position = {});

/// The run's AtlasLoader: made on first call as a survivor of scene loads
/// ("AtlasLoader" under the persistent root), so atlas requests are answered
/// in every scene; later calls return the same one.
AtlasLoader& EnsureAtlasLoader(Engine& engine);

}  // namespace wm
