#include "characters/bee_controller.h"

#include <cassert>

#include "platform/engine.h"
#include "platform/prefab.h"

namespace wm {

namespace {
// Flights one bee may end in a single frame before the next one waits for
// the following frame. Only a rectangle smaller than one step gets there.
constexpr int kMaxFlightsPerFrame = 16;
}  // namespace

Vec3 BeeController::GetRandomLocation() {
  Random& random = engine().random();
  const float x = random.Range(beeLocation.x, beeLocation.x + beeLocation.width);
  const float y = random.Range(beeLocation.y, beeLocation.y + beeLocation.height);
  return {x, y, 0};
}

void BeeController::OnFirstFrame() {
  assert(beePrefab && "BeeController: set beePrefab");
  for (int32_t i = 0; i < numberOfBees; ++i) {
    SceneObject& bee = engine().Instantiate(*beePrefab, object());
    bee.localPosition = GetRandomLocation();
    bees.push_back(&bee);
    ResetBeeMovement(&bee);
  }
}

void BeeController::OnActivate() {
  // Deactivation ended the flights; every bee sets off afresh from where it stopped.
  StopAllTasks();
  for (SceneObject* bee : bees) ResetBeeMovement(bee);
}

void BeeController::ResetBeeMovement(SceneObject* bee, int chained) {
  const Vec3 destination = GetRandomLocation();
  StartTask(MoveBeeToPositon(bee, destination, chained));
}

Task BeeController::MoveBeeToPositon(SceneObject* bee, Vec3 destination, int chained) {
  // Mirrored while flying left; straight up or down counts as right.
  bee->localScale = destination.x < bee->localPosition.x ? Vec3{-1, 1, 1} : Vec3{1, 1, 1};
  for (bool firstStep = true;; firstStep = false) {
    const float step = beeSpeed * engine().frameTime();
    if (Distance(bee->localPosition, destination) <= step) {
      bee->localPosition = destination;
      int ended = firstStep ? chained + 1 : 1;
      if (ended >= kMaxFlightsPerFrame) {
        co_await NextFrame{};
        ended = 0;
      }
      ResetBeeMovement(bee, ended);
      co_return;
    }
    bee->localPosition = MoveTowards(bee->localPosition, destination, step);
    co_await NextFrame{};
  }
}

}  // namespace wm
