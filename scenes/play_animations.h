#pragma once
// Animation controllers of the play screen's rules and of the fade. They are
// authored data: states, tracks, events and transitions, no logic.
namespace wm {

struct AnimatorController;

/// The play screen: "Objective" (default) -> "Playing" <-> "Options",
/// "Won", "Lost"; triggers "Play", "Options", "Won", "Loss".
/// Events call PlayScreenDialogs, PlayController and SoundCue on its object.
const AnimatorController& PlayScreenAnimation();
/// The row of counters: "Counting" and "Cured" (trigger "Cured"), whose events
/// call CuredAnimationInProgress mid-way and CuredAnimationComplete at the end.
const AnimatorController& CuredAnimation();
/// One counter: "Idle" and "Throb" (trigger "Throb"); the throb plays the score sound.
const AnimatorController& CounterThrobAnimation();
/// The moves label: "Idle" and "Moved" (trigger "Moved").
const AnimatorController& MovedAnimation();
/// The score label: "Idle" and "Scored" (played directly).
const AnimatorController& ScoredAnimation();
/// A figure cheering: one looping state of little hops.
const AnimatorController& CheerAnimation();
/// The banner of a cured sickness: "Hidden" (default), "Cured" (trigger
/// "Cured"; the row's cured animation plays the sound), "Next" (trigger "Next"), then hidden again.
const AnimatorController& SicknessBannerAnimation();
/// The full-screen fade: "FadeIn" (default), "Idle", "FadeOut" (trigger "FadeOut"),
/// whose last frame calls FadeOutComplete.
const AnimatorController& FadeAnimation();

}  // namespace wm
