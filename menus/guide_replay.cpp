#include "menus/guide_replay.h"

#include "platform/engine.h"
#include "platform/translation.h"
#include "state/guide_progress.h"

namespace wm {

std::span<const Operation> GuideReplay::Operations() const {
  static const Operation ops[] = {WM_OP(GuideReplay, ReplayGuide)};
  return ops;
}

void GuideReplay::ReplayGuide() {
  wm::ReplayGuide(engine().prefs());
  // TRANSLATORS: said when the player presses "Guide" on the home screen.
  engine().notices().Post(Tr("The guide will show again in your next level."));
}

}  // namespace wm
