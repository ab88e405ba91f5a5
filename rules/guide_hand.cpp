#include "rules/guide_hand.h"

#include <algorithm>

#include "board/tile_cell_controller.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "rules/guide_cards.h"

namespace wm {
namespace {
float Smooth(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}
}  // namespace

std::span<const Operation> GuideHand::Operations() const {
  static const Operation ops[] = {WM_OP(GuideHand, MoveMade)};
  return ops;
}

void GuideHand::OnFirstFrame() {
  wanted_ = !GuideSeen(engine().prefs(), GuideTopic::swap);
  Hide();
}

void GuideHand::MoveMade() {
  if (!wanted_) return;
  wanted_ = false;
  MarkGuideSeen(engine().prefs(), GuideTopic::swap);
  Hide();
}

void GuideHand::Hide() {
  showing_ = false;
  if (hand) hand->SetActive(false);
}

std::optional<GuideSwap> GuideHand::Showing() const {
  if (!showing_) return std::nullopt;
  return swap_;
}

Vec3 GuideHand::Fingertip() const { return hand ? hand->worldPosition() : Vec3{}; }

void GuideHand::OnLateFrame() {
  if (!wanted_) return;
  // Cards first; then the hand, on a board at rest in play.
  if (!cards || cards->CardOpen() || !cards->QuietMoment()) {
    Hide();
    time_ = 0;
    recheck_ = true;
    return;
  }
  // A board at rest changes only through a swap or a reshuffle, and both
  // move pills: the swap is looked at again only after the board moved.
  if (recheck_ && (!swap_ || !SwapStillPossible(*swap_))) {
    swap_ = FindSwapToShow(engine());
    time_ = 0;
  }
  recheck_ = false;
  if (!swap_) {
    Hide();
    return;
  }
  if (!showing_) {
    showing_ = true;
    if (hand) hand->SetActive(true);
  }
  time_ += engine().frameTime();
  if (cycleSeconds > 0) while (time_ >= cycleSeconds) time_ -= cycleSeconds;
  Pose(cycleSeconds > 0 ? time_ / cycleSeconds : 0);
}

// One cycle: come in over the first pill (0-0.2), press (0.2-0.3), slide to
// the neighbour (0.3-0.7), lift and fade (0.7-0.9), rest unseen (0.9-1).
void GuideHand::Pose(float t) {
  if (!hand || !swap_) return;
  const Vec3 a = swap_->from->object().worldPosition(), b = swap_->to->object().worldPosition();
  const float slide = Smooth((t - 0.3f) / 0.4f);
  const Vec3 tip = a + (b - a) * slide;
  hand->SetWorldPosition(tip);
  const float pressed = t < 0.2f ? 0 : t < 0.3f ? (t - 0.2f) / 0.1f : t < 0.7f ? 1 : std::max(0.0f, 1 - (t - 0.7f) / 0.1f);
  const float s = 1.15f - 0.15f * pressed;  // a little smaller while pressing, as if nearer the screen
  hand->localScale = {s, s, 1};
  float alpha = 1;
  if (t < 0.2f) alpha = t / 0.2f;
  else if (t > 0.9f) alpha = 0;
  else if (t > 0.75f) alpha = 1 - (t - 0.75f) / 0.15f;
  if (auto* fade = hand->Get<FadeGroup>()) fade->alpha = alpha;
}

}  // namespace wm
