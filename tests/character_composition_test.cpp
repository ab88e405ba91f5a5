// The patient figure: layers filled from a patient, sickness overlays put
// in front of or behind their layers, found again by name and faded out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/character_controller.h"
#include "characters/character_from_game_state.h"
#include "characters/eyes_controller.h"
#include "characters/legs_controller.h"
#include "characters/mouth_controller.h"
#include "content/content_model.h"
#include "platform/engine.h"
#include "platform/prefab.h"
#include "platform/ui.h"
#include "scenes/figure.h"
#include "state/game_state.h"

namespace wm {
namespace {

constexpr float kDt = 0.25f;  // exact in binary, so summed times compare exactly

/// An overlay template as content makes them: figure canvas, Image, FadeGroup.
Prefab Overlay(const std::string& name) {
  return Prefab{name, [](SceneObject& root) {
                  root.SetRect(240, 360);
                  root.Add<Image>();
                  root.Add<FadeGroup>();
                }};
}

/// An overlay whose root forgot its fade group.
Prefab OverlayWithoutFade(const std::string& name) {
  return Prefab{name, [](SceneObject& root) { root.Add<Image>(); }};
}

class FigureTest : public ::testing::Test {
 protected:
  FigureTest() {
    e.RegisterScene("T", [](Engine&, SceneObject&) {});
    e.LoadScene("T");
    figure = &BuildFigure(e.sceneRoot(), "Figure", 1.0f);
    patient.legs = SpriteNamed("legs_1");
    patient.body = SpriteNamed("body_1");
    patient.face = SpriteNamed("face_1");
    patient.hair = SpriteNamed("hair_1");
    patient.openEyes = SpriteNamed("eyes_open_1");
    patient.closedEyes = SpriteNamed("eyes_closed_1");
    patient.pupils = SpriteNamed("pupils_1");
    patient.sadMouth = SpriteNamed("mouth_sad");
    patient.neutralMouth = SpriteNamed("mouth_neutral");
    patient.happyMouth = SpriteNamed("mouth_happy");
  }

  /// Names of the siblings of a layer, in drawing order.
  static std::vector<std::string> Siblings(const Component& layer) {
    std::vector<std::string> names;
    const SceneObject* parent = layer.object().parent();
    for (size_t i = 0; i < parent->childCount(); ++i) names.push_back(parent->child(i)->name());
    return names;
  }
  static SceneObject* Named(const Component& layer, const std::string& name) {
    return layer.object().parent()->FindChild(name);
  }
  static float Alpha(SceneObject* overlay) { return overlay->Get<FadeGroup>()->alpha; }
  Color EyeColour() const { return figure->eyes->object().Get<Image>()->color; }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) e.Step(kDt);
  }

  Engine e;
  CharacterController* figure = nullptr;
  Patient patient;
};

TEST_F(FigureTest, FillsLayersAndLeavesTheEyeImageToTheNextBlink) {
  Colour skin{"skin", {0.9f, 0.7f, 0.6f, 1}}, hairColour{"hair", {0.3f, 0.2f, 0.1f, 1}};
  Colour shirt{"shirt", {0.2f, 0.4f, 0.8f, 1}};
  patient.skinColour = &skin;
  patient.hairColour = &hairColour;
  patient.bodyColour = &shirt;
  figure->UpdateSprites(&patient);

  EXPECT_EQ(figure->legs->object().Get<Image>()->sprite, patient.legs);
  EXPECT_EQ(figure->body->sprite, patient.body);
  EXPECT_EQ(figure->face->sprite, patient.face);
  EXPECT_EQ(figure->hair->sprite, patient.hair);
  EXPECT_EQ(figure->face->color, skin.colour);
  EXPECT_EQ(figure->hair->color, hairColour.colour);
  EXPECT_EQ(figure->body->color, shirt.colour);
  EXPECT_EQ(figure->eyes->eyesOpen, patient.openEyes);
  EXPECT_EQ(figure->eyes->eyesClosed, patient.closedEyes);
  EXPECT_EQ(figure->eyes->pupils, patient.pupils);
  EXPECT_EQ(figure->eyes->object().Get<Image>()->sprite, nullptr);
  EXPECT_EQ(figure->mouth->object().Get<Image>()->sprite, patient.neutralMouth);
  e.Step(kDt);  // the eyes' first tick opens them
  EXPECT_EQ(figure->eyes->object().Get<Image>()->sprite, patient.openEyes);
}

