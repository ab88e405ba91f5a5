#include "characters/abstract_timed_controller.h"

#include "platform/engine.h"

namespace wm {

void AbstractTimedController::OnFrame() {
  time += engine().frameTime();
  if (time < targetTime) return;
  if (!nextFunction) return;
  // The operation reschedules itself, replacing nextFunction while it runs;
  // call a copy so the running callable stays alive until it returns.
  NextFunction run = nextFunction;
  run();
}

void AbstractTimedController::SetNextTarget(NextFunction next, float minTime, float maxTime) {
  time = 0;
  targetTime = engine().random().Range(minTime, maxTime);
  nextFunction = std::move(next);
}

bool AbstractTimedController::randomBool() { return engine().random().Range(0, 2) == 0; }

}  // namespace wm
