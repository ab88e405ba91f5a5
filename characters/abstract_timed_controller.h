#pragma once
// A one-slot scheduler: runs one pending operation of its component after a
// random delay. Every operation schedules its successor through
// SetNextTarget before it returns, so a subclass runs an endless cycle from
// its first frame on. Time counts only while the component is active.
#include <functional>

#include "platform/component.h"

namespace wm {

class AbstractTimedController : public Component {
 public:
  /// An operation of this component, made anew at every scheduling.
  using NextFunction = std::function<void()>;

 protected:
  /// The tick: sums frame times and runs the pending operation once the
  /// delay is reached. It neither clears the operation nor resets the
  /// clock; the operation's own SetNextTarget does that.
  void OnFrame() override;

  /// Schedules `next` after a random delay in [minTime, maxTime] seconds.
  void SetNextTarget(NextFunction next, float minTime, float maxTime);
  /// True or false with equal chance (one integer draw in [0, 2)).
  bool randomBool();

  NextFunction nextFunction;  // the pending operation, or none

 private:
  float time = 0;         // seconds counted since the last scheduling
  float targetTime = 10;  // seconds after the last scheduling at which nextFunction runs
};

}  // namespace wm
