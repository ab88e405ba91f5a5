#include "scenes/notice_strip_part.h"

#include "menus/notice_strip.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "scenes/scene_builders.h"

namespace wm {

NoticeStrip& BuildNoticeStrip(SceneObject& canvas) {
  constexpr float kWidth = 660, kHeight = 140;
  // Low on the screen, clear of the banner, where a passing message covers
  // the least of what the player needs; it lets every touch through.
  SceneObject& strip = Obj(canvas, "NoticeStrip", {0, -490, 0}, kWidth, kHeight);
  auto& fade = strip.Add<FadeGroup>();
  fade.alpha = 0;
  Image& panel = MakeImage(strip, "Panel", "notice_bar", {}, kWidth, kHeight);
  panel.preserveAspect = false;
  MakeImage(strip, "Icon", "notice_icon", {-kWidth / 2 + 56, 0, 0}, 56, 56);
  const float left = -kWidth / 2 + 104, right = kWidth / 2 - 34;
  Text& label = MakeText(strip, "Label", "", {(left + right) / 2, 0, 0}, 28, kWhite, right - left, Text::Align::Left);
  auto& notices = strip.Add<NoticeStrip>();
  notices.label = &label;
  notices.fade = &fade;
  notices.panel = &panel.object();
  return notices;
}

}  // namespace wm
