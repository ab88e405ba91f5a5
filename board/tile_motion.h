#pragma once
// The step all three tile movers share: pull the object towards its
// parent's position at a fixed speed and snap onto it once the rest of the
// way fits into one step.
namespace wm {

class SceneObject;

/// One step at `speed` world units per second over `frameTime` seconds.
/// Returns true when the object arrived (it then sits exactly on its parent).
bool StepTowardsParent(SceneObject& object, float speed, float frameTime);

}  // namespace wm
