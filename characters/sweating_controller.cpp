#include "characters/sweating_controller.h"

#include <cassert>
#include <cmath>
#include <numbers>

#include "platform/engine.h"
#include "platform/prefab.h"

namespace wm {

void SweatingController::OnFirstFrame() {
  assert(sweatDropPrefab && "SweatingController: set sweatDropPrefab");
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
  drop.localPosition = {x, y, 0};
}

void SweatingController::OnFrame() {
  movement = {0, -(engine().frameTime() * sweatSpeed), 0};
  for (SceneObject* drop : sweatDrops) {
    // Along the drop's own axes: a tilted drop runs down its own slope.
    const float r = drop->localRotation * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    drop->localPosition = drop->localPosition + Vec3{movement.x * c - movement.y * s, movement.x * s + movement.y * c,
                                                     movement.z};
    if (drop->localPosition.y < despawnY) RestartSweatDrop(*drop);
  }
}

}  // namespace wm
