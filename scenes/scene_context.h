#pragma once
// What the scene builders need besides the engine: the loaded content, the
// channel assets and the start-up choices. Set once by the app (or a test)
// before the first scene loads; lives for the whole run.
#include <optional>
#include <string>

#include "events/channels.h"

namespace wm {

class Content;

struct SceneContext {
  const Content* content = nullptr;
  Channels* channels = nullptr;
  /// Hospital and patient the scene's game state starts with (the survivor
  /// keeps whatever it had; these only seed the first one).
  int startHospital = 0;
  int startPatient = 0;
  /// True when running without a window: builders may skip purely visual parts.
  bool headless = true;
};

/// The context of this run. Asserts when used before SetSceneContext.
SceneContext& GetSceneContext();
void SetSceneContext(SceneContext* ctx);

}  // namespace wm
