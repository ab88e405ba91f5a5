/*
 * Turns a press into a rewarded video and its result into a change of game state. ShowRewardAd
 * starts a task that polls until the placement is ready; the service later calls back with a
 * result, and AdFinished picks one outcome method. Each outcome fires an animation trigger, and
 * only a finished video changes the moves. The outcomes are also registered as operations, so they
 * can run without a video.
 */
#include "ads/reward_video_ad.h"

#include <cassert>

#include "ads/award_pop.h"
#include "platform/animator.h"
#include "platform/component_handle.h"
#include "platform/engine.h"
#include "rules/move_controller.h"
#include "state/game_state.h"

namespace wm {
namespace {

GameState& SurvivingState(const Engine& engine) {
  GameState* state = engine.Find<GameState>();
  assert(state && "RewardVideoAd needs a GameState in the loaded scenes (BuildGameStateObject)");
  return *state;
}

}  // namespace

std::span<const Operation> RewardVideoAd::Operations() const {
  static const Operation ops[] = {
      WM_OP(RewardVideoAd, ShowRewardAd),  WM_OP(RewardVideoAd, GoMovesAwarded), WM_OP(RewardVideoAd, GoVideoSkipped),
      WM_OP(RewardVideoAd, GoVideoFailed), WM_OP(RewardVideoAd, GoDefault),
  };
  return ops;
}

void RewardVideoAd::OnFirstFrame() { engine().ads().Initialize(GetGameId(), testing); }

void RewardVideoAd::ShowRewardAd() {
  // Reset by the press itself, whether or not a video ever shows.
  SurvivingState(engine()).gamesSinceLastAd = 0;
  StartTask(WaitForAd());
}

Task RewardVideoAd::WaitForAd() {
  while (!engine().ads().IsReady(rewardVideoAdId)) co_await WaitSeconds{kPollSeconds};
  // The result arrives frames later; a scene change may have removed us by
  // then, so the callback holds a handle, not the component.
  engine().ads().Show(rewardVideoAdId, [self = Handle<RewardVideoAd>(*this)](ShowResult result) {
    // The handle gives null once the component is gone; the result is then dropped and no moves
    // are granted.
    if (RewardVideoAd* ad = self.get()) ad->AdFinished(result);
  });
}

void RewardVideoAd::AdFinished(ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      GoVideoFailed();
      break;
    case ShowResult::Skipped:
      GoVideoSkipped();
      break;
    case ShowResult::Finished:
      GoMovesAwarded();
      break;
  }
}

void RewardVideoAd::GoMovesAwarded() {
  if (rewardButton) rewardButton->SetActive(false);
  // Stored before UpdateMoves, so the label is refreshed from the new count: with 2 moves left the
  // player ends at 5, not 7.
  SurvivingState(engine()).moves = kAwardedMoves;  // set, not added
  if (moveController) moveController->UpdateMoves();
  if (awardPop) awardPop->Play();
  FireTrigger("MovesAwarded");
}

void RewardVideoAd::GoVideoSkipped() {
  // A skipped video leaves the offer up for another press, while a failed one hides it.
  if (rewardButton) rewardButton->SetActive(true);
  FireTrigger("VideoSkipped");
}

void RewardVideoAd::GoVideoFailed() {
  if (rewardButton) rewardButton->SetActive(false);
  FireTrigger("VideoFailed");
}

void RewardVideoAd::GoDefault() { FireTrigger("Default"); }

void RewardVideoAd::FireTrigger(const char* trigger) {
  Animator* animator = object().Get<Animator>();
  assert(animator && "RewardVideoAd needs an Animator on its own object (see BuildRewardVideo)");
  // With NDEBUG the assert is compiled out; this test then drops the trigger when there is no
  // Animator.
  if (animator) animator->SetTrigger(trigger);
}

}  // namespace wm
