/*
 * Works on world positions, so it closes whatever gap is left when a tile is re-parented without
 * moving on screen.
 */
#include "board/tile_motion.h"

#include "platform/math.h"
#include "platform/scene_object.h"

namespace wm {

bool StepTowardsParent(SceneObject& object, float speed, float frameTime) {
  const float step = speed * frameTime;
  const Vec3 from = object.worldPosition();
  const Vec3 to = object.parent() ? object.parent()->worldPosition() : Vec3{};
  const float distance = Distance(from, to);
  // With speed 3 and a 0.1 s frame the step is 0.3: a gap of 0.2 snaps, a gap of 0.6 is halved. A
  // gap of zero also ends here, before the division below.
  if (step >= distance) {
    object.localPosition = {0, 0, 0};
    return true;
  }
  object.SetWorldPosition(from + (to - from) * (step / distance));
  return false;
}

}  // namespace wm
