/*
 * Plays a controller's states on the animator's object. SetController turns the controller's names
 * into index tables and enters the first state; from then on each Evaluate advances the clock,
 * fires events, tries transitions and writes the tracks into the scene. Parameters set between
 * steps wait in values_ until TryTransitions reads them. A state is entered through Enter alone,
 * whose new generation_ tells a running FireEvents to stop. The tables point into the controller's
 * own vectors, so changing those would leave them dangling.
 */
#include "platform/animator.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/scene_object.h"
#include "platform/ui.h"

namespace wm {

const AnimState* AnimatorController::FindState(std::string_view n) const {
  for (const AnimState& s : states)
    if (s.name == n) return &s;
  return nullptr;
}

int AnimatorController::ParameterIndex(std::string_view n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return static_cast<int>(i);
  return -1;
}

Animator::Animator(const AnimatorController* controller) { SetController(controller); }

void Animator::SetController(const AnimatorController* controller) {
  controller_ = controller;
  // Forces a fresh lookup in ApplyTracks, which would otherwise trust targets found for the
  // previous controller's state.
  targetsState_ = nullptr;
  values_.clear();
  enterCounts_.clear();
  state_ = nullptr;
  elapsed_ = 0;
  if (!controller_) return;
  // Triggers start unset even if their defaultValue is true; that default counts for booleans
  // alone.
  for (const AnimParameter& p : controller_->parameters) values_.push_back(p.kind == AnimParameter::Kind::Bool && p.defaultValue);
  // Must be sized before Enter, which increments an element of it.
  enterCounts_.assign(controller_->states.size(), 0);
  Resolve();
  if (!controller_->states.empty()) Enter(&controller_->states.front());
}

// FindState returns the first match, so states named idle, run, idle get the keys 0, 1, 0.
int Animator::StateKey(std::string_view name) const {
  const AnimState* s = controller_->FindState(name);
  return s ? static_cast<int>(s - controller_->states.data()) : -1;
}

void Animator::Resolve() {
  transitions_.clear();
  stateKeys_.clear();
  if (!controller_) return;
  for (const AnimState& s : controller_->states) stateKeys_.push_back(StateKey(s.name));
  for (const AnimTransition& t : controller_->transitions) {
    // Unknown names are kept as -1 or null here; they throw once TryTransitions reaches them.
    ResolvedTransition r{&t, t.from == "*", StateKey(t.from), StateKey(t.to), controller_->FindState(t.to), {}};
    for (const AnimCondition& c : t.conditions) r.conditions.push_back({c.kind, controller_->ParameterIndex(c.parameter)});
    transitions_.push_back(std::move(r));
  }
  samePathAsPrevious_.clear();
  for (const AnimState& s : controller_->states) {
    std::vector<char>& same = samePathAsPrevious_.emplace_back(s.tracks.size(), 0);
    const AnimTrack* previous = nullptr;  // the last track ApplyTracks applies
    for (size_t i = 0; i < s.tracks.size(); ++i) {
      // ApplyTracks skips tracks without keys too, so they must not break a run: paths a, b (no
      // keys), a give the flags 0, 0, 1.
      if (s.tracks[i].keys.empty()) continue;
      same[i] = previous && previous->path == s.tracks[i].path;
      previous = &s.tracks[i];
    }
  }
  // Filled after transitions_ is complete, because the lists point at its elements and a later
  // push_back could move them.
  candidates_.assign(controller_->states.size(), {});
  for (size_t key = 0; key < candidates_.size(); ++key) {
    // Its list stays empty; TryTransitions goes through stateKeys_ and so reads the first state's
    // list.
    if (stateKeys_[key] != static_cast<int>(key)) continue;  // a later state of a repeated name
    for (const ResolvedTransition& r : transitions_)
      if (r.any && r.toKey != static_cast<int>(key)) candidates_[key].push_back(&r);
    for (const ResolvedTransition& r : transitions_)
      if (!r.any && r.fromKey == static_cast<int>(key)) candidates_[key].push_back(&r);
  }
}

// An event without a matching operation would pass silently in FireEvents, so it is reported at
// creation, for every state. The components offering the operations must be attached by then.
void Animator::OnCreate() { Validate(); }

// The kind must match as well: a boolean's name given to SetTrigger throws.
int Animator::ParamIndexOrThrow(std::string_view name, AnimParameter::Kind kind) const {
  const int i = controller_ ? controller_->ParameterIndex(name) : -1;
  if (i < 0 || controller_->parameters[i].kind != kind) {
    throw std::logic_error("animator on \"" + object().name() + "\" (controller \"" +
                           (controller_ ? controller_->name : std::string("none")) + "\") has no " +
                           (kind == AnimParameter::Kind::Trigger ? "trigger" : "boolean") + " \"" + std::string(name) +
                           "\"; add it to the controller's parameters");
  }
  return i;
}

// A trigger stays set until a transition takes it, ResetTrigger clears it or the controller is set
// again; setting it twice before then counts once.
void Animator::SetTrigger(std::string_view name) { values_[ParamIndexOrThrow(name, AnimParameter::Kind::Trigger)] = 1; }
void Animator::ResetTrigger(std::string_view name) { values_[ParamIndexOrThrow(name, AnimParameter::Kind::Trigger)] = 0; }
void Animator::SetBool(std::string_view name, bool value) {
  values_[ParamIndexOrThrow(name, AnimParameter::Kind::Bool)] = value;
}
bool Animator::GetBool(std::string_view name) const { return values_[ParamIndexOrThrow(name, AnimParameter::Kind::Bool)]; }
bool Animator::IsTriggerSet(std::string_view name) const {
  return values_[ParamIndexOrThrow(name, AnimParameter::Kind::Trigger)];
}

// Looks at no conditions and leaves set triggers waiting. Naming the current state restarts it.
void Animator::Play(std::string_view state) {
  const AnimState* s = controller_ ? controller_->FindState(state) : nullptr;
  if (!s) throw std::logic_error("animator on \"" + object().name() + "\" has no state \"" + std::string(state) + "\"");
  Enter(s);
}

const std::string& Animator::CurrentStateName() const {
  // Static because a reference is returned and has to outlive the call.
  static const std::string none;
  return state_ ? state_->name : none;
}

float Animator::NormalizedTime() const {
  if (!state_) return 1;
  // A state without length counts as finished, so an exit time of up to 1 is met at once.
  return state_->length > 0 ? elapsed_ / state_->length : 1;
}

int Animator::EnterCount(std::string_view state) const {
  if (!controller_) return 0;
  for (size_t i = 0; i < controller_->states.size(); ++i)
    if (controller_->states[i].name == state) return enterCounts_[i];
  return 0;
}

void Animator::Validate() const {
  if (!controller_) return;
  for (const AnimState& s : controller_->states) {
    for (const AnimEvent& ev : s.events) {
      bool found = false;
      for (size_t i = 0; i < object().componentCount() && !found; ++i)
        found = object().component(i)->FindOperation(ev.operation) != nullptr;
      if (!found)
        throw std::logic_error("animation event \"" + ev.operation + "\" in state \"" + s.name + "\" of controller \"" +
                               controller_->name + "\": no component on \"" + object().name() +
                               "\" offers that operation");
    }
  }
}

// `s` must point into the controller's states, since its index comes from pointer subtraction.
void Animator::Enter(const AnimState* s) {
  state_ = s;
  elapsed_ = 0;
  ++generation_;
  if (controller_) enterCounts_[s - controller_->states.data()]++;
}

// Fires events in the interval (prevNorm, norm], so one lying exactly on a step's end is not fired
// again by the next step. In a looping state, a step from 0.9 to 1.3 covers passes 0 and 1, and an
// event at 0.25 fires at 1.25. Within a pass, events fire in authored order, not by time.
void Animator::FireEvents(float prevNorm, float norm) {
  if (!state_ || state_->events.empty()) return;
  const unsigned gen = generation_;
  // Passes k = floor(prev) .. floor(norm); non-looping states only have pass 0.
  const int firstPass = state_->loop ? static_cast<int>(std::floor(std::max(prevNorm, 0.0f))) : 0;
  const int lastPass = state_->loop ? static_cast<int>(std::floor(norm)) : 0;
  for (int pass = firstPass; pass <= lastPass; ++pass) {
    for (const AnimEvent& ev : state_->events) {
      const float at = static_cast<float>(pass) + ev.normalizedTime;
      if (!(prevNorm < at && at <= norm)) continue;
      for (size_t i = 0; i < object().componentCount(); ++i) {
        Component* c = object().component(i);
        if (const Operation* op = c->FindOperation(ev.operation)) {
          op->call(*c, nullptr);
          // Only the first component offering the operation is called.
          break;
        }
      }
      // Comparing generations also catches a restart of the same state, which comparing state_
      // would miss.
      if (gen != generation_) return;  // the event switched the state
    }
  }
}

// Takes at most one transition per step; those of the state just entered wait for the next step.
bool Animator::TryTransitions() {
  // Transitions from any state first, then those from the current one, each
  // in authored order; "any" never leads back to the state it is in.
  for (const ResolvedTransition* candidate : candidates_[stateKeys_[state_ - controller_->states.data()]]) {
    const ResolvedTransition& r = *candidate;
    const AnimTransition& t = *r.source;
    // The exit time is a threshold, not a moment: normalised time keeps growing, so once reached
    // it stays met, in loops too.
    if (t.hasExitTime && NormalizedTime() < t.exitTime) continue;
    bool ok = true;
    // Runs on after a failed condition, so an unknown parameter throws even then. With no
    // conditions, ok stays true.
    for (size_t k = 0; k < r.conditions.size(); ++k) {
      const ResolvedCondition& c = r.conditions[k];
      if (c.parameter < 0)
        throw std::logic_error("transition to \"" + t.to + "\" in \"" + controller_->name + "\" names unknown parameter \"" +
                               t.conditions[k].parameter + "\"");
      const bool v = values_[c.parameter];
      if ((c.kind == AnimCondition::Kind::Trigger || c.kind == AnimCondition::Kind::IfTrue) ? !v : v) ok = false;
    }
    if (!ok) continue;
    // Triggers are cleared only once every condition holds; one set while a needed boolean is
    // false stays set for a later step.
    for (const ResolvedCondition& c : r.conditions)
      if (c.kind == AnimCondition::Kind::Trigger) values_[c.parameter] = 0;
    if (!r.target) throw std::logic_error("transition to unknown state \"" + t.to + "\" in \"" + controller_->name + "\"");
    Enter(r.target);
    return true;
  }
  return false;
}

namespace {
// Needs at least one key. With values 0 at 0 s and 10 at 2 s, t = 0.5 gives f = 0.25 and the value
// 2.5.
void Sample(const AnimTrack& tr, float t, float out[4]) {
  const auto& k = tr.keys;
  if (t <= k.front().time) {
    for (int i = 0; i < 4; ++i) out[i] = k.front().v[i];
    return;
  }
  // Two keys at the same time make a jump: exactly then the earlier value holds, just after it the
  // later one.
  for (size_t i = 1; i < k.size(); ++i) {
    if (t <= k[i].time) {
      const float span = k[i].time - k[i - 1].time;
      const float f = span > 0 ? (t - k[i - 1].time) / span : 1;
      for (int j = 0; j < 4; ++j) out[j] = k[i - 1].v[j] + (k[i].v[j] - k[i - 1].v[j]) * f;
      return;
    }
  }
  for (int i = 0; i < 4; ++i) out[i] = k.back().v[i];
}
}  // namespace

void Animator::ApplyTracks() {
  if (!state_ || state_->tracks.empty()) return;
  float t = elapsed_;
  // 2.5 s into a 2 s loop samples at 0.5 s; without looping, Sample holds the last key.
  if (state_->loop && state_->length > 0) t = std::fmod(elapsed_, state_->length);
  // Tracks of one state mostly animate the same child: look each path up
  // once per run of equal paths (applying a track never changes the tree).
  if (targetsState_ != state_ || targetsVersion_ != object().treeVersion()) {
    const std::vector<char>& samePath = samePathAsPrevious_[state_ - controller_->states.data()];
    targets_.assign(state_->tracks.size(), nullptr);
    SceneObject* found = nullptr;
    for (size_t i = 0; i < state_->tracks.size(); ++i) {
      const AnimTrack& tr = state_->tracks[i];
      if (tr.keys.empty()) continue;
      // A path that finds nothing leaves null for its whole run of tracks, which are skipped below
      // until the state or the tree changes.
      if (!samePath[i]) found = tr.path.empty() ? &object() : object().FindChild(tr.path);
      targets_[i] = found;
    }
    targetsState_ = state_;
    targetsVersion_ = object().treeVersion();
  }
  for (size_t i = 0; i < state_->tracks.size(); ++i) {
    const AnimTrack& tr = state_->tracks[i];
    if (tr.keys.empty()) continue;
    SceneObject* target = targets_[i];
    if (!target) continue;
    float v[4];
    Sample(tr, t, v);
    switch (tr.property) {
      case AnimTrack::Property::Position:
        target->localPosition = {v[0], v[1], v[2]};
        break;
      case AnimTrack::Property::Scale:
        // A z of 0 is taken as 1, so keys giving just x and y do not flatten the object in depth.
        target->localScale = {v[0], v[1], v[2] == 0 ? 1 : v[2]};
        break;
      case AnimTrack::Property::Rotation:
        target->localRotation = v[0];
        break;
      case AnimTrack::Property::Color:
        if (auto* img = target->Get<Image>()) img->color = {v[0], v[1], v[2], v[3]};
        else if (auto* txt = target->Get<Text>()) txt->color = {v[0], v[1], v[2], v[3]};
        break;
      case AnimTrack::Property::Opacity:
        // A FadeGroup takes precedence, leaving the image's own alpha alone.
        if (auto* g = target->Get<FadeGroup>()) g->alpha = v[0];
        else if (auto* img = target->Get<Image>()) img->color.a = v[0];
        break;
    }
  }
}

void Animator::Evaluate(float dt) {
  if (!controller_ || !state_) return;
  const float prev = NormalizedTime();
  // An event at time 0 fires on the state's first step.
  const float prevForEvents = elapsed_ == 0 ? -1e-6f : prev;
  elapsed_ += dt;
  FireEvents(prevForEvents, NormalizedTime());
  // An event's operation may have destroyed this animator.
  if (IsDestroyed()) return;
  // Transitions come before tracks, so a newly entered state shows its start in this same step.
  TryTransitions();
  ApplyTracks();
}

}  // namespace wm
