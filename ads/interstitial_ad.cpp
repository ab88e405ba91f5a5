/*
 * Each activation raises a counter in GameState; at the threshold a task polls the ad service
 * until the placement is ready, then shows it. Activation precedes OnFirstFrame, so polling can
 * begin before the service is initialised.
 */
#include "ads/interstitial_ad.h"

#include <cassert>

#include "platform/ads_service.h"
#include "platform/engine.h"
#include "state/game_state.h"

namespace wm {
namespace {

GameState& SurvivingState(const Engine& engine) {
  GameState* state = engine.Find<GameState>();
  assert(state && "the ad components need a GameState in the loaded scenes (BuildGameStateObject)");
  return *state;
}

}  // namespace

std::span<const Operation> InterstitialAd::Operations() const {
  static const Operation ops[] = {WM_OP(InterstitialAd, ShowRewardAd)};
  return ops;
}

void InterstitialAd::OnActivate() {
  GameState& state = SurvivingState(engine());
  ++state.gamesSinceLastAd;
  // Starting from 0, two activations leave 1 and 2; the third reaches 3, and ShowRewardAd puts the
  // count back to 0.
  if (state.gamesSinceLastAd >= kGamesPerAd) ShowRewardAd();
}

void InterstitialAd::OnFirstFrame() { engine().ads().Initialize(GetGameId(), testing); }

void InterstitialAd::ShowRewardAd() {
  // The count restarts at the request, not when the ad finally shows.
  SurvivingState(engine()).gamesSinceLastAd = 0;
  StartTask(WaitForAd());
}

Task InterstitialAd::WaitForAd() {
  while (!engine().ads().IsReady(interstitialAdId)) co_await WaitSeconds{kPollSeconds};
  engine().ads().Show(interstitialAdId);
}

}  // namespace wm
