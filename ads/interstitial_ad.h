#pragma once
// Counts games in the surviving GameState: every activation of its object is
// one game, and every third asks for the interstitial placement.
#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/task.h"

namespace wm {

class InterstitialAd : public Component {
 public:
  WM_COMPONENT(InterstitialAd)
  static constexpr float kPollSeconds = 0.5f;  // seconds between two readiness questions
  static constexpr int32_t kGamesPerAd = 3;    // counted games per interstitial

  bool testing = true;
  std::string androidGameId = "3000001";
  std::string interstitialAdId = "interstitial_video";

  /// Asks for the interstitial now: restarts the count and shows the
  /// placement once it is ready. (Named like the rewarded video's press.)
  void ShowRewardAd();

  std::span<const Operation> Operations() const override;

 protected:
  void OnActivate() override;
  void OnFirstFrame() override;

 private:
  Task WaitForAd();
  std::string GetGameId() const { return androidGameId; }
};

}  // namespace wm
