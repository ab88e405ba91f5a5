#include "platform/simulated_ads.h"

#include <cmath>
#include <string>

#include "platform/button.h"
#include "platform/engine.h"
#include "platform/sprite.h"
#include "platform/translation.h"
#include "platform/ui.h"

namespace wm {

/// The test ad's close button calls the service through this.
class SimulatedAdCloser : public Component {
 public:
  WM_COMPONENT(SimulatedAdCloser)
  SimulatedAds* service = nullptr;  // null once the service has gone
  void Close() {
    if (service) service->CloseAd();
  }
  std::span<const Operation> Operations() const override {
    static const Operation ops[] = {WM_OP(SimulatedAdCloser, Close)};
    return ops;
  }
};

namespace {

constexpr Color kInk{0.11f, 0.21f, 0.31f, 1};
constexpr Color kWarning{0.85f, 0.15f, 0.15f, 1};

SceneObject& Obj(Engine& engine, SceneObject& parent, const char* name, Vec3 pos, float w, float h) {
  SceneObject& o = engine.CreateObject(name, &parent);
  o.localPosition = pos;
  o.SetRect(w, h);
  return o;
}

Image& AddImage(SceneObject& o, const char* sprite, Color color, bool blocksPointer) {
  auto& image = o.Add<Image>();
  image.sprite = SpriteNamed(sprite);
  image.color = color;
  image.preserveAspect = false;
  image.raycastTarget = blocksPointer;
  return image;
}

Text& AddText(Engine& engine, SceneObject& parent, const char* name, const std::string& text, Vec3 pos, float size,
              Color color) {
  SceneObject& o = Obj(engine, parent, name, pos, 560, size * 1.4f);
  auto& label = o.Add<Text>();
  label.text = text;
  label.fontSize = size;
  label.color = color;
  return label;
}

/// What the stand-in ad says it is. A placement's id is the game's internal
/// name for it and never shown; the kinds are told apart by the words the
/// ids use for them.
std::string Wording(const std::string& placement) {
  if (placement.find("reward") != std::string::npos)
    // TRANSLATORS: on the stand-in ad that plays in place of a real video which earns extra moves.
    return Tr("A video for extra moves");
  if (placement.find("interstitial") != std::string::npos)
    // TRANSLATORS: on the stand-in ad that shows between levels.
    return Tr("An ad between levels");
  return Tr("An ad");
}

}  // namespace

SimulatedAds::SimulatedAds(Engine& engine, Mode mode)
    : engine_(engine), mode_(mode) {}

// The overlay objects belong to the engine, which may be tearing down right
// now; they are left alone, and their close button is cut off from us.
SimulatedAds::~SimulatedAds() {
  if (SimulatedAdCloser* closer = closer_.get()) closer->service = nullptr;
}

void SimulatedAds::Initialize(const std::string& gameId, bool testMode) {
  gameId_ = gameId;
  testMode_ = testMode;
  if (initialized_) return;  // every ad component initialises; the first starts the clock
  initialized_ = true;
  sinceInit_ = 0;
}

bool SimulatedAds::IsReady(const std::string& placement) const {
  return mode_ != Mode::never && initialized_ && sinceInit_ >= readyDelaySeconds && !placement.empty();
}

void SimulatedAds::Show(const std::string& placement, std::function<void(ShowResult)> onResult) {
  ++shows_;
  if (mode_ == Mode::fail || showing_ || !IsReady(placement)) {
    Queue(std::move(onResult), ShowResult::Failed);
    return;
  }
  showing_ = true;
  placement_ = placement;
  elapsed_ = 0;
  onResult_ = std::move(onResult);
  BuildAdOverlay();
}

void SimulatedAds::ShowBanner(const std::string& placement) {
  if (!IsReady(placement)) return;
  bannerPlacement_ = placement;
  bannerShown_ = true;
  if (!banner_) BuildBanner();
}

void SimulatedAds::HideBanner() {
  bannerShown_ = false;
  RemoveBanner();
}

void SimulatedAds::Update(float frameTime) {
  if (initialized_) sinceInit_ += frameTime;
  if (showing_) {
    elapsed_ += frameTime;
    if (mode_ == Mode::skip && elapsed_ >= skipSeconds) Close(ShowResult::Skipped);
    else if (mode_ == Mode::finish && elapsed_ >= adSeconds) Close(ShowResult::Finished);
    else RefreshOverlay();
  }
  // Deliver what closed in an earlier engine frame; a callback may show the next ad.
  std::vector<PendingResult> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->frame < engine_.frameCount()) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (PendingResult& r : due)
    if (r.callback) r.callback(r.result);
}

