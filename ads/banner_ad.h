#pragma once
// Shows the banner placement while its object is active, in the menu scene only.
#include <string>

#include "platform/component.h"
#include "platform/task.h"

namespace wm {

class BannerAd : public Component {
 public:
  WM_COMPONENT(BannerAd)
  /// Seconds between two readiness questions.
  static constexpr float kPollSeconds = 0.5f;

  bool testing = true;                  // test mode at the ads service
  std::string androidGameId = "3000001";  // game identifier at the ads service (Android)
  std::string bannerAdId = "banner_bottom";

  /// Waits for the banner placement and shows it if the menu scene is active.
  void ShowBannerAd();
  /// Hides the banner (it can be shown again).
  void HideBannerAd();

  std::span<const Operation> Operations() const override;

 protected:
  void OnActivate() override;
  void OnFirstFrame() override;
  void OnDeactivate() override;

 private:
  Task ShowBannerWhenReady();
  std::string GetGameId() const { return androidGameId; }
};

}  // namespace wm
