/*
 * Describes, as data, the animations of the play screen and its widgets: dialogs, counters,
 * labels, the cheering figure, the sickness banner and the fade. Helpers build keys, tracks,
 * states and transitions; each Make function assembles one controller, and the accessors at the
 * end build it once and return the same object from then on. Triggers move a controller between
 * states, tracks pose the objects, and events call named operations at set moments. Track keys are
 * in seconds but event times are a share of the state's length, so changing a length shifts its
 * events and leaves its keys where they were.
 */
#include "scenes/play_animations.h"

#include <string>

#include "platform/animator.h"

namespace wm {
namespace {

using P = AnimTrack::Property;

AnimTrack Track(std::string path, P property, std::vector<AnimKey> keys) {
  return AnimTrack{std::move(path), property, std::move(keys)};
}
// A single value, such as an opacity or an angle, sits in the first component.
AnimKey K1(float t, float v) { return {t, {v, 0, 0, 0}}; }
// Scales x and y alike and leaves z at 1.
AnimKey KS(float t, float s) { return {t, {s, s, 1, 0}}; }

AnimState State(std::string name, float seconds, bool loop = false) {
  AnimState s;
  s.name = std::move(name);
  s.length = seconds;
  s.loop = loop;
  return s;
}

AnimParameter Trigger(std::string name) { return {std::move(name), AnimParameter::Kind::Trigger}; }
AnimTransition On(std::string from, std::string to, std::string trigger) {
  return {std::move(from), std::move(to), {{AnimCondition::Kind::Trigger, std::move(trigger)}}};
}
// Needs no trigger: the state is left once exitTime is reached. The callers here all keep the
// default of 1, so the state plays to its end first.
AnimTransition After(std::string from, std::string to, float exitTime = 1.0f) {
  return {std::move(from), std::move(to), {}, true, exitTime};
}

// The play screen's dialogs, as paths from the play screen object.
const char* const kDialogs[] = {"ObjectiveDialog", "OptionsDialog", "WonDialog", "LostDialog"};

// A dialog comes in: it fades up while its panel grows to full size.
void DialogIn(AnimState& s, const std::string& dialog, float seconds) {
  s.tracks.push_back(Track(dialog, P::Opacity, {K1(0, 0), K1(seconds, 1)}));
  // The panel overshoots at 70% of the time: with 0.35 s it reaches 1.05 at about 0.245 s, then
  // settles at 1.
  s.tracks.push_back(Track(dialog + "/Panel", P::Scale, {KS(0, 0.7f), KS(seconds * 0.7f, 1.05f), KS(seconds, 1)}));
}

// Whatever dialog was showing goes out (the others are inactive, so their tracks show nothing).
void DialogsOut(AnimState& s, float seconds) {
  // Fades every dialog, so "Playing" need not know which one it was entered from. A new dialog
  // must be added to kDialogs to fade out too. The shrunken, transparent end pose does no harm,
  // since DialogIn starts with its own opacity and scale.
  for (const char* d : kDialogs) {
    s.tracks.push_back(Track(d, P::Opacity, {K1(0, 1), K1(seconds, 0)}));
    s.tracks.push_back(Track(std::string(d) + "/Panel", P::Scale, {KS(0, 1), KS(seconds, 0.85f)}));
  }
}

// A short pop of the object's own scale.
AnimState Pop(std::string name, float seconds, float peak) {
  AnimState s = State(std::move(name), seconds, false);
  // Starts and ends at scale 1, so it joins the still state without a jump. The peak comes at 40%:
  // 0.12 s into a pop of 0.3 s.
  s.tracks.push_back(Track("", P::Scale, {KS(0, 1), KS(seconds * 0.4f, peak), KS(seconds, 1)}));
  return s;
}

AnimState Still(std::string name) {
  AnimState s = State(std::move(name), 0.25f, false);
  // One key is enough to hold the object at its normal size.
  s.tracks.push_back(Track("", P::Scale, {KS(0, 1)}));
  return s;
}

AnimatorController MakePlayScreen() {
  AnimatorController c;
  c.name = "PlayScreen";
  c.parameters = {Trigger("Play"), Trigger("Options"), Trigger("Won"), Trigger("Loss")};

  AnimState objective = State("Objective", 0.4f, false);
  objective.events = {{0, "ShowObjectiveDialog"}, {0, "BackgroundCharacterStationary"}};
  DialogIn(objective, "ObjectiveDialog", 0.35f);

  AnimState playing = State("Playing", 0.3f, false);
  // "HideDialogs" waits for the end of the state, when the 0.3 s fade is over; at 0 it would cut
  // the fade off.
  playing.events = {{0, "BackgroundCharacterWalking"}, {0, "DialogsLeaving"}, {1, "HideDialogs"}};
  DialogsOut(playing, 0.3f);

  AnimState options = State("Options", 0.3f, false);
  options.events = {{0, "ShowOptionsDialog"}, {0, "BackgroundCharacterStationary"}};
  DialogIn(options, "OptionsDialog", 0.3f);

  // The won dialog comes in; the patient rises, well again, over the card;
  // the stars come in one by one, each with its sound when earned; the
  // score pops; then each move left over is ticked off with a spark.
  constexpr float kWon = 2.6f;
  AnimState won = State("Won", kWon, false);
  won.events = {{0, "ShowWonDialog"}, {0, "BackgroundCharacterStationary"}};
  DialogIn(won, "WonDialog", 0.35f);
  // The patient waits until 0.25 s, rises past the resting place to 485 and drops back to 470. The
  // path lies outside "Panel", so the panel's growth does not scale it.
  won.tracks.push_back(Track("WonDialog/Recovered", P::Position, {{0, {0, 250, 0, 0}}, {0.25f, {0, 250, 0, 0}},
                                                                   {0.6f, {0, 485, 0, 0}}, {0.75f, {0, 470, 0, 0}}}));
  const float starAt[3] = {0.5f, 0.8f, 1.1f};
  for (int i = 0; i < 3; ++i) {
    const float t = starAt[i];
    // The second key holds the star at 0 until its turn; without it the star would grow slowly
    // from the start of the state.
    won.tracks.push_back(Track("WonDialog/Panel/Stars/Star" + std::to_string(i + 1), P::Scale,
                               {KS(0, 0), KS(t, 0), KS(t + 0.15f, 1.3f), KS(t + 0.3f, 1)}));
    // Turns seconds into a share of the state: the first star's 0.5 s becomes 0.5 / 2.6, about
    // 0.19, so the event falls just as the star starts to grow.
    won.events.push_back({t / kWon, "NextStar"});
  }
  won.tracks.push_back(Track("WonDialog/Panel/FinalScore", P::Scale, {KS(0, 0), KS(1.3f, 0), KS(1.45f, 1.25f), KS(1.6f, 1)}));
  won.tracks.push_back(Track("WonDialog/Panel/Spares/MovesLeft", P::Opacity, {K1(0, 0), K1(1.55f, 0), K1(1.75f, 1)}));
  for (int i = 0; i < 6; ++i) {
    // The first spare starts as the score settles at 1.6 s. The sixth starts at 2.25 s and is done
    // at 2.5 s, inside the 2.6 s of the state; a seventh would end at 2.63 s, so kWon would have
    // to grow with it.
    const float t = 1.6f + 0.13f * i;
    won.tracks.push_back(Track("WonDialog/Panel/Spares/Spare" + std::to_string(i + 1), P::Scale,
                               {KS(0, 0), KS(t, 0), KS(t + 0.1f, 1.5f), KS(t + 0.25f, 1)}));
    won.tracks.push_back(Track("WonDialog/Panel/Spares/Spare" + std::to_string(i + 1), P::Rotation,
                               {K1(0, 0), K1(t, 0), K1(t + 0.25f, 90)}));
    won.events.push_back({t / kWon, "NextSpare"});
  }

  AnimState lost = State("Lost", 0.4f, false);
  lost.events = {{0, "ShowLostDialog"}, {0, "BackgroundCharacterStationary"}};
  DialogIn(lost, "LostDialog", 0.35f);

  c.states = {objective, playing, options, won, lost};
  // "Play" has no transition out of "Won", and the options open only from "Playing", not over the
  // objective or an outcome.
  c.transitions = {
      // The outcome shows from wherever the screen is, the options overlay included.
      On("*", "Won", "Won"),
      On("*", "Lost", "Loss"),
      On("Objective", "Playing", "Play"),
      On("Options", "Playing", "Play"),
      // Back to play once a rewarded video granted new moves.
      On("Lost", "Playing", "Play"),
      On("Playing", "Options", "Options"),
  };
  return c;
}

AnimatorController MakeCured() {
  AnimatorController c;
  c.name = "TargetsCured";
  c.parameters = {Trigger("Cured")};
  AnimState counting = Still("Counting");
  counting.tracks.push_back(Track("", P::Opacity, {K1(0, 1)}));
  AnimState cured = State("Cured", 1.0f, false);
  // The row fades away and back; the counters switch to the next sickness
  // while it cannot be seen.
  cured.tracks.push_back(Track("", P::Opacity, {K1(0, 1), K1(0.45f, 0), K1(0.55f, 0), K1(1.0f, 1)}));
  cured.tracks.push_back(Track("", P::Scale, {KS(0, 1), KS(0.2f, 1.12f), KS(0.5f, 0.8f), KS(1.0f, 1)}));
  // The counters switch at 0.5, the middle of the gap from 0.45 s to 0.55 s in which the row is
  // invisible. Share and seconds agree only because the state lasts 1 s; at 2 s the switch would
  // come at 1 s, in full view.
  cured.events = {{0, "PlaySound"}, {0.5f, "CuredAnimationInProgress"}, {1.0f, "CuredAnimationComplete"}};
  c.states = {counting, cured};
  c.transitions = {On("Counting", "Cured", "Cured"), After("Cured", "Counting")};
  return c;
}

AnimatorController MakeThrob() {
  AnimatorController c;
  c.name = "CounterThrob";
  c.parameters = {Trigger("Throb")};
  AnimState throb = Pop("Throb", 0.3f, 1.2f);
  throb.events = {{0, "PlaySound"}};
  c.states = {Still("Idle"), throb};
  // Every scored tile restarts the throb, also one still running.
  c.transitions = {On("Idle", "Throb", "Throb"), On("Throb", "Throb", "Throb"), After("Throb", "Idle")};
  return c;
}

AnimatorController MakeMoved() {
  AnimatorController c;
  c.name = "MovesLabel";
  c.parameters = {Trigger("Moved")};
  c.states = {Still("Idle"), Pop("Moved", 0.3f, 1.3f)};
  c.transitions = {On("Idle", "Moved", "Moved"), On("Moved", "Moved", "Moved"), After("Moved", "Idle")};
  return c;
}

AnimatorController MakeScored() {
  AnimatorController c;
  c.name = "ScoreLabel";
  c.states = {Still("Idle"), Pop("Scored", 0.25f, 1.25f)};
  // No trigger or transition leads into "Scored": whoever wants the pop has to start that state
  // directly, and this only brings the label back to rest.
  c.transitions = {After("Scored", "Idle")};
  return c;
}

AnimatorController MakeCheer() {
  AnimatorController c;
  c.name = "Cheer";
  AnimState hop = State("Hop", 0.7f, true);
  // Lands at 0.4 s and stays down for the rest of the 0.7 s loop, while the tilt swings to the
  // other side. Both tracks end on the values they began with, so the loop has no jump.
  hop.tracks.push_back(Track("", P::Position, {{0, {0, 0, 0, 0}}, {0.2f, {0, 18, 0, 0}}, {0.4f, {0, 0, 0, 0}}}));
  hop.tracks.push_back(Track("", P::Rotation, {K1(0, 0), K1(0.2f, -4), K1(0.4f, 0), K1(0.55f, 4), K1(0.7f, 0)}));
  c.states = {hop};
  return c;
}

AnimatorController MakeSicknessBanner() {
  AnimatorController c;
  c.name = "SicknessBanner";
  c.parameters = {Trigger("Cured"), Trigger("Next")};
  AnimState hidden = State("Hidden", 0.1f, false);
  hidden.tracks.push_back(Track("", P::Opacity, {K1(0, 0)}));
  // The cured sickness's name comes in with a pop; it stays until the
  // counters switch to the next one (a moment later), or a while at most.
  AnimState cured = State("Cured", 3.0f, false);
  cured.tracks.push_back(Track("", P::Opacity, {K1(0, 0), K1(0.15f, 1)}));
  cured.tracks.push_back(Track("", P::Scale, {KS(0, 0.5f), KS(0.2f, 1.12f), KS(0.35f, 1)}));
  // "Next" pops the line by itself. If "Cured" interrupts that pop, this puts the line back to
  // full size.
  cured.tracks.push_back(Track("Line", P::Scale, {KS(0, 1)}));
  // The next sickness announced, held long enough to read, then away.
  AnimState next = State("Next", 1.8f, false);
  // The banner is already up, so it starts fully opaque and only its line pops; the hold until 1.4
  // s leaves 0.4 s for fading out.
  next.tracks.push_back(Track("", P::Opacity, {K1(0, 1), K1(1.4f, 1), K1(1.8f, 0)}));
  next.tracks.push_back(Track("", P::Scale, {KS(0, 1), KS(1.4f, 1), KS(1.8f, 0.9f)}));
  next.tracks.push_back(Track("Line", P::Scale, {KS(0, 0.6f), KS(0.15f, 1.15f), KS(0.3f, 1)}));
  c.states = {hidden, cured, next};
  // "Next" is answered only while "Cured" is current. Once its 3 s have run out and the banner is
  // hidden, no transition responds to that trigger.
  c.transitions = {On("*", "Cured", "Cured"), On("Cured", "Next", "Next"), After("Cured", "Hidden"),
                   After("Next", "Hidden")};
  return c;
}

AnimatorController MakeFade() {
  constexpr float kSeconds = 0.35f;
  AnimatorController c;
  c.name = "Fade";
  c.parameters = {Trigger("FadeOut")};
  AnimState fadeIn = State("FadeIn", kSeconds, false);
  fadeIn.tracks.push_back(Track("", P::Opacity, {K1(0, 1), K1(kSeconds, 0)}));
  AnimState idle = State("Idle", 1.0f, true);
  idle.tracks.push_back(Track("", P::Opacity, {K1(0, 0)}));
  AnimState fadeOut = State("FadeOut", kSeconds, false);
  fadeOut.tracks.push_back(Track("", P::Opacity, {K1(0, 0), K1(kSeconds, 1)}));
  // Called when the cover is fully opaque. "FadeOut" has no timed way back to "Idle", which would
  // uncover the screen again.
  fadeOut.events = {{1.0f, "FadeOutComplete"}};
  c.states = {fadeIn, idle, fadeOut};
  c.transitions = {On("*", "FadeOut", "FadeOut"), After("FadeIn", "Idle")};
  return c;
}

}  // namespace

const AnimatorController& PlayScreenAnimation() {
  static const AnimatorController c = MakePlayScreen();
  return c;
}
const AnimatorController& CuredAnimation() {
  static const AnimatorController c = MakeCured();
  return c;
}
const AnimatorController& CounterThrobAnimation() {
  static const AnimatorController c = MakeThrob();
  return c;
}
const AnimatorController& MovedAnimation() {
  static const AnimatorController c = MakeMoved();
  return c;
}
const AnimatorController& ScoredAnimation() {
  static const AnimatorController c = MakeScored();
  return c;
}
const AnimatorController& CheerAnimation() {
  static const AnimatorController c = MakeCheer();
  return c;
}
const AnimatorController& SicknessBannerAnimation() {
  static const AnimatorController c = MakeSicknessBanner();
  return c;
}
const AnimatorController& FadeAnimation() {
  static const AnimatorController c = MakeFade();
  return c;
}

}  // namespace wm
