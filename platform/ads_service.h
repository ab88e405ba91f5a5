#pragma once
// The advertising service as the game uses it: initialise with a game
// identifier and a test-mode flag, ask whether a placement is ready, show a
// placement (optionally with a result callback), show and hide the banner.
#include <functional>
#include <string>

namespace wm {

enum class ShowResult { Failed, Skipped, Finished };

class AdsService {
 public:
  virtual ~AdsService() = default;
  /// Repeated calls are accepted.
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  /// True once the placement can be shown at once; false before Initialize.
  virtual bool IsReady(const std::string& placement) const = 0;
  /// Shows a placement; the callback (if any) is called once, on the main
  /// thread, in a later frame, when the ad closes.
  virtual void Show(const std::string& placement, std::function<void(ShowResult)> onResult = {}) = 0;
  virtual void ShowBanner(const std::string& placement) = 0;
  virtual void HideBanner() = 0;
  /// Advances the service's own clock; called once per frame by the app.
  virtual void Update(float /*frameTime*/) {}
};

/// A service that never has an ad: used until a real or simulated one is set.
class NoAds final : public AdsService {
 public:
  void Initialize(const std::string&, bool) override {}
  bool IsReady(const std::string&) const override { return false; }
  void Show(const std::string&, std::function<void(ShowResult)>) override {}
  void ShowBanner(const std::string&) override {}
  void HideBanner() override {}
};

}  // namespace wm
