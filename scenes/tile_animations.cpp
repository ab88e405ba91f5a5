#include "scenes/tile_animations.h"

#include <string>
#include <vector>

#include "platform/animator.h"

namespace wm {
namespace {

using P = AnimTrack::Property;

AnimTrack Track(const std::string& path, P property, std::vector<AnimKey> keys) {
  return AnimTrack{path, property, std::move(keys)};
}
AnimKey K(float t, float v) { return AnimKey{t, {v, v, v, v}}; }
AnimKey KRgba(float t, float r, float g, float b, float a) { return AnimKey{t, {r, g, b, a}}; }
AnimKey KXY(float t, float x, float y) { return AnimKey{t, {x, y, 0, 0}}; }

// Indices into Rest(): the tracks a state replaces to move away from rest.
enum RestTrack { kScale, kRotation, kOpacity, kGlow, kTint, kPlace };

// The visual at rest: full size, upright, opaque, in its place, untinted and
// without the hint's glow. Every state sets all of them, so nothing a
// previous state left behind lingers.
std::vector<AnimTrack> Rest() {
  return {Track("Visual", P::Scale, {K(0, 1)}),       Track("Visual", P::Rotation, {K(0, 0)}),
          Track("Visual", P::Opacity, {K(0, 1)}),     Track("Visual/Glow", P::Opacity, {K(0, 0)}),
          Track("Visual/Pill", P::Color, {K(0, 1)}), Track("Visual", P::Position, {KXY(0, 0, 0)})};
}

// How far a refused tile starts towards its partner before it springs back.
constexpr float kRefuseReach = 30;

// A refused swap: the tile sets off towards its partner (dx, dy), flushes
// red, springs back past its place and settles.
AnimState RefuseToward(const char* name, float dx, float dy) {
  AnimState s{name, 0.36f, false, Rest(), {}};
  s.tracks[kPlace] = Track("Visual", P::Position,
                           {KXY(0, 0, 0), KXY(0.08f, dx * kRefuseReach, dy * kRefuseReach),
                            KXY(0.18f, -dx * 8, -dy * 8), KXY(0.26f, dx * 4, dy * 4), KXY(0.36f, 0, 0)});
  s.tracks[kTint] = Track("Visual/Pill", P::Color,
                          {KRgba(0, 1, 0.6f, 0.6f, 1), KRgba(0.2f, 1, 0.6f, 0.6f, 1), KRgba(0.36f, 1, 1, 1, 1)});
  s.tracks[kRotation] = Track("Visual", P::Rotation, {K(0, 0), K(0.1f, -6), K(0.2f, 6), K(0.36f, 0)});
  return s;
}

AnimCondition Trigger(const char* name) { return {AnimCondition::Kind::Trigger, name}; }
AnimCondition IfTrue(const char* name) { return {AnimCondition::Kind::IfTrue, name}; }
AnimCondition IfFalse(const char* name) { return {AnimCondition::Kind::IfFalse, name}; }

AnimatorController MakeTileAnimation() {
  AnimatorController c;
  c.name = "Tile";
  c.parameters = {
      {"SingleThrob", AnimParameter::Kind::Trigger}, {"Refuse", AnimParameter::Kind::Trigger},
      {"Default", AnimParameter::Kind::Trigger},     {"Matched", AnimParameter::Kind::Trigger},
      {"NonScoreMatch", AnimParameter::Kind::Trigger}, {"Throbbing", AnimParameter::Kind::Bool},
      {"Bomb", AnimParameter::Kind::Bool},         {"RefuseAcross", AnimParameter::Kind::Bool},
      {"RefuseBack", AnimParameter::Kind::Bool},
  };

  AnimState rest{"Default", 1.0f, false, Rest(), {}};

  AnimState throb{"SingleThrob", 0.2f, false, Rest(), {}};
  throb.tracks[kScale] = Track("Visual", P::Scale, {K(0, 1), K(0.08f, 1.18f), K(0.2f, 1)});

  // The refusal starts red at once; within a few frames it knows which way
  // to go ("RefuseAcross", "RefuseBack", set with the trigger).
  AnimState refuse{"Refuse", 0.04f, false, Rest(), {}};
  refuse.tracks[kTint] = Track("Visual/Pill", P::Color, {KRgba(0, 1, 0.6f, 0.6f, 1)});
  const AnimState refuseWays[] = {RefuseToward("RefuseRight", 1, 0), RefuseToward("RefuseLeft", -1, 0),
                                  RefuseToward("RefuseDown", 0, -1), RefuseToward("RefuseUp", 0, 1)};

  // The hint: the tiles glow, grow and hop, so that it is seen from across the board.
  AnimState throbbing{"Throbbing", 0.8f, true, Rest(), {}};
  throbbing.tracks[kScale] =
      Track("Visual", P::Scale, {K(0, 1), K(0.2f, 1.2f), K(0.4f, 1.05f), K(0.55f, 1.14f), K(0.8f, 1)});
  throbbing.tracks[kPlace] = Track("Visual", P::Position, {KXY(0, 0, 0), KXY(0.2f, 0, 10), KXY(0.4f, 0, 0)});
  throbbing.tracks[kGlow] = Track("Visual/Glow", P::Opacity, {K(0, 0.55f), K(0.2f, 1), K(0.8f, 0.55f)});

  // A pop that ends at full size: a tile taken by a counter flies off looking whole.
  AnimState matched{"Matched", 0.3f, false, Rest(), {{1.0f, "MatchedAnimationComplete"}}};
  matched.tracks[kScale] = Track("Visual", P::Scale, {K(0, 1), K(0.12f, 1.3f), K(0.3f, 1)});

  AnimState vanish{"NonScoreMatch", 0.25f, false, Rest(), {{1.0f, "NonScoreMatchComplete"}}};
  vanish.tracks[kScale] = Track("Visual", P::Scale, {K(0, 1), K(0.25f, 0.2f)});
  vanish.tracks[kRotation] = Track("Visual", P::Rotation, {K(0, 0), K(0.25f, 90)});
  vanish.tracks[kOpacity] = Track("Visual", P::Opacity, {K(0, 1), K(0.25f, 0)});

  c.states = {rest, throb, refuse, throbbing, matched, vanish};
  for (const AnimState& way : refuseWays) c.states.push_back(way);

  // "Matched" wins over everything a resting tile may be doing; a tile in
  // "Matched" or "NonScoreMatch" is past taps, refusals and hints.
  for (const char* from : {"Default", "SingleThrob", "Refuse", "Throbbing", "RefuseRight", "RefuseLeft", "RefuseDown",
                           "RefuseUp"})
    c.transitions.push_back({from, "Matched", {Trigger("Matched")}});
  c.transitions.push_back({"Default", "SingleThrob", {Trigger("SingleThrob")}});
  c.transitions.push_back({"Default", "Refuse", {Trigger("Refuse")}});
  c.transitions.push_back({"Default", "Throbbing", {IfTrue("Throbbing")}});
  c.transitions.push_back({"Throbbing", "SingleThrob", {Trigger("SingleThrob")}});
  c.transitions.push_back({"Throbbing", "Refuse", {Trigger("Refuse")}});
  c.transitions.push_back({"Throbbing", "Default", {IfFalse("Throbbing")}});
  c.transitions.push_back({"SingleThrob", "Refuse", {Trigger("Refuse")}});
  c.transitions.push_back({"SingleThrob", "Default", {}, true, 1.0f});
  c.transitions.push_back({"Refuse", "RefuseRight", {IfTrue("RefuseAcross"), IfFalse("RefuseBack")}, true, 1.0f});
  c.transitions.push_back({"Refuse", "RefuseLeft", {IfTrue("RefuseAcross"), IfTrue("RefuseBack")}, true, 1.0f});
  c.transitions.push_back({"Refuse", "RefuseUp", {IfFalse("RefuseAcross"), IfTrue("RefuseBack")}, true, 1.0f});
  c.transitions.push_back({"Refuse", "RefuseDown", {IfFalse("RefuseAcross"), IfFalse("RefuseBack")}, true, 1.0f});
  for (const AnimState& way : refuseWays) c.transitions.push_back({way.name, "Default", {}, true, 1.0f});
  // Out of "Matched": a frozen tile thaws back to rest; any other either
  // vanishes or stays as it is while it flies to its counter.
  c.transitions.push_back({"Matched", "Default", {Trigger("Default")}});
  c.transitions.push_back({"Matched", "NonScoreMatch", {Trigger("NonScoreMatch")}});
  return c;
}

AnimatorController MakeBoardAnimation() {
  AnimatorController c;
  c.name = "Board";
  c.parameters = {{"Shaking", AnimParameter::Kind::Trigger}};
  AnimState idle{"Idle", 1.0f, false, {Track("", P::Color, {KRgba(0, 1, 1, 1, 1)})}, {}};
  AnimState shaking{"Shaking", 0.35f, false,
                    {Track("", P::Color,
                           {KRgba(0, 1, 1, 1, 1), KRgba(0.06f, 1, 0.85f, 0.35f, 1), KRgba(0.14f, 1, 1, 1, 1),
                            KRgba(0.22f, 1, 0.9f, 0.5f, 1), KRgba(0.35f, 1, 1, 1, 1)})},
                    {}};
  c.states = {idle, shaking};
  // A second blast while the first still flashes starts the flash again.
  c.transitions.push_back({"Shaking", "Shaking", {Trigger("Shaking")}});
  c.transitions.push_back({"Idle", "Shaking", {Trigger("Shaking")}});
  c.transitions.push_back({"Shaking", "Idle", {}, true, 1.0f});
  return c;
}

AnimatorController MakeBombMark() {
  AnimatorController c;
  c.name = "BombMark";
  AnimState lit{"Lit", 0.9f, true, {}, {}};
  lit.tracks.push_back(Track("", P::Opacity, {K(0, 1), K(0.45f, 0.55f), K(0.9f, 1)}));
  lit.tracks.push_back(Track("Badge", P::Scale, {K(0, 1), K(0.45f, 1.1f), K(0.9f, 1)}));
  lit.tracks.push_back(Track("Spark", P::Scale, {K(0, 1), K(0.15f, 1.45f), K(0.3f, 0.8f), K(0.5f, 1.3f), K(0.7f, 0.9f),
                                                 K(0.9f, 1)}));
  lit.tracks.push_back(Track("Spark", P::Rotation, {K(0, 0), K(0.9f, 90)}));
  c.states = {lit};
  return c;
}

AnimatorController MakeHintArrow() {
  AnimatorController c;
  c.name = "HintArrow";
  AnimState nudge{"Nudge", 0.8f, true, {}, {}};
  nudge.tracks.push_back(Track("Picture", P::Position, {KXY(0, -10, 0), KXY(0.35f, 14, 0), KXY(0.8f, -10, 0)}));
  nudge.tracks.push_back(Track("Picture", P::Scale, {K(0, 1), K(0.35f, 1.12f), K(0.8f, 1)}));
  c.states = {nudge};
  return c;
}

}  // namespace

const AnimatorController& BombMarkAnimation() {
  static const AnimatorController controller = MakeBombMark();
  return controller;
}

const AnimatorController& HintArrowAnimation() {
  static const AnimatorController controller = MakeHintArrow();
  return controller;
}

const AnimatorController& TileAnimation() {
  static const AnimatorController controller = MakeTileAnimation();
  return controller;
}

const AnimatorController& BoardAnimation() {
  static const AnimatorController controller = MakeBoardAnimation();
  return controller;
}

}  // namespace wm
