#include "ads/award_pop.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace wm {

void AwardPop::OnFirstFrame() {
  if (!playing_) object().SetActive(false);
}

void AwardPop::Play() {
  if (!haveBase_) {
    baseY_ = object().localPosition.y;
    haveBase_ = true;
  }
  playing_ = true;
  t_ = 0;
  object().SetActive(true);
  Pose(0);
}

void AwardPop::OnFrame() {
  if (!playing_) return;
  t_ += engine().frameTime();
  if (t_ >= seconds) {
    playing_ = false;
    object().SetActive(false);
    return;
  }
  Pose(t_);
}

void AwardPop::Pose(float t) {
  // Swell from half size to peakScale over the first sixth, settle to 1 by
  // the third, then rise and fade over the last half.
  const float u = seconds > 0 ? std::clamp(t / seconds, 0.0f, 1.0f) : 1.0f;
  float scale = 1;
  if (u < 1.0f / 6) scale = 0.5f + (peakScale - 0.5f) * u * 6;
  else if (u < 1.0f / 3) scale = peakScale - (peakScale - 1) * (u - 1.0f / 6) * 6;
  const float late = std::max(0.0f, (u - 0.5f) * 2);
  object().localScale = {scale, scale, 1};
  object().localPosition.y = baseY_ + rise * late;
  if (FadeGroup* fade = object().Get<FadeGroup>()) fade->alpha = 1 - late;
}

}  // namespace wm
