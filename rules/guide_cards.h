#pragma once
// The first-time guide's cards: a short card for each topic, shown the first
// time a level shows it (rules/guide_topics.h) and never again (the progress
// store keeps what was shown, state/guide_progress.h).
//
// A card opens only while the level is in play with the board at rest, no
// outcome decided and no finger down, so it never interrupts a gesture or a
// cascade and never hides how a level ended. Its full-screen dim keeps the
// pointer off the board; a tap anywhere or its button closes it, once it
// has been up for `minShowSeconds` (a tap meant for the board just as the
// card comes up does not wave it away unread). Several topics due at once
// come one card after the other.
#include <vector>

#include "platform/component.h"
#include "state/guide_progress.h"

namespace wm {

class Button;
class FadeGroup;
class PlayController;
class SceneObject;
class TargetsController;

class GuideCards : public Component {
 public:
  WM_COMPONENT(GuideCards)
  struct Card {
    GuideTopic topic = GuideTopic::counters;
    SceneObject* root = nullptr;  // inactive while closed; carries a FadeGroup
    Button* button = nullptr;     // "Got it"
  };
  std::vector<Card> cards;                    // in the order they come when due together
  PlayController* playController = nullptr;   // the screen must be "Playing"
  TargetsController* targets = nullptr;       // no card while every counter reads 0
  float fadeSeconds = 0.25f;                  // seconds the card takes to come up
  float minShowSeconds = 0.4f;                // seconds before a tap closes it

  /// Closes the open card (its button, a tap on the dim, a key).
  void Dismiss();
  /// A card is open: the board is not in play.
  bool CardOpen() const { return open_ != nullptr; }
  /// The open card's button, or null.
  Button* OpenButton() const { return open_ ? open_->button : nullptr; }
  /// The open card's topic; meaningful only while CardOpen().
  GuideTopic OpenTopic() const { return open_ ? open_->topic : GuideTopic::counters; }
  /// Whether the level is at a point where the guide may show something:
  /// in play, the screen's animation done, no outcome owed, moves left, the
  /// board at rest and no finger down.
  bool QuietMoment();

  std::span<const Operation> Operations() const override;

 protected:
  void OnFrame() override;
  void OnLateFrame() override;

 private:
  void Open(Card& card);

  Card* open_ = nullptr;
  float shownFor_ = 0;  // seconds the open card has been up
};

}  // namespace wm
