/*
 * Moves the drops' alpha towards 1 while an overlay is visible and towards 0 otherwise, judging by
 * what shows and not by the patient's data.
 */
#include "characters/sweat_while_sick.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "characters/character_controller.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace wm {

bool SweatWhileSick::ShowsSickness() const {
  // The figure's own layers carry no fade group; every overlay does at its root.
  std::vector<FadeGroup*> groups;
  figure->object().GetAllInChildren<FadeGroup>(groups);
  for (const FadeGroup* g : groups) {
    // The drops' own group must not count, or visible drops would keep themselves visible.
    if (g->object().IsDescendantOf(&object()) || &g->object() == &object()) continue;
    if (g->alpha > 0) return true;
  }
  return false;
}

void SweatWhileSick::OnLateFrame() {
  assert(figure && "SweatWhileSick: set `figure`");
  FadeGroup* group = object().Get<FadeGroup>();
  assert(group && "SweatWhileSick: add a FadeGroup to the sweat object");
  const float target = ShowsSickness() ? 1.0f : 0.0f;
  const float step = fadeSeconds > 0 ? engine().frameTime() / fadeSeconds : 1.0f;
  // The clamp stops at the target: from 0.9 with a step of 0.2, alpha becomes 1, not 1.1.
  group->alpha = group->alpha < target ? std::min(target, group->alpha + step) : std::max(target, group->alpha - step);
}

}  // namespace wm
