#pragma once
// Animation controllers of the figure: the legs ("walking") and the head
// ("TiltLeft", "TiltRight", "TiltNeutral"). Built once, shared by every figure.
namespace wm {

struct AnimatorController;

const AnimatorController& LegsAnimatorController();
const AnimatorController& HeadAnimatorController();

}  // namespace wm
