#pragma once
// An ads service without an SDK: placements become ready a little after
// Initialize, and an interstitial or rewarded video is a full-screen test ad
// with a countdown and a close button, drawn by objects the service builds
// under the engine's persistent root (so they sit over the scene). The banner
// is a strip at the bottom of the screen. "TEST MODE" shows on every ad when
// the service was initialised in test mode.
//
// Results reach the caller on a later frame, from Update.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ads_service.h"
#include "platform/component_handle.h"

namespace wm {

class Engine;
class SceneObject;
class SimulatedAdCloser;
class Text;

class SimulatedAds final : public AdsService {
 public:
  enum class Mode {
    ready,   // ads become ready; the player closes them (skipped before the countdown ends, finished after)
    never,   // nothing ever becomes ready
    fail,    // showing fails at once (reported on the next update)
    skip,    // the ad closes as skipped after skipSeconds
    finish,  // the ad plays to its end and closes as finished
  };

  explicit SimulatedAds(Engine& engine, Mode mode = Mode::ready);
  ~SimulatedAds() override;

  float readyDelaySeconds = 1.5f;  // from Initialize until placements are ready
  float adSeconds = 5.0f;          // length of a full-screen test ad (its countdown)
  float skipSeconds = 1.0f;        // how long a "skip" ad stays up

  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsReady(const std::string& placement) const override;
  void Show(const std::string& placement, std::function<void(ShowResult)> onResult = {}) override;
  void ShowBanner(const std::string& placement) override;
  void HideBanner() override;
  void Update(float frameTime) override;

  /// The close button's action (the overlay's button calls it; so may the built-in player).
  void CloseAd();

  Mode mode() const { return mode_; }
  void SetMode(Mode m) { mode_ = m; }
  bool testMode() const { return testMode_; }
  const std::string& gameId() const { return gameId_; }
  bool adShowing() const { return showing_; }
  const std::string& showingPlacement() const { return placement_; }
  bool bannerShown() const { return bannerShown_; }
  int showCount() const { return shows_; }
  /// Seconds left on the showing ad's countdown.
  float secondsLeft() const { return showing_ ? std::max(0.0f, adSeconds - elapsed_) : 0.0f; }

 private:
  void Close(ShowResult result);
  void Queue(std::function<void(ShowResult)> callback, ShowResult result);
  void BuildAdOverlay();
  void RemoveAdOverlay();
  void RefreshOverlay();
  void BuildBanner();
  void RemoveBanner();

  Engine& engine_;
  Mode mode_;
  bool initialized_ = false;
  bool testMode_ = false;
  std::string gameId_;
  float sinceInit_ = 0;

  bool showing_ = false;
  std::string placement_;
  float elapsed_ = 0;
  std::function<void(ShowResult)> onResult_;
  int shows_ = 0;
  // Results wait for an Update in a later engine frame, so callers never
  // hear back inside Show or in the frame they asked.
  struct PendingResult {
    std::function<void(ShowResult)> callback;
    ShowResult result;
    uint64_t frame;  // engine frame in which the ad closed
  };
  std::vector<PendingResult> pending_;

  bool bannerShown_ = false;
  std::string bannerPlacement_;
  SceneObject* overlay_ = nullptr;
  SceneObject* banner_ = nullptr;
  Text* countdownText_ = nullptr;
  Text* closeLabel_ = nullptr;
  // The overlay's close button, which reaches the service through a plain
  // pointer: cut off when the service goes, so a stray press finds nobody.
  Handle<SimulatedAdCloser> closer_;
};

}  // namespace wm
