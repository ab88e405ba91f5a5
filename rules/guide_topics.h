#pragma once
// What the first-time guide reads from the level on screen: whether a
// topic is in view now, and a swap worth showing with the hand.
#include <optional>

#include "state/guide_progress.h"

namespace wm {

class Engine;
class TileCellController;

/// Whether the level on screen shows the topic now: counters always; the
/// bottom-row rule when the patient has several sicknesses; bombs, frozen
/// and two-colour pills when one of them lies on the board. The swap is
/// always in view (the hand shows it while a swap is possible).
bool TopicInView(Engine& engine, GuideTopic topic);

/// Every tile on the board is at rest and ready for matching.
bool GuideBoardAtRest(Engine& engine);

/// A swap the player can make now: `from`'s pill moved into `to` makes a
/// run (the hint's look-ahead). Of all such swaps the one nearest the
/// board's middle, where the hand is easiest to follow; the first in the
/// cells' order among equals. No random draw: the shared generator sees
/// only the game's own draws, so the guide changes nothing of a level.
struct GuideSwap {
  TileCellController* from = nullptr;
  TileCellController* to = nullptr;
};
std::optional<GuideSwap> FindSwapToShow(Engine& engine);
/// The swap still makes a run on the board as it is now.
bool SwapStillPossible(const GuideSwap& swap);

}  // namespace wm
