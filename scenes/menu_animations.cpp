/*
 * Builds the state tables that move the menu between its panels and show the outcome of a reward
 * video. The small helpers make single parameters, states, transitions and tracks; PanelState and
 * Outcome combine them into whole states, and the two Make functions add the triggers and
 * transitions. Each table is built on the first call of its accessor, and later calls return the
 * same object. Objects, operations and triggers are tied together by name alone, so a renamed one
 * must change wherever it is spelled out. Track keys are timed in seconds, events as a share of
 * the state's length.
 */
#include "scenes/menu_animations.h"

#include <string>

#include "platform/animator.h"

namespace wm {
namespace {

constexpr float kPanelIn = 0.4f;   // seconds a panel takes to come in; menu requests wait this long
constexpr float kPanelOut = 0.2f;  // seconds the other panels take to fade
constexpr float kSlide = 80;       // design pixels a panel rises while it comes in

AnimParameter Trigger(const char* name) { return {name, AnimParameter::Kind::Trigger}; }

AnimState State(const char* name, float length) {
  AnimState s;
  s.name = name;
  s.length = length;
  return s;
}

AnimTransition On(const char* from, const char* to, const char* trigger) {
  return {from, to, {{AnimCondition::Kind::Trigger, trigger}}};
}

// Both keys may share time 0 and one value, as in Opacity("FailedLabel", 0, 0, 0, 0), which pins
// the object at that opacity.
AnimTrack Opacity(const char* path, float t0, float a0, float t1, float a1) {
  return {path, AnimTrack::Property::Opacity, {{t0, {a0}}, {t1, {a1}}}};
}

/// A menu state that brings `shown` in and fades the other two panels out.
AnimState PanelState(const char* name, const char* shown, const char* showOp, const char* hideA, const char* hideAOp,
                     const char* hideB, const char* hideBOp) {
  AnimState s = State(name, kPanelIn);
  // Both other panels get the fade from 1, whichever was showing; the one already inactive shows
  // nothing of it.
  s.tracks = {
      Opacity(shown, 0, 0, kPanelIn, 1),
      {shown, AnimTrack::Property::Position, {{0, {0, -kSlide, 0}}, {kPanelIn, {0, 0, 0}}}},
      Opacity(hideA, 0, 1, kPanelOut, 0),
      Opacity(hideB, 0, 1, kPanelOut, 0),
  };
  // The shown panel must be active from the start for its entrance to be seen. The others go at 1,
  // the state's end at 0.4 s, well after their fade finished at 0.2 s.
  s.events = {{0, showOp}, {1, hideAOp}, {1, hideBOp}};
  return s;
}

AnimatorController MakeMenu() {
  AnimatorController c;
  c.name = "Menu";
  c.parameters = {Trigger("Back"), Trigger("Home"), Trigger("SelectHospital"), Trigger("SelectPatient"),
                  {"FromPlayScene", AnimParameter::Kind::Bool, false}};
  // "Start" only decides where the menu opens; it takes no time, so it never
  // holds back a request.
  c.states = {
      State("Start", 0),
      PanelState("Home", kHomePanel, "ShowHomePanel", kHospitalPanel, "HideHospitalPanel", kPatientPanel,
                 "HidePatientPanel"),
      PanelState("HospitalList", kHospitalPanel, "ShowHospitalPanel", kHomePanel, "HideHomePanel", kPatientPanel,
                 "HidePatientPanel"),
      PanelState("PatientList", kPatientPanel, "ShowPatientPanel", kHomePanel, "HideHomePanel", kHospitalPanel,
                 "HideHospitalPanel"),
  };
  // Exactly one of the two ways out of "Start" holds, whatever "FromPlayScene" says, so the menu
  // cannot stay there.
  c.transitions = {
      {"Start", "PatientList", {{AnimCondition::Kind::IfTrue, "FromPlayScene"}}},
      {"Start", "Home", {{AnimCondition::Kind::IfFalse, "FromPlayScene"}}},
      On("*", "Home", "Home"),
      On("Home", "HospitalList", "SelectHospital"),
      On("HospitalList", "PatientList", "SelectPatient"),
      On("HospitalList", "Home", "Back"),
      On("PatientList", "HospitalList", "Back"),
      On("PatientList", "HospitalList", "SelectHospital"),
  };
  return c;
}

/// A reward video outcome: its message pops in, stays, and fades.
AnimState Outcome(const char* name, const char* label, const char* others[2]) {
  AnimState s = State(name, 2.0f);
  // Full size is overshot to 1.1 at 0.2 s and settles at 0.3 s. The other two labels are pinned at
  // 0 because one outcome can interrupt another whose message is still visible.
  s.tracks = {
      {label, AnimTrack::Property::Opacity, {{0, {0}}, {0.2f, {1}}, {1.6f, {1}}, {2.0f, {0}}}},
      {label, AnimTrack::Property::Scale, {{0, {0.6f, 0.6f, 1}}, {0.2f, {1.1f, 1.1f, 1}}, {0.3f, {1, 1, 1}}}},
      Opacity(others[0], 0, 0, 0, 0),
      Opacity(others[1], 0, 0, 0, 0),
  };
  return s;
}

AnimatorController MakeRewardVideo() {
  AnimatorController c;
  c.name = "RewardVideo";
  c.parameters = {Trigger("MovesAwarded"), Trigger("VideoSkipped"), Trigger("VideoFailed"), Trigger("Default")};
  const char* notAwarded[2] = {"SkippedLabel", "FailedLabel"};
  const char* notSkipped[2] = {"AwardedLabel", "FailedLabel"};
  const char* notFailed[2] = {"AwardedLabel", "SkippedLabel"};
  AnimState idle = State("Idle", 0.1f);
  idle.tracks = {Opacity("AwardedLabel", 0, 0, 0, 0), Opacity("SkippedLabel", 0, 0, 0, 0),
                 Opacity("FailedLabel", 0, 0, 0, 0)};
  c.states = {idle, Outcome("MovesAwarded", "AwardedLabel", notAwarded),
              Outcome("VideoSkipped", "SkippedLabel", notSkipped), Outcome("VideoFailed", "FailedLabel", notFailed)};
  // An outcome has no timed way out: it stays current with its label faded to 0 until another
  // trigger comes.
  c.transitions = {
      On("*", "MovesAwarded", "MovesAwarded"),
      On("*", "VideoSkipped", "VideoSkipped"),
      On("*", "VideoFailed", "VideoFailed"),
      On("*", "Idle", "Default"),
  };
  return c;
}

}  // namespace

const AnimatorController& MenuAnimatorController() {
  static const AnimatorController c = MakeMenu();
  return c;
}

const AnimatorController& RewardVideoAnimatorController() {
  static const AnimatorController c = MakeRewardVideo();
  return c;
}

}  // namespace wm
