/*
 * Runs the guide's cards one at a time. While none is open, the late step waits for a quiet moment
 * and opens the first card whose topic is unseen and in view; the frame step then fades it in and
 * enables its button until Dismiss closes it. open_ points into `cards`, so that vector must not
 * be resized while a card is up.
 */
#include "rules/guide_cards.h"

#include <algorithm>

#include "platform/animator.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/pointer_input.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "rules/guide_topics.h"
#include "rules/play_controller.h"
#include "rules/targets_controller.h"
#include "state/game_state.h"

namespace wm {

std::span<const Operation> GuideCards::Operations() const {
  static const Operation ops[] = {WM_OP(GuideCards, Dismiss)};
  return ops;
}

bool GuideCards::QuietMoment() {
  if (!playController) return false;
  const Animator* screen = playController->object().Get<Animator>();
  if (!screen || screen->CurrentStateName() != "Playing" || screen->NormalizedTime() < 1.0f) return false;
  // The state can still read "Playing" with an outcome trigger already set, so the name alone does
  // not show that the level goes on.
  if (!playController->OwedOutcome().empty() || screen->IsTriggerSet("Won") || screen->IsTriggerSet("Loss"))
    return false;
  const GameState* state = engine().Find<GameState>();
  if (!state || state->moves <= 0) return false;
  if (targets && targets->AllCured()) return false;
  if (engine().pointer().pressed()) return false;
  return GuideBoardAtRest(engine());
}

void GuideCards::OnLateFrame() {
  if (open_) return;
  bool due = false;
  // Once every card's topic has been seen, this spares the search over the board's tiles that
  // QuietMoment ends with.
  for (const Card& card : cards) due = due || !GuideSeen(engine().prefs(), card.topic);
  if (!due || !QuietMoment()) return;
  for (Card& card : cards) {
    if (GuideSeen(engine().prefs(), card.topic) || !TopicInView(engine(), card.topic)) continue;
    Open(card);
    return;
  }
}

void GuideCards::Open(Card& card) {
  // Marked at once: a card is shown once, also when the level is left under it.
  MarkGuideSeen(engine().prefs(), card.topic);
  open_ = &card;
  shownFor_ = 0;
  if (auto* fade = card.root->Get<FadeGroup>()) fade->alpha = 0;
  if (card.button) card.button->interactable = false;
  card.root->SetActive(true);
}

void GuideCards::OnFrame() {
  if (!open_) return;
  shownFor_ += engine().frameTime();
  // With 0.25 fade seconds, 0.1 s gives an alpha of 0.4; a fade time of zero shows the card fully
  // at once instead of dividing by it.
  if (auto* fade = open_->root->Get<FadeGroup>()) fade->alpha = fadeSeconds > 0 ? std::min(1.0f, shownFor_ / fadeSeconds) : 1.0f;
  if (open_->button) open_->button->interactable = shownFor_ >= minShowSeconds;
}

void GuideCards::Dismiss() {
  // The time is tested here as well as on the button, because Dismiss can be reached without it.
  if (!open_ || shownFor_ < minShowSeconds) return;
  open_->root->SetActive(false);
  open_ = nullptr;
}

}  // namespace wm
