#pragma once
// Builders for the ad components, placed by the scenes that use them.
namespace wm {

class BannerAd;
class InterstitialAd;
class MoveController;
class RewardVideoAd;
class SceneObject;

/// The banner component of the menu scene.
BannerAd& BuildBannerAd(SceneObject& parent);
/// The interstitial counter; the caller activates its object once per game played.
InterstitialAd& BuildInterstitialAd(SceneObject& parent);
/// The "watch a video for 5 moves" button, made inside the lost dialog.
RewardVideoAd& BuildRewardVideo(SceneObject& lostDialog, MoveController* moves);

}  // namespace wm
