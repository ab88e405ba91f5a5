/*
 * Hands scene builders one shared context through a global pointer.
 */
#include "scenes/scene_context.h"

#include <cassert>

namespace wm {
namespace {
SceneContext* g_context = nullptr;
}

SceneContext& GetSceneContext() {
  assert(g_context && "no scene context: call SetSceneContext before loading a scene");
  return *g_context;
}

// Only the pointer is kept, so the caller's object must outlive its use.
void SetSceneContext(SceneContext* ctx) { g_context = ctx; }

}  // namespace wm
