#pragma once
// Glancing pupils: jump left or right, hold, come back to the centre, pause.
#include "characters/abstract_timed_controller.h"
#include "platform/math.h"

namespace wm {

/// Sits on the pupils' object and moves it by its local position.
class PupilController : public AbstractTimedController {
 public:
  WM_COMPONENT(PupilController)
  float minLookSeconds = 0.6f;  // seconds, shortest glance and pause at the centre
  float maxLookSeconds = 2.2f;  // seconds, longest glance and pause at the centre

 protected:
  void OnFirstFrame() override;

 private:
  void SetNextEyeShift();
  void LookLeft();
  void LookRight();
  void LookCenter();

  Vec3 left{-2, 0, 0};  // local position when looking left
  Vec3 right{2, 0, 0};  // local position when looking right
};

}  // namespace wm
