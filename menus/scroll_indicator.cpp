#include "menus/scroll_indicator.h"

#include <algorithm>

#include "platform/scene_object.h"
#include "platform/scroll_view.h"
#include "platform/ui.h"

namespace wm {

void ScrollIndicator::Refresh() {
  if (!scroll || !thumb || !scroll->content || !scroll->viewport) return;
  const float track = object().size.y;
  const float view = scroll->viewport->size.y;
  const float content = scroll->content->size.y;
  // The track and the thumb show through one fade group, so a list that fits shows no bar.
  const bool fits = content <= view + 0.5f || track <= 0;
  if (FadeGroup* fade = object().Get<FadeGroup>()) fade->alpha = fits ? 0.0f : 1.0f;
  if (fits) return;
  const float h = std::clamp(track * view / content, std::min(minThumbHeight, track), track);
  // The position within the ends: past them (the elastic overscroll) the thumb stays at the end.
  const float top = std::clamp(scroll->VerticalNormalizedPosition(), 0.0f, 1.0f);
  thumb->size.y = h;
  thumb->localPosition.y = -(track - h) / 2 + (track - h) * top;
}

}  // namespace wm
