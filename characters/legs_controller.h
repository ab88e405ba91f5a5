#pragma once
// The legs: switches the boolean "walking" of the Animator on the same object.
#include <span>

#include "platform/component.h"

namespace wm {

class LegsController : public Component {
 public:
  WM_COMPONENT(LegsController)
  void IsWalking();     // "walking" <- true
  void IsStationary();  // "walking" <- false

  std::span<const Operation> Operations() const override;
};

}  // namespace wm
