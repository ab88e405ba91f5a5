#include "scenes/ad_parts.h"

#include <string>

#include "ads/banner_ad.h"
#include "ads/interstitial_ad.h"
#include "ads/reward_video_ad.h"
#include "platform/animator.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/sprite.h"
#include "platform/translation.h"
#include "platform/ui.h"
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
  // Left of the dialog's restart button, on the button row of the lost panel.
  SceneObject& root = Obj(lostDialog, "RewardVideo", {0, -300, 0}, 600, 96);
  auto& ad = root.Add<RewardVideoAd>();
  root.Add<Animator>(&RewardVideoAnimatorController());
  ad.moveController = moves;

  SceneObject& button = Obj(root, "RewardVideoButton", {-125, 0, 0}, 230, 96);
  auto& image = button.Add<Image>();
  image.sprite = SpriteNamed("button_blue");
  image.preserveAspect = false;
  auto& press = button.Add<Button>();
  press.focusRadius = 48;
  press.firstFocus = true;  // out of moves, the offer comes before starting over
  press.onClick.Add(ad, "ShowRewardAd");
  SceneObject& icon = Obj(button, "Icon", {-115 + 53, 0, 0}, 58, 58);
  auto& iconImage = icon.Add<Image>();
  iconImage.sprite = SpriteNamed("icon_video");
  iconImage.raycastTarget = false;
  // The caption sits in the room right of the icon.
  // TRANSLATORS: on the button that plays a video for extra moves.
  constexpr int kMoves = RewardVideoAd::kAwardedMoves;
  MakeText(button, "Label", Fill(TrN("{0} move", "{0} moves", kMoves), kMoves), {41, 0, 0}, 30, kWhite, 148);
  ad.rewardButton = &button;

  // Messages of the outcomes, above the button row; the controller fades them.
  const struct {
    const char* name;
    const char* text;
  } messages[] = {{"AwardedLabel", N_("Keep going!")},
                  {"SkippedLabel", N_("Watch to the end for the moves")},
                  {"FailedLabel", N_("No video right now")}};
  for (const auto& m : messages) {
    SceneObject& holder = Obj(root, m.name, {0, 110, 0}, 560, 50);
    holder.Add<FadeGroup>().alpha = 0;
    // The whole width inside the panel's frame, in letters small enough for a
    // sentence ("Watch to the end for the moves").
    MakeText(holder, "Text", Tr(m.text), {}, 28, kInk, 530);
  }
  return ad;
}

}  // namespace wm