TEST_F(FigureTest, MissingColoursLeaveLayersWhiteEvenAfterATintedPatient) {
  Colour tint{"tint", {0.5f, 0.5f, 0.5f, 1}};
  Patient tinted = patient;
  tinted.skinColour = tinted.hairColour = tinted.bodyColour = &tint;
  figure->UpdateSprites(&tinted);
  figure->UpdateSprites(&patient);
  for (const Image* layer : {figure->face, figure->hair, figure->body}) EXPECT_EQ(layer->color, Color::White());
}

struct OrderCase {
  const char* name;
  const Prefab* Sickness::*field;
  std::vector<std::string> expected;  // siblings of the anchor layer
};

class OverlayOrder : public FigureTest, public ::testing::WithParamInterface<OrderCase> {};

// A later sickness's behind overlay is drawn over an earlier one's; a later
// front overlay under an earlier one's.
TEST_P(OverlayOrder, TwoSicknessesAtOneAnchor) {
  const Prefab first = Overlay("First"), second = Overlay("Second");
  Sickness s1, s2;
  s1.*GetParam().field = &first;
  s2.*GetParam().field = &second;
  patient.sicknesses = {&s1, &s2};
  figure->UpdateSprites(&patient);
  EXPECT_EQ(Siblings(*figure->body), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    FigureTest, OverlayOrder,
    ::testing::Values(
        OrderCase{"FrontBody", &Sickness::frontBodyPrefab, {"Legs", "Body", "Second(Clone)", "First(Clone)", "Head"}},
        OrderCase{"BehindBody", &Sickness::behindBodyPrefab, {"Legs", "First(Clone)", "Second(Clone)", "Body", "Head"}},
        OrderCase{"BehindLegs", &Sickness::behindLegsPrefab, {"First(Clone)", "Second(Clone)", "Legs", "Body", "Head"}},
        OrderCase{"FrontLegs", &Sickness::frontLegsPrefab, {"Legs", "Second(Clone)", "First(Clone)", "Body", "Head"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FigureTest, FaceOverlaysGoBetweenTheHeadLayers) {
  const Prefab onFace = Overlay("OnFace"), onEyes = Overlay("OnEyes"), onHair = Overlay("OnHair");
  Sickness s;
  s.frontFacePrefab = &onFace;
  s.frontEyesPrefab = &onEyes;
  s.frontHairPrefab = &onHair;
  patient.sicknesses = {&s};
  figure->UpdateSprites(&patient);
  EXPECT_EQ(Siblings(*figure->face), (std::vector<std::string>{"Face", "OnFace(Clone)", "Eyes", "OnEyes(Clone)", "Mouth",
                                                                "Hair", "OnHair(Clone)"}));
  // A copy keeps its template's placement relative to the layers' parent.
  EXPECT_EQ(Named(*figure->face, "OnFace(Clone)")->localPosition, (Vec3{0, 0, 0}));
}

TEST_F(FigureTest, UpdateSpritesAddsOverlaysOnlyTheFirstTime) {
  const Prefab cast = Overlay("Cast"), scarf = Overlay("Scarf");
  Sickness broken, cold;
  broken.frontLegsPrefab = &cast;
  cold.frontBodyPrefab = &scarf;
  patient.sicknesses = {&broken};
  Patient other = patient;
  other.body = SpriteNamed("body_2");
  other.sicknesses = {&cold};

  figure->UpdateSprites(&patient);
  figure->UpdateSprites();
  figure->UpdateSprites(&other);

  EXPECT_EQ(Siblings(*figure->body), (std::vector<std::string>{"Legs", "Cast(Clone)", "Body", "Head"}));
  EXPECT_EQ(figure->body->sprite, other.body);
}

TEST_F(FigureTest, EyesShowTheLaterColourAndEitherCureTurnsThemWhite) {
  Colour red{"red", {1, 0, 0, 1}}, green{"green", {0, 1, 0, 1}};
  Sickness s1, s2;
  s1.eyeColour = &red;
  s2.eyeColour = &green;
  patient.sicknesses = {&s1, &s2};
  figure->UpdateSprites(&patient);
  EXPECT_EQ(EyeColour(), green.colour);
  figure->RemoveSickness(&s1);
  EXPECT_EQ(EyeColour(), Color::White());  // although s2 is still there
}

TEST_F(FigureTest, WithoutSicknessesTheEyesKeepTheSceneColour) {
  const Color sceneSet{0.1f, 0.2f, 0.3f, 1};
  figure->eyes->object().Get<Image>()->color = sceneSet;
  figure->UpdateSprites(&patient);
  EXPECT_EQ(EyeColour(), sceneSet);
  EXPECT_EQ(Siblings(*figure->body), (std::vector<std::string>{"Legs", "Body", "Head"}));
}

TEST_F(FigureTest, RemovingANeverAppliedSicknessOnlyWhitensTheEyes) {
  const Prefab spots = Overlay("Spots");
  Colour yellow{"yellow", {1, 1, 0, 1}};
  Sickness shown, other;
  shown.frontBodyPrefab = &spots;
  other.frontFacePrefab = &spots;  // the copy sits by the body, not among the face layers
  other.eyeColour = &yellow;
  patient.sicknesses = {&shown};
  figure->UpdateSprites(&patient);
  figure->eyes->object().Get<Image>()->color = yellow.colour;

  figure->RemoveSickness(&other);
  Run(10);
  EXPECT_EQ(Alpha(Named(*figure->body, "Spots(Clone)")), 1.0f);
  EXPECT_EQ(EyeColour(), Color::White());
}

// The first pass runs at once and starts from 1 - frameTime / fadeOutTime
// whatever alpha the overlay had; the overlay then stays, at alpha 0.
TEST_F(FigureTest, FadeOutFollowsElapsedTimeAndKeepsTheOverlay) {
  const Prefab rash = Overlay("Rash");
  Sickness s;
  s.frontBodyPrefab = &rash;
  patient.sicknesses = {&s};
  figure->fadeOutTime = 1.0f;
  figure->UpdateSprites(&patient);
  SceneObject* overlay = Named(*figure->body, "Rash(Clone)");
  overlay->Get<FadeGroup>()->alpha = 0.3f;
  e.Step(kDt);  // the engine now reports kDt as the frame time

  figure->RemoveSickness(&s);
  std::vector<float> seen{Alpha(overlay)};
  for (int i = 0; i < 4; ++i) {
    e.Step(kDt);
    seen.push_back(Alpha(overlay));
  }
  EXPECT_EQ(seen, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f, 0.0f}));
  EXPECT_TRUE(overlay->activeSelf());
  EXPECT_FALSE(overlay->destroyed());
}

class NonPositiveFade : public FigureTest, public ::testing::WithParamInterface<float> {};

TEST_P(NonPositiveFade, DropsToZeroInTheFirstPass) {
  const Prefab rash = Overlay("Rash");
  Sickness s;
  s.frontBodyPrefab = &rash;
  patient.sicknesses = {&s};
  figure->fadeOutTime = GetParam();
  figure->UpdateSprites(&patient);
  figure->RemoveSickness(&s);
  EXPECT_EQ(Alpha(Named(*figure->body, "Rash(Clone)")), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(FigureTest, NonPositiveFade, ::testing::Values(0.0f, -2.0f));

// Both copies are made; each cure finds the first copy in sibling order, so
// the second cure meets an already faded copy and the other stays visible.
TEST_F(FigureTest, SameTemplateTwiceFadesOnlyTheFirstCopy) {
  const Prefab sling = Overlay("Sling");
  Sickness s1, s2;
  s1.frontBodyPrefab = &sling;
  s2.frontBodyPrefab = &sling;
  patient.sicknesses = {&s1, &s2};
  figure->fadeOutTime = 0.5f;
  figure->UpdateSprites(&patient);
  SceneObject* body = &figure->body->object();
  SceneObject* firstInOrder = body->parent()->child(body->siblingIndex() + 1);  // s2's copy
  SceneObject* secondInOrder = body->parent()->child(body->siblingIndex() + 2);
  ASSERT_EQ(firstInOrder->name(), "Sling(Clone)");
  ASSERT_EQ(secondInOrder->name(), "Sling(Clone)");

  figure->RemoveSickness(&s1);
  Run(3);
  EXPECT_EQ(Alpha(firstInOrder), 0.0f);
  EXPECT_EQ(Alpha(secondInOrder), 1.0f);

  figure->RemoveSickness(&s2);
  EXPECT_EQ(Alpha(firstInOrder), 0.0f);  // already faded: the new task ends at once
  Run(3);
  EXPECT_EQ(Alpha(secondInOrder), 1.0f);
}

// Overlays are found by name prefix alone, among all siblings of the anchor.
TEST_F(FigureTest, APrefixNameFindsWhicheverSiblingComesFirst) {
  const Prefab spot = Overlay("Spot"), spots = Overlay("Spots");
  Sickness early, late;
  early.behindBodyPrefab = &spots;  // stands before the body
  late.frontBodyPrefab = &spot;     // stands after it
  patient.sicknesses = {&early, &late};
  figure->UpdateSprites(&patient);

  figure->RemoveSickness(&late);
  EXPECT_LT(Alpha(Named(*figure->body, "Spots(Clone)")), 1.0f);
  EXPECT_EQ(Alpha(Named(*figure->body, "Spot(Clone)")), 1.0f);
}

TEST_F(FigureTest, ATemplateNamedLikeALayerFindsTheLayerAndNothingFades) {
  const Prefab hat = Overlay("Hai");  // a prefix of the "Hair" layer, which stands before the copy
  const Prefab fringe = OverlayWithoutFade("Fringe");
  Sickness s;
  s.frontHairPrefab = &hat;
  s.frontFacePrefab = &fringe;
  patient.sicknesses = {&s};
  figure->UpdateSprites(&patient);

  figure->RemoveSickness(&s);
  Run(20);
  // "Hair" precedes "Hai(Clone)" and has no fade group, so the copy stays;
  // the overlay without a fade group cannot fade at all.
  EXPECT_EQ(Alpha(Named(*figure->hair, "Hai(Clone)")), 1.0f);
  SceneObject* fringeCopy = Named(*figure->face, "Fringe(Clone)");
  ASSERT_NE(fringeCopy, nullptr);
  EXPECT_EQ(EffectiveAlpha(*fringeCopy), 1.0f);
}

TEST_F(FigureTest, DeactivatingTheFigureFreezesAFadeWhereItStood) {
  const Prefab rash = Overlay("Rash");
  Sickness s;
  s.frontBodyPrefab = &rash;
  patient.sicknesses = {&s};
  figure->fadeOutTime = 1.0f;
  figure->UpdateSprites(&patient);
  e.Step(kDt);
  figure->RemoveSickness(&s);
  e.Step(kDt);
  figure->object().SetActive(false);
  Run(4);
  figure->object().SetActive(true);
  Run(4);
  EXPECT_EQ(Alpha(Named(*figure->body, "Rash(Clone)")), 0.5f);
}

TEST(CharacterFromGameState, FillsTheFigureWithTheCurrentPatientAndStartsSad) {
  Engine e;
  Patient first, second;
  second.body = SpriteNamed("body_3");
  second.sadMouth = SpriteNamed("mouth_sad");
  second.neutralMouth = SpriteNamed("mouth_neutral");
  Hospital hospital;
  hospital.patients = {&first, &second};
  CharacterController* figure = nullptr;
  e.RegisterScene("T", [&](Engine& en, SceneObject& root) {
    auto& state = en.CreateObject("GameState", &root).Add<GameState>();
    state.currentHospital = &hospital;
    state.patientIdx = 1;
    figure = &BuildFigure(root, "Figure", 0.5f);
    figure->object().Add<CharacterFromGameState>().character = figure;
  });
  e.LoadScene("T");
  EXPECT_EQ(figure->character, nullptr);  // nothing happens before the first frame
  e.Step(kDt);
  EXPECT_EQ(figure->character, &second);
  EXPECT_EQ(figure->body->sprite, second.body);
  EXPECT_EQ(figure->mouth->object().Get<Image>()->sprite, second.sadMouth);
}

}  // namespace
}  // namespace wm
