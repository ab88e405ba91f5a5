/*
 * Leads the head through rest, tilt and return, each step booking the next. The first frame and
 * every return go through SetNextHeadTilt, which picks the side.
 */
#include "characters/head_controller.h"

#include <cassert>

#include "platform/animator.h"
#include "platform/scene_object.h"

namespace wm {

void HeadController::OnFirstFrame() { SetNextHeadTilt(); }

void HeadController::SetNextHeadTilt() {
  // Each draw is separate, so the same side can come up twice running.
  if (randomBool())
    SetNextTarget([this] { TiltLeft(); }, minIdleTime, maxIdleTime);
  else
    SetNextTarget([this] { TileRight(); }, minIdleTime, maxIdleTime);
}

void HeadController::TiltLeft() {
  Trigger("TiltLeft");
  SetNextTarget([this] { TiltNeutral(); }, minTiltTime, maxTiltTime);
}

void HeadController::TileRight() {
  Trigger("TiltRight");
  SetNextTarget([this] { TiltNeutral(); }, minTiltTime, maxTiltTime);
}

// The idle time is booked as the return starts, so it includes the motion back.
void HeadController::TiltNeutral() {
  Trigger("TiltNeutral");
  SetNextHeadTilt();
}

void HeadController::Trigger(const char* name) {
  Animator* animator = object().Get<Animator>();
  assert(animator && "HeadController: add an Animator with the triggers TiltLeft, TiltRight and TiltNeutral");
  animator->SetTrigger(name);
}

}  // namespace wm
