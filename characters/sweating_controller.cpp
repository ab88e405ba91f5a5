/*
 * Makes the drops once, then moves them every frame and puts each one back at a random spot in
 * spawnLocation when it sinks below despawnY.
 */
#include "characters/sweating_controller.h"

#include <cassert>

#include "platform/affine.h"
#include "platform/engine.h"
#include "platform/prefab.h"

namespace wm {

void SweatingController::OnFirstFrame() {
  assert(sweatDropPrefab && "SweatingController: set sweatDropPrefab");
  // Computed once, so a later change to spawnLocation.y does not move this limit.
  despawnY = spawnLocation.y - 0.4f;
  for (int32_t i = 0; i < numberOfSweatDrops; ++i) {
    SceneObject& drop = engine().Instantiate(*sweatDropPrefab, object());
    sweatDrops.push_back(&drop);
    RestartSweatDrop(drop);
  }
}

void SweatingController::RestartSweatDrop(SceneObject& drop) {
  Random& random = engine().random();
  const float x = random.Range(spawnLocation.x, spawnLocation.x + spawnLocation.width);
  const float y = random.Range(spawnLocation.y, spawnLocation.y + spawnLocation.height);
  // Only the position is renewed; the drop keeps its rotation and so its slope.
  drop.localPosition = {x, y, 0};
}

void SweatingController::OnFrame() {
  movement = {0, -(engine().frameTime() * sweatSpeed), 0};
  for (SceneObject* drop : sweatDrops) {
    // Along the drop's own axes: a tilted drop runs down its own slope.
    const Vec2 along = Turn::Degrees(drop->localRotation).Apply(movement.x, movement.y);
    drop->localPosition = drop->localPosition + Vec3{along.x, along.y, movement.z};
    // Height alone decides: a drop tilted by 60 degrees sinks half as fast and takes twice as long
    // to get here.
    if (drop->localPosition.y < despawnY) RestartSweatDrop(*drop);
  }
}

}  // namespace wm
