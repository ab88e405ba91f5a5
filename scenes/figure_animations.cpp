#include "scenes/figure_animations.h"

#include <string>
#include <vector>

#include "platform/affine.h"
#include "platform/animator.h"

namespace wm {
namespace {

using P = AnimTrack::Property;

// Figure canvas points (240 x 360, origin at its centre, y up) that the
// moving parts turn about, so they stay joined to the body.
constexpr float kNeckY = -6;  // base of the neck
constexpr float kHipY = -82;  // top of the legs
constexpr float kHeadTilt = 4;  // degrees
constexpr float kTiltSeconds = 0.3f;

// A pose that turns an object by `degrees` about the point (0, pivotY) of
// its parent: the rotation plus the shift that keeps the pivot in place.
struct Pose {
  float time, degrees, lift;
};

void AddPoses(AnimState& s, float pivotY, const std::vector<Pose>& poses) {
  AnimTrack rotation{"", P::Rotation, {}};
  AnimTrack position{"", P::Position, {}};
  for (const Pose& p : poses) {
    const Turn turn = Turn::Degrees(p.degrees);
    // pivot - R(pivot), with pivot = (0, pivotY)
    const float x = pivotY * turn.sn;
    const float y = pivotY - pivotY * turn.cs + p.lift;
    rotation.keys.push_back({p.time, {p.degrees, 0, 0, 0}});
    position.keys.push_back({p.time, {x, y, 0, 0}});
  }
  s.tracks.push_back(std::move(rotation));
  s.tracks.push_back(std::move(position));
}

AnimState Posed(std::string name, float length, bool loop, float pivotY, const std::vector<Pose>& poses) {
  AnimState s{std::move(name), length, loop, {}, {}};
  AddPoses(s, pivotY, poses);
  return s;
}

AnimTransition On(std::string from, std::string to, std::string trigger) {
  return {std::move(from), std::move(to), {{AnimCondition::Kind::Trigger, std::move(trigger)}}};
}
AnimTransition After(std::string from, std::string to) { return {std::move(from), std::move(to), {}, true, 1.0f}; }

AnimatorController MakeLegs() {
  AnimatorController c;
  c.name = "Legs";
  c.parameters = {{"walking", AnimParameter::Kind::Bool, false}};
  c.states = {
      Posed("Idle", 1, true, kHipY, {{0, 0, 0}}),
      // Two steps per loop: the legs lift and rock to one side, then the other.
      Posed("Walking", 0.8f, true, kHipY,
            {{0, 0, 0}, {0.2f, 2.5f, 3}, {0.4f, 0, 0}, {0.6f, -2.5f, 3}, {0.8f, 0, 0}}),
  };
  c.transitions = {
      {"Idle", "Walking", {{AnimCondition::Kind::IfTrue, "walking"}}},
      {"Walking", "Idle", {{AnimCondition::Kind::IfFalse, "walking"}}},
  };
  return c;
}

AnimatorController MakeHead() {
  AnimatorController c;
  c.name = "Head";
  c.parameters = {{"TiltLeft", AnimParameter::Kind::Trigger},
                  {"TiltRight", AnimParameter::Kind::Trigger},
                  {"TiltNeutral", AnimParameter::Kind::Trigger}};
  // Left is counter-clockwise: the top of the head moves to the left.
  c.states = {
      Posed("Neutral", 1, false, kNeckY, {{0, 0, 0}}),
      Posed("Left", kTiltSeconds, false, kNeckY, {{0, 0, 0}, {kTiltSeconds, kHeadTilt, 0}}),
      Posed("Right", kTiltSeconds, false, kNeckY, {{0, 0, 0}, {kTiltSeconds, -kHeadTilt, 0}}),
      Posed("BackFromLeft", kTiltSeconds, false, kNeckY, {{0, kHeadTilt, 0}, {kTiltSeconds, 0, 0}}),
      Posed("BackFromRight", kTiltSeconds, false, kNeckY, {{0, -kHeadTilt, 0}, {kTiltSeconds, 0, 0}}),
  };
  c.transitions = {
      On("Left", "BackFromLeft", "TiltNeutral"),
      On("Right", "BackFromRight", "TiltNeutral"),
      After("BackFromLeft", "Neutral"),
      After("BackFromRight", "Neutral"),
  };
  // A new tilt may start from rest or while the head is still coming back.
  for (const char* from : {"Neutral", "BackFromLeft", "BackFromRight"}) {
    c.transitions.push_back(On(from, "Left", "TiltLeft"));
    c.transitions.push_back(On(from, "Right", "TiltRight"));
  }
  return c;
}

}  // namespace

const AnimatorController& LegsAnimatorController() {
  static const AnimatorController c = MakeLegs();
  return c;
}

const AnimatorController& HeadAnimatorController() {
  static const AnimatorController c = MakeHead();
  return c;
}

}  // namespace wm
