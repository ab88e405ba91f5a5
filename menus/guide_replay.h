#pragma once
// The menu's "Guide" button: the first-time guide shows again from the next
// level on, the hand and every card as if for a new player. Stars and
// settings are left alone.
#include "platform/component.h"

namespace wm {

class GuideReplay : public Component {
 public:
  WM_COMPONENT(GuideReplay)
  /// Bound to the button's press.
  void ReplayGuide();

  std::span<const Operation> Operations() const override;
};

}  // namespace wm
