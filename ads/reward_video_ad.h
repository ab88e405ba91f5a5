#pragma once
// "Watch a video for 5 moves": waits for the rewarded placement, shows it and
// acts on how it ended. The animation controller on the same object has the
// triggers "MovesAwarded", "VideoSkipped", "VideoFailed" and "Default".
#include <cstdint>
#include <string>

#include "platform/ads_service.h"
#include "platform/component.h"
#include "platform/task.h"

namespace wm {

class AwardPop;
class MoveController;
class SceneObject;

class RewardVideoAd : public Component {
 public:
  WM_COMPONENT(RewardVideoAd)
  static constexpr float kPollSeconds = 0.5f;  // seconds between two readiness questions
  static constexpr int32_t kAwardedMoves = 5;  // moves left after a finished video (set, not added)

  bool testing = true;
  std::string androidGameId = "3000001";
  std::string rewardVideoAdId = "rewardedVideo";
  SceneObject* rewardButton = nullptr;       // the offer; shown and hidden by the outcomes
  MoveController* moveController = nullptr;  // its label is refreshed after a reward
  AwardPop* awardPop = nullptr;              // the "+5" beside the moves, played when they arrive; optional

  /// Bound to the reward button.
  void ShowRewardAd();
  void GoMovesAwarded();
  void GoVideoSkipped();
  void GoVideoFailed();
  void GoDefault();

  std::span<const Operation> Operations() const override;

 protected:
  void OnFirstFrame() override;

 private:
  Task WaitForAd();
  void AdFinished(ShowResult result);
  void FireTrigger(const char* trigger);
  std::string GetGameId() const { return androidGameId; }
};

}  // namespace wm
