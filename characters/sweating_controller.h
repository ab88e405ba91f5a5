#pragma once
// Sweat drops that run down inside a rectangle and start again below it.
#include <cstdint>
#include <vector>

#include "characters/local_rect.h"
#include "platform/component.h"
#include "platform/math.h"

namespace wm {

class SceneObject;
struct Prefab;

class SweatingController : public Component {
 public:
  WM_COMPONENT(SweatingController)
  const Prefab* sweatDropPrefab = nullptr;  // one sweat drop
  LocalRect spawnLocation{};                // local units: where drops appear
  int32_t numberOfSweatDrops = 3;           // drops made on first frame
  float sweatSpeed = 40.0f;                 // local units per second, downward
  std::vector<SceneObject*> sweatDrops;     // the drops, made on first frame
  Vec3 movement{};                          // this frame's displacement of every drop
  float despawnY = 0;                       // local y below which a drop starts again

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void RestartSweatDrop(SceneObject& drop);
};

}  // namespace wm
