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

// The visual at rest: full size, upright, opaque. Every state sets all three
// so nothing a previous state left behind lingers.
std::vector<AnimTrack> Rest() {
  return {Track("Visual", P::Scale, {K(0, 1)}), Track("Visual", P::Rotation, {K(0, 0)}),
          Track("Visual", P::Opacity, {K(0, 1)})};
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
      {"Bomb", AnimParameter::Kind::Bool},
  };

  AnimState rest{"Default", 1.0f, false, Rest(), {}};

  AnimState throb{"SingleThrob", 0.2f, false, Rest(), {}};
  throb.tracks[0] = Track("Visual", P::Scale, {K(0, 1), K(0.08f, 1.18f), K(0.2f, 1)});

  AnimState refuse{"Refuse", 0.3f, false, Rest(), {}};
  refuse.tracks[1] =
      Track("Visual", P::Rotation, {K(0, 0), K(0.06f, -14), K(0.14f, 14), K(0.22f, -8), K(0.3f, 0)});

  AnimState throbbing{"Throbbing", 0.7f, true, Rest(), {}};
  throbbing.tracks[0] = Track("Visual", P::Scale, {K(0, 1), K(0.35f, 1.12f), K(0.7f, 1)});

  // A pop that ends at full size: a tile taken by a counter flies off looking whole.
  AnimState matched{"Matched", 0.3f, false, Rest(), {{1.0f, "MatchedAnimationComplete"}}};
  matched.tracks[0] = Track("Visual", P::Scale, {K(0, 1), K(0.12f, 1.3f), K(0.3f, 1)});

  AnimState vanish{"NonScoreMatch", 0.25f, false, Rest(), {{1.0f, "NonScoreMatchComplete"}}};
  vanish.tracks[0] = Track("Visual", P::Scale, {K(0, 1), K(0.25f, 0.2f)});
  vanish.tracks[1] = Track("Visual", P::Rotation, {K(0, 0), K(0.25f, 90)});
  vanish.tracks[2] = Track("Visual", P::Opacity, {K(0, 1), K(0.25f, 0)});

  c.states = {rest, throb, refuse, throbbing, matched, vanish};

  // "Matched" wins over everything a resting tile may be doing; a tile in
  // "Matched" or "NonScoreMatch" is past taps, refusals and hints.
  for (const char* from : {"Default", "SingleThrob", "Refuse", "Throbbing"})
    c.transitions.push_back({from, "Matched", {Trigger("Matched")}});
  c.transitions.push_back({"Default", "SingleThrob", {Trigger("SingleThrob")}});
  c.transitions.push_back({"Default", "Refuse", {Trigger("Refuse")}});
  c.transitions.push_back({"Default", "Throbbing", {IfTrue("Throbbing")}});
  c.transitions.push_back({"Throbbing", "SingleThrob", {Trigger("SingleThrob")}});
  c.transitions.push_back({"Throbbing", "Refuse", {Trigger("Refuse")}});
  c.transitions.push_back({"Throbbing", "Default", {IfFalse("Throbbing")}});
  c.transitions.push_back({"SingleThrob", "Refuse", {Trigger("Refuse")}});
  c.transitions.push_back({"SingleThrob", "Default", {}, true, 1.0f});
  c.transitions.push_back({"Refuse", "Default", {}, true, 1.0f});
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

}  // namespace

const AnimatorController& TileAnimation() {
  static const AnimatorController controller = MakeTileAnimation();
  return controller;
}

const AnimatorController& BoardAnimation() {
  static const AnimatorController controller = MakeBoardAnimation();
  return controller;
}

}  // namespace wm
