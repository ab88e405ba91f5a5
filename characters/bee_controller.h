#pragma once
// A swarm of bees, each flying straight from one random point of a
// rectangle to the next. Every bee has one flight task while active.
#include <cstdint>
#include <vector>

#include "characters/local_rect.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/task.h"

namespace wm {

class SceneObject;
struct Prefab;

class BeeController : public Component {
 public:
  WM_COMPONENT(BeeController)
  const Prefab* beePrefab = nullptr;  // one bee
  LocalRect beeLocation{};            // local units: where bees fly
  int32_t numberOfBees = 3;           // bees made on first frame
  float beeSpeed = 80.0f;             // local units per second
  std::vector<SceneObject*> bees;     // the bees, made on first frame

 protected:
  void OnActivate() override;
  void OnFirstFrame() override;

 private:
  Vec3 GetRandomLocation();
  /// `chained` counts the flights this bee already ended in this frame, so
  /// a swarm in a rectangle smaller than one step cannot loop without end.
  void ResetBeeMovement(SceneObject* bee, int chained = 0);
  Task MoveBeeToPositon(SceneObject* bee, Vec3 destination, int chained);
};

}  // namespace wm