void SimulatedAds::CloseAd() {
  if (!showing_) return;
  Close(elapsed_ >= adSeconds ? ShowResult::Finished : ShowResult::Skipped);
}

void SimulatedAds::Close(ShowResult result) {
  showing_ = false;
  placement_.clear();
  RemoveAdOverlay();
  Queue(std::move(onResult_), result);
  onResult_ = {};
}

void SimulatedAds::Queue(std::function<void(ShowResult)> callback, ShowResult result) {
  pending_.push_back({std::move(callback), result, engine_.frameCount()});
}

void SimulatedAds::BuildAdOverlay() {
  SceneObject& root = Obj(engine_, engine_.persistentRoot(), "SimulatedAd", {}, 720, 1280);
  overlay_ = &root;
  // The dimmed backdrop takes every tap, so the game below waits for the ad.
  // It darkens the whole window, the bars beside or above the design area too.
  Image& backdrop = AddImage(root, "fade", {0, 0, 0, 0.85f}, /*blocksPointer=*/true);
  backdrop.sideTile = backdrop.sprite;
  SceneObject& panel = Obj(engine_, root, "Panel", {}, 600, 800);
  AddImage(panel, "panel", Color::White(), /*blocksPointer=*/true);
  AddText(engine_, panel, "Title", Tr("Advertisement"), {0, 300, 0}, 48, kInk);
  AddText(engine_, panel, "Placement", Wording(placement_), {0, 220, 0}, 28, kInk);
  if (testMode_) AddText(engine_, panel, "TestMode", Tr("TEST MODE"), {0, 60, 0}, 56, kWarning);
  countdownText_ = &AddText(engine_, panel, "Countdown", "", {0, -80, 0}, 32, kInk);

  SceneObject& close = Obj(engine_, panel, "CloseAdButton", {0, -290, 0}, 300, 96);
  AddImage(close, "button_red", Color::White(), /*blocksPointer=*/true);
  auto& button = close.Add<Button>();
  auto& closer = close.Add<SimulatedAdCloser>();
  closer.service = this;
  closer_ = Handle<SimulatedAdCloser>(closer);
  button.onClick.Add(closer, "Close");
  closeLabel_ = &AddText(engine_, close, "Label", "", {}, 36, Color::White());
  RefreshOverlay();
}

void SimulatedAds::RefreshOverlay() {
  if (!overlay_) return;
  const int left = static_cast<int>(std::ceil(secondsLeft()));
  // TRANSLATORS: {0} is the number of seconds the stand-in ad still runs.
  if (countdownText_) countdownText_->text = left > 0 ? Fill(Tr("Ad ends in {0}"), left) : Tr("Ad finished");
  if (closeLabel_) closeLabel_->text = left > 0 ? Tr("Skip") : Tr("Close");
}

void SimulatedAds::RemoveAdOverlay() {
  // Hidden at once: removal waits for the end of a frame, which may be a while
  // when the service is updated between frames.
  if (overlay_) {
    overlay_->SetActive(false);
    engine_.Destroy(*overlay_);
  }
  overlay_ = nullptr;
  countdownText_ = nullptr;
  closeLabel_ = nullptr;
}

void SimulatedAds::BuildBanner() {
  SceneObject& strip = Obj(engine_, engine_.persistentRoot(), "SimulatedBanner", {0, -590, 0}, 720, 100);
  banner_ = &strip;
  AddImage(strip, "ad_banner", Color::White(), /*blocksPointer=*/true);
  // Dark letters: the strip is light grey.
  AddText(engine_, strip, "Label", testMode_ ? Tr("TEST MODE banner") : Tr("Your ad here"), {}, 30, kInk);
}

void SimulatedAds::RemoveBanner() {
  if (banner_) {
    banner_->SetActive(false);
    engine_.Destroy(*banner_);
  }
  banner_ = nullptr;
}

}  // namespace wm
