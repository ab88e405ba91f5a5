#pragma once
// Animation controllers of the menu scene and of the ad widgets.
//
// Menu controller (on the MainController's object). States: "Home",
// "HospitalList", "PatientList". Triggers "Back", "Home", "SelectHospital",
// "SelectPatient"; boolean "FromPlayScene". The menu starts in "Start", which
// leads at once to "PatientList" when "FromPlayScene" is set and to "Home"
// otherwise. Each state's tracks slide its panel in and fade the others out;
// the state's events call MenuPanels' operations that activate the panel it
// shows (so the lists rebuild) and deactivate the others once they are gone.
//
// Reward video controller: "Idle" (default, and reached by "Default"), and
// "MovesAwarded", "VideoSkipped", "VideoFailed" by the triggers of those names;
// each pops in its message child ("AwardedLabel", "SkippedLabel", "FailedLabel").
namespace wm {

struct AnimatorController;

/// Panel paths, relative to the menu object, that the menu tracks animate.
inline constexpr const char* kHomePanel = "HomePanel";
inline constexpr const char* kHospitalPanel = "HospitalPanel";
inline constexpr const char* kPatientPanel = "PatientPanel";

const AnimatorController& MenuAnimatorController();
const AnimatorController& RewardVideoAnimatorController();

}  // namespace wm
