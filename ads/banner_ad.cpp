#include "ads/banner_ad.h"

#include "menus/scene_names.h"
#include "platform/ads_service.h"
#include "platform/engine.h"

namespace wm {

std::span<const Operation> BannerAd::Operations() const {
  static const Operation ops[] = {
      WM_OP(BannerAd, ShowBannerAd),
      WM_OP(BannerAd, HideBannerAd),
  };
  return ops;
}

// Activation comes before the first frame, so the first readiness question
// reaches the service before it is initialised; the task just keeps asking.
void BannerAd::OnActivate() { StartTask(ShowBannerWhenReady()); }

void BannerAd::OnFirstFrame() { engine().ads().Initialize(GetGameId(), testing); }

void BannerAd::OnDeactivate() { HideBannerAd(); }

void BannerAd::ShowBannerAd() { StartTask(ShowBannerWhenReady()); }

void BannerAd::HideBannerAd() { engine().ads().HideBanner(); }

Task BannerAd::ShowBannerWhenReady() {
  while (!engine().ads().IsReady(bannerAdId)) co_await WaitSeconds{kPollSeconds};
  // The banner belongs to the menus; elsewhere it waits for the next request.
  if (engine().activeSceneName() == kMainScene) engine().ads().ShowBanner(bannerAdId);
}

}  // namespace wm
