#pragma once
// The guide's hand: on the first level the player meets, a hand shows a
// swap the board allows now, pressing on one pill and sliding to its
// neighbour, again and again until the player makes a swap of their own.
// It waits while a card is open or the board moves, finds a new swap when
// its own no longer works (a reshuffle), and never takes the pointer.
#include <optional>

#include "platform/component.h"
#include "platform/math.h"
#include "rules/guide_topics.h"

namespace wm {

class FadeGroup;
class GuideCards;
class SceneObject;

class GuideHand : public Component {
 public:
  WM_COMPONENT(GuideHand)
  GuideCards* cards = nullptr;   // the hand waits for them; also decides when the level is quiet
  SceneObject* hand = nullptr;   // the hand's picture, a child of this object; its origin is the fingertip
  float cycleSeconds = 2.0f;     // one press, slide and lift

  /// moveMade handler: the player has swapped; the hand is done for good.
  void MoveMade();
  /// The swap the hand shows now, if it shows one.
  std::optional<GuideSwap> Showing() const;
  /// Where the fingertip is now, in world units (meaningful while Showing()).
  Vec3 Fingertip() const;

  std::span<const Operation> Operations() const override;

 protected:
  void OnFirstFrame() override;
  void OnLateFrame() override;

 private:
  void Hide();
  void Pose(float t);

  bool wanted_ = false;  // the swap has not been shown to the end yet
  std::optional<GuideSwap> swap_;
  bool showing_ = false;
  bool recheck_ = true;  // the board moved since the swap was last looked at
  float time_ = 0;
};

}  // namespace wm
