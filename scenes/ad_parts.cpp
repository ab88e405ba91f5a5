#include "scenes/ad_parts.h"

#include <string>

#include "ads/award_pop.h"
#include "ads/banner_ad.h"
#include "ads/interstitial_ad.h"
#include "ads/reward_video_ad.h"
#include "platform/animator.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/sprite.h"
#include "platform/translation.h"
#include "platform/ui.h"
#include "rules/move_controller.h"
#include "scenes/menu_animations.h"
#include "scenes/scene_builders.h"

namespace wm {

BannerAd& BuildBannerAd(SceneObject& parent) {
  return parent.engine().CreateObject("BannerAd", &parent).Add<BannerAd>();
}

InterstitialAd& BuildInterstitialAd(SceneObject& parent) {
  return parent.engine().CreateObject("InterstitialAd", &parent).Add<InterstitialAd>();
}

RewardVideoAd& BuildRewardVideo(SceneObject& lostDialog, MoveController* moves) {
  // The offer spans the panel above its button row (restart and menu).
  SceneObject& root = Obj(lostDialog, "RewardVideo", {0, -185, 0}, 560, 96);
  auto& ad = root.Add<RewardVideoAd>();
  root.Add<Animator>(&RewardVideoAnimatorController());
  ad.moveController = moves;

  constexpr float kWidth = 530, kHeight = 96;  // within the panel's dashed inner frame
  SceneObject& button = Obj(root, "RewardVideoButton", {}, kWidth, kHeight);
  auto& image = button.Add<Image>();
  image.sprite = SpriteNamed("button_blue");
  image.preserveAspect = false;
  auto& press = button.Add<Button>();
  press.focusRadius = 48;
  press.firstFocus = true;  // out of moves, the offer comes before starting over
  press.onClick.Add(ad, "ShowRewardAd");
  const float iconX = -kWidth / 2 + kHeight * 0.5f, iconSide = kHeight * 0.5f;
  SceneObject& icon = Obj(button, "Icon", {iconX, 0, 0}, iconSide, iconSide);
  auto& iconImage = icon.Add<Image>();
  iconImage.sprite = SpriteNamed("icon_video");
  iconImage.raycastTarget = false;
  // The caption in the room right of the icon, clear of the rounded end.
  const float left = iconX + iconSide / 2 + kHeight * 0.06f, right = kWidth / 2 - kHeight * 0.3f;
  constexpr int kMoves = RewardVideoAd::kAwardedMoves;
  // TRANSLATORS: on the button of the out-of-moves offer; {0} is the number of moves the video gives.
  MakeText(button, "Label", Fill(TrN("Watch a video: +{0} move", "Watch a video: +{0} moves", kMoves), kMoves),
           {(left + right) / 2, 0, 0}, 26, kWhite, right - left);
  ad.rewardButton = &button;

  // Messages of the outcomes, above the offer; the controller fades them.
  const struct {
    const char* name;
    const char* text;
  } messages[] = {{"AwardedLabel", N_("Keep going!")},
                  {"SkippedLabel", N_("Watch to the end for the moves")},
                  {"FailedLabel", N_("No video right now")}};
  for (const auto& m : messages) {
    SceneObject& holder = Obj(root, m.name, {0, 92, 0}, 560, 50);
    holder.Add<FadeGroup>().alpha = 0;
    // The whole width inside the panel's frame, in letters small enough for a
    // sentence ("Watch to the end for the moves").
    MakeText(holder, "Text", Tr(m.text), {}, 28, kInk, 530);
  }

  // The moves arriving: "+5" pops up just right of the moves counter, in the
  // gap before the score's caption (it never covers either), and rises away.
  if (moves && moves->text) {
    SceneObject& counter = moves->text->object();
    SceneObject& pop = Obj(*counter.parent(), "MovesAwardedPop", counter.localPosition + Vec3{48, 0, 0}, 44, 44);
    pop.Add<FadeGroup>();
    MakeImage(pop, "Badge", "award_badge", {}, 44, 44);
    // TRANSLATORS: pops up beside the moves when the video's moves arrive; {0} is their number.
    MakeText(pop, "Text", Fill(Tr("+{0}"), kMoves), {0, 1, 0}, 21, kWhite, 38);
    ad.awardPop = &pop.Add<AwardPop>();
    ad.awardPop->peakScale = 1.15f;
    ad.awardPop->rise = 36;
    pop.SetActive(false);
  }
  return ad;
}

}  // namespace wm
