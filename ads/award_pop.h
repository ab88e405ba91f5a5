#pragma once
// The "+5" that pops up beside the moves when the rewarded video grants
// them: it swells in, settles, rises and fades out, then hides again. Its
// object needs a FadeGroup; it starts hidden.
#include "platform/component.h"

namespace wm {

class AwardPop : public Component {
 public:
  WM_COMPONENT(AwardPop)
  float seconds = 1.6f;  // the whole pop
  float rise = 60;       // design pixels it climbs while it fades
  float peakScale = 1.3f;  // how far it swells before it settles at 1

  /// Shows the pop from its start (again, if it is still playing).
  void Play();
  bool playing() const { return playing_; }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void Pose(float t);
  bool playing_ = false;
  float t_ = 0;
  float baseY_ = 0;
  bool haveBase_ = false;
};

}  // namespace wm
