#pragma once
// Animation controllers.
//
// An AnimatorController is authored data (see scenes/): parameters (triggers
// and booleans), states with a length, a loop flag, tracks and events, and
// transitions. An Animator component plays one controller on its object.
//
// Each frame, in the engine's animation step, an Animator:
//   1. advances the current state's time by the frame time;
//   2. fires the animation events whose normalised time was crossed, calling
//      the named public operation on the components of its own object;
//   3. takes the first transition that applies — transitions from any state
//      first, then those from the current state, each list in authored order.
//      A transition applies when all its conditions hold (a trigger is set, a
//      boolean has the wanted value) and, with an exit time, once the state's
//      normalised time has reached it. Taking it consumes its triggers;
//   4. applies the tracks of the (possibly new) state.
// Normalised time is elapsed / length and keeps growing past 1.0, looping or
// not: 1.0 is the end of the first pass.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace wm {

struct AnimKey {
  float time;  // seconds from the state's start
  float v[4];  // x,y,z or r,g,b,a or a single value in v[0]
};

struct AnimTrack {
  enum class Property { Position, Scale, Rotation, Color, Opacity };
  std::string path;  // child path from the animator's object, "" for itself
  Property property;
  std::vector<AnimKey> keys;  // sorted by time; linear in between, held past the ends
};

struct AnimEvent {
  float normalizedTime;   // 1.0 fires at the end of the first pass
  std::string operation;  // public operation of a component on the animator's object
};

struct AnimState {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;
};

struct AnimCondition {
  enum class Kind { Trigger, IfTrue, IfFalse };
  Kind kind;
  std::string parameter;
};

struct AnimTransition {
  std::string from;  // state name, or "*" for any state
  std::string to;
  std::vector<AnimCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // normalised time the state must reach first
};

struct AnimParameter {
  enum class Kind { Trigger, Bool };
  std::string name;
  Kind kind;
  bool defaultValue = false;
};

struct AnimatorController {
  std::string name;
  std::vector<AnimParameter> parameters;
  std::vector<AnimState> states;  // the first is the default state
  std::vector<AnimTransition> transitions;

  const AnimState* FindState(std::string_view n) const;
  int ParameterIndex(std::string_view n) const;
};

class Animator final : public Component {
 public:
  WM_COMPONENT(Animator)
  /// The controller must not change while an animator plays it: its names
  /// are resolved to indices once, here and in SetController.
  explicit Animator(const AnimatorController* controller = nullptr);

  void SetController(const AnimatorController* controller);
  const AnimatorController* controller() const { return controller_; }

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  bool IsTriggerSet(std::string_view name) const;
  /// Switches at once to the named state, from its start.
  void Play(std::string_view state);

  /// The current state of the first (only) layer.
  const std::string& CurrentStateName() const;
  float NormalizedTime() const;
  bool IsInState(std::string_view name) const { return CurrentStateName() == name; }
  /// How many times a state was entered (tests read it).
  int EnterCount(std::string_view state) const;

  /// Throws std::logic_error when an event names an operation that no
  /// component of this object offers. The engine calls it once built.
  void Validate() const;
  /// One animation step; called by the engine.
  void Evaluate(float dt);

 protected:
  void OnCreate() override;

 private:
  int ParamIndexOrThrow(std::string_view name, AnimParameter::Kind kind) const;
  void Enter(const AnimState* s);
  void FireEvents(float prevNorm, float norm);
  bool TryTransitions();
  void ApplyTracks();

  // A transition with its names resolved, so that a frame compares integers.
  // States are keyed by the index of the first state of the same name, which
  // keeps the comparisons by name exact.
  struct ResolvedCondition {
    AnimCondition::Kind kind;
    int parameter;  // -1: unknown, throws when the transition is tried
  };
  struct ResolvedTransition {
    const AnimTransition* source;
    bool any;          // from "*"
    int fromKey;       // -1 when no state has that name
    int toKey;         // -1 when no state has that name
    const AnimState* target;  // null when no state has that name
    std::vector<ResolvedCondition> conditions;
  };
  void Resolve();
  int StateKey(std::string_view name) const;

  const AnimatorController* controller_ = nullptr;
  std::vector<ResolvedTransition> transitions_;
  std::vector<int> stateKeys_;  // per state: the index of the first state of its name
  // What TryTransitions tries, in order: per state key, the transitions from
  // any state that may apply there, then those from that state.
  std::vector<std::vector<const ResolvedTransition*>> candidates_;
  // Per state, per track: the track animates the same path as the last
  // applied one before it, so ApplyTracks looks that path up once.
  std::vector<std::vector<char>> samePathAsPrevious_;
  // The objects the current state's tracks animate, per track, found by
  // path for that state and kept while nothing below this object is added,
  // removed, moved or renamed (its tree version): the lookups by name were
  // much of a busy board's frame.
  std::vector<SceneObject*> targets_;
  const AnimState* targetsState_ = nullptr;
  uint64_t targetsVersion_ = 0;
  const AnimState* state_ = nullptr;
  std::vector<char> values_;  // per parameter: trigger set / bool value
  std::vector<int> enterCounts_;
  float elapsed_ = 0;
  unsigned generation_ = 0;  // changes on every state switch
};

}  // namespace wm
