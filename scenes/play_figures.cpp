// The figures of the play screen: the patient in the header, sweating while
// ill, and a member of staff passing by faintly, with a few bees, along the
// strip under the board, where they cover nothing the player must read.
#include "characters/bee_controller.h"
#include "characters/character_controller.h"
#include "characters/character_from_game_state.h"
#include "characters/hospital_flavour_from_game_state.h"
#include "characters/sweat_while_sick.h"
#include "characters/sweating_controller.h"
#include "characters/walk_across.h"
#include "platform/engine.h"
#include "platform/prefab.h"
#include "platform/ui.h"
#include "scenes/figure.h"
#include "scenes/play_scene_parts.h"

namespace wm {

namespace {

constexpr Vec3 kPatientCentre{-255, 515, 0};  // left of the header band
constexpr float kPatientScale = 0.6f;
// The strip under the board (y -550 .. -640) is the one band of the screen
// with nothing to read: the header, the moves, the score and the counters
// above the board stay clear of everything that moves on its own.
constexpr float kAmbientTop = -552;
constexpr float kAmbientBottom = -638;
constexpr float kBackgroundScale = 0.24f;  // 86 units tall: fits the strip
constexpr float kBackgroundY = (kAmbientTop + kAmbientBottom) / 2;
constexpr float kBackgroundAlpha = 0.3f;  // faint, so it never competes with the board

// A picture template: a root rect of the sprite's size showing it.
Prefab PicturePrefab(const char* name, const char* sprite, float w, float h) {
  return Prefab{name, [sprite, w, h](SceneObject& root) {
                  root.SetRect(w, h);
                  Image& image = root.Add<Image>();
                  image.sprite = SpriteNamed(sprite);
                  image.raycastTarget = false;
                }};
}

const Prefab& SweatDropPrefab() {
  static const Prefab prefab = PicturePrefab("SweatDrop", "sweat_drop", 20, 30);
  return prefab;
}

// The bees' flights are squeezed to half height to fit the strip (their
// area and speed stay as they are: the flights draw from the shared random
// generator, and the boards of recorded games depend on when they do), so
// each bee's picture is stretched back to its own shape.
constexpr float kBeeHeight = 40;
constexpr LocalRect kBeeFlights{-330, 240, 660, 170};
constexpr float kBeeSqueeze = (kAmbientTop - kAmbientBottom - kBeeHeight) / kBeeFlights.height;

const Prefab& BeePrefab() {
  static const Prefab prefab{"Bee", [](SceneObject& root) {
                               root.SetRect(48, kBeeHeight);
                               SceneObject& picture = root.engine().CreateObject("Picture", &root);
                               picture.SetRect(48, kBeeHeight);
                               picture.localScale = {1, 1 / kBeeSqueeze, 1};
                               Image& image = picture.Add<Image>();
                               image.sprite = SpriteNamed("bee");
                               image.raycastTarget = false;
                             }};
  return prefab;
}

SceneObject& AnchorOr(SceneObject*& anchor, const char* name, SceneObject& parent, Vec3 at) {
  if (!anchor) {
    anchor = &parent.engine().CreateObject(name, &parent);
    anchor->localPosition = at;
  }
  return *anchor;
}

void BuildPatientFigure(PlayScene& s) {
  Engine& e = s.canvas->engine();
  SceneObject& anchor = AnchorOr(s.figureAnchor, "PatientFigureAnchor", *s.hud, kPatientCentre);
  CharacterController& patient = BuildFigure(anchor, "PatientFigure", kPatientScale);
  patient.object().Add<CharacterFromGameState>().character = &patient;
  s.patientFigure = &patient;

  // Sweat on the forehead, in the head group so it tilts with the head and
  // is drawn over the hair.
  SceneObject& head = *patient.face->object().parent();
  SceneObject& sweat = e.CreateObject("Sweat", &head);
  sweat.SetRect(240, 360);
  sweat.Add<FadeGroup>().alpha = 0;  // fades in once the overlays show the patient is ill
  auto& drops = sweat.Add<SweatingController>();
  drops.sweatDropPrefab = &SweatDropPrefab();
  drops.spawnLocation = {-45, 88, 90, 30};  // figure canvas units, above the eyes
  drops.numberOfSweatDrops = 3;
  drops.sweatSpeed = 25;
  sweat.Add<SweatWhileSick>().figure = &patient;
}

void BuildBackgroundFigure(PlayScene& s) {
  SceneObject& anchor = AnchorOr(s.backgroundFigureAnchor, "BackgroundFigureAnchor", *s.background,
                                 {0, kBackgroundY, 0});
  FadeGroup* faint = anchor.Get<FadeGroup>();
  if (!faint) faint = &anchor.Add<FadeGroup>();
  faint->alpha = kBackgroundAlpha;
  CharacterController& staff = BuildFigure(anchor, "BackgroundFigure", kBackgroundScale);
  staff.object().localPosition = {-200, 0, 0};
  staff.object().Add<HospitalFlavourFromGameState>().character = &staff;
  auto& walk = staff.object().Add<WalkAcross>();
  walk.figure = &staff;
  walk.speed = 70;
  walk.fromX = -400;  // just off the left edge at this scale
  walk.toX = 400;
  s.backgroundFigure = &staff;
}

void BuildBees(PlayScene& s) {
  SceneObject& o = s.canvas->engine().CreateObject("Bees", s.background);
  o.Add<FadeGroup>().alpha = 0.8f;
  auto& bees = o.Add<BeeController>();
  bees.beePrefab = &BeePrefab();
  bees.beeLocation = kBeeFlights;
  // Lay the flights' area onto the strip, a bee's half height inside each edge.
  o.localScale = {1, kBeeSqueeze, 1};
  o.localPosition = {0, kAmbientBottom + kBeeHeight / 2 - kBeeFlights.y * kBeeSqueeze, 0};
  bees.numberOfBees = 2;
  bees.beeSpeed = 60;
}

}  // namespace

void BuildPlayFigures(PlayScene& s) {
  Engine::BuildScope scope(s.canvas->engine());
  BuildBackgroundFigure(s);
  BuildBees(s);
  BuildPatientFigure(s);
  scope.Finish();
}

}  // namespace wm
