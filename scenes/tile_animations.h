#pragma once
// Animation controllers of the board. They are authored data: states,
// tracks, events and transitions, no logic. Every track animates the tile's
// "Visual" child (scale, rotation, opacity, offset) or its parts (the pill's
// tint, the hint's glow): the tile's own position belongs to its movers.
namespace wm {

struct AnimatorController;

/// One tile: "Default" (first), "SingleThrob", "Refuse" (a red flush, then
/// "RefuseRight", "RefuseLeft", "RefuseUp" or "RefuseDown" by the booleans
/// "RefuseAcross" and "RefuseBack": a nudge towards the partner and back),
/// "Throbbing" (the hint: glows, grows and hops while the bool "Throbbing" is
/// on), "Matched" (ends with the event MatchedAnimationComplete),
/// "NonScoreMatch" (ends with NonScoreMatchComplete).
/// Triggers "SingleThrob", "Refuse", "Default", "Matched", "NonScoreMatch";
/// booleans "Throbbing", "Bomb", "RefuseAcross", "RefuseBack".
const AnimatorController& TileAnimation();

/// The bomb mark on a tile: one looping state, its ring pulsing and its
/// fuse's spark flickering, so a bomb is seen at a glance.
const AnimatorController& BombMarkAnimation();

/// The hint's arrow: one looping state nudging its "Picture" child along the
/// way the hinted tile should move.
const AnimatorController& HintArrowAnimation();

/// The board: "Idle" (first) and "Shaking" (trigger "Shaking"), a short warm
/// flash of the board's frame image behind the cells. The board object itself
/// never moves.
const AnimatorController& BoardAnimation();

}  // namespace wm
