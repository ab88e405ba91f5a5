#pragma once
// Head tilts: rest for an idle while, tilt to a random side, hold, return.
// The motion itself lives in the Animator on the same object, which offers
// the triggers "TiltLeft", "TiltRight" and "TiltNeutral".
#include "characters/abstract_timed_controller.h"

namespace wm {

class HeadController : public AbstractTimedController {
 public:
  WM_COMPONENT(HeadController)
  float minTiltTime = 0.8f;  // seconds, shortest time a tilt is held
  float maxTiltTime = 2.0f;  // seconds, longest time a tilt is held
  float minIdleTime = 2.0f;  // seconds, shortest rest between tilts
  float maxIdleTime = 6.0f;  // seconds, longest rest between tilts

 protected:
  void OnFirstFrame() override;

 private:
  void SetNextHeadTilt();
  void TiltLeft();
  void TileRight();  // sets the trigger "TiltRight"
  void TiltNeutral();
  void Trigger(const char* name);
};

}  // namespace wm
