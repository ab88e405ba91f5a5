#pragma once
// Animation controllers of the board. They are authored data: states,
// tracks, events and transitions, no logic. Every track animates the tile's
// "Visual" child (scale, rotation, opacity): the tile's own position belongs
// to its movers.
namespace wm {

struct AnimatorController;

/// One tile: "Default" (first), "SingleThrob", "Refuse", "Throbbing" (loops
/// while the bool "Throbbing" is on), "Matched" (ends with the event
/// MatchedAnimationComplete), "NonScoreMatch" (ends with NonScoreMatchComplete).
/// Triggers "SingleThrob", "Refuse", "Default", "Matched", "NonScoreMatch";
/// booleans "Throbbing", "Bomb".
const AnimatorController& TileAnimation();

/// The board: "Idle" (first) and "Shaking" (trigger "Shaking"), a short warm
/// flash of the board's frame image behind the cells. The board object itself
/// never moves.
const AnimatorController& BoardAnimation();

}  // namespace wm
