/*
 * Shifts its object along local x while the legs' Animator has "walking" set; otherwise the object
 * stays put.
 */
#include "characters/walk_across.h"

#include <cassert>

#include "characters/character_controller.h"
#include "characters/legs_controller.h"
#include "platform/animator.h"
#include "platform/engine.h"

namespace wm {

void WalkAcross::OnFrame() {
  assert(figure && figure->legs && "WalkAcross: set `figure` to a figure with legs");
  const Animator* legs = figure->legs->object().Get<Animator>();
  if (!legs || !legs->GetBool("walking")) return;
  SceneObject& o = object();
  o.localPosition.x += speed * engine().frameTime();
  // The overshoot is dropped: with the default bounds, a figure reaching 463 goes to exactly -460.
  if (speed >= 0 && o.localPosition.x > toX) o.localPosition.x = fromX;
  if (speed < 0 && o.localPosition.x < fromX) o.localPosition.x = toX;
}

}  // namespace wm
