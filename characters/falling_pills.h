#pragma once
// Pills of random picture, size, speed and spin falling through the
// object's rectangle, bigger pills drawn over smaller ones. A pill that
// leaves the bottom comes back above the top as a new random pill.
#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/sprite.h"
#include "platform/task.h"

namespace wm {

class SceneObject;
struct Prefab;

/// Sits on an object with a rectangle; pill positions are local to its centre.
class FallingPills : public Component {
 public:
  WM_COMPONENT(FallingPills)
  /// A root rectangle whose first child is a rectangle carrying the pill's Image.
  const Prefab* pillPrefab = nullptr;
  std::vector<const Sprite*> fallingSprites;  // pill pictures to choose from
  int32_t numPills = 12;                      // pills made on first frame
  float minSpeed = 0, maxSpeed = 0;           // world units per second, falling
  float minRotate = 0, maxRotate = 0;         // degrees per second, spin
  float minSize = 0, maxSize = 0;             // side of the square picture, local units
  float width = 0, height = 0;                // the own rectangle, read on first frame
  std::vector<SceneObject*> falling;          // the pills, in creation order

 protected:
  void OnFirstFrame() override;

 private:
  float RandomSpeed();
  float RandomRotation();
  float GetRandomX();
  float GetRandomY();
  void SetRandomSprite(SceneObject& pill);
  void SetRandomOnScreen(SceneObject& pill);
  void SetRandomAtTop(SceneObject& pill);
  void SetRandomSize(SceneObject& pill);
  void PutBehindBigger(SceneObject& pill);
  /// `renewedThisFrame` marks a fall started by a renewal in this frame: if
  /// that one falls out at once too, the next renewal waits a frame, so a
  /// too small rectangle or a too high speed cannot loop without end.
  void PillHasFallen(SceneObject* pill, bool renewedThisFrame = true);
  Task MovePill(SceneObject* pill, bool renewedThisFrame = false);
};

}  // namespace wm
