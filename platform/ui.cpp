/*
 * Multiplies the alphas of the enabled fade groups from an object up to its root: 0.5 under 0.5
 * gives 0.25.
 */
#include "platform/ui.h"

#include "platform/scene_object.h"

namespace wm {

float EffectiveAlpha(const SceneObject& o) {
  float a = 1;
  for (const SceneObject* p = &o; p; p = p->parent())
    if (const auto* g = p->Get<FadeGroup>(); g && g->enabled()) a *= g->alpha;
  return a;
}

}  // namespace wm
